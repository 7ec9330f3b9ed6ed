#include "CountdownTimer.h"

#include "Dialogs.h"
#include "core/AppError.h"

#include <QTimer>

CountdownTimer::CountdownTimer(const QString& objectName, Dialogs& dialogs, QWidget* window, int ticks,
                               std::function<void()> refresh)
    : QObject(nullptr), m_dialogs(dialogs), m_window(window), m_timer(new QTimer(this)), m_ticks(ticks),
      m_remaining(ticks), m_refresh(std::move(refresh))
{
    setObjectName(objectName);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CountdownTimer::tick);
}

void CountdownTimer::start()
{
    m_remaining = m_ticks;
    m_timer->start(1000);
}

void CountdownTimer::startFrom(int remaining)
{
    m_remaining = remaining;
    m_timer->start(1000);
}

void CountdownTimer::stop()
{
    m_timer->stop();
}

bool CountdownTimer::isActive() const
{
    return m_timer->isActive();
}

void CountdownTimer::tick()
{
    --m_remaining;
    if (m_remaining < 0)
        refresh();
    Q_EMIT ticked(m_remaining);
}

void CountdownTimer::refresh()
{
    // The error is shown after the timer runs again: while the dialog is open the next
    // ticks keep refreshing, and a failure among them is not reported a second time.
    const bool wasActive = m_timer->isActive();
    m_timer->stop();
    QString error;
    try {
        m_refresh();
    } catch (const AppError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    const bool report = !error.isEmpty() && !m_failing;
    m_failing = !error.isEmpty();
    m_remaining = m_ticks;
    if (wasActive)
        m_timer->start(1000);
    if (report)
        m_dialogs.error(m_window, error);
}
