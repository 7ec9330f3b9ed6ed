/*
 * Counts down once a second and, after the last tick, refreshes a window. The refresh either calls
 * a plain function or starts a BackgroundRead whose finished rows are shown through the
 * BackgroundRefresh. ticked reports the remaining count and refreshing announces each refresh.
 * refreshEnded resets the count, restarts the timer if it ran before, and shows only the first
 * error of a run of failures. refreshNow reads at once and waits for the rows under a progress
 * dialog.
 */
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

CountdownTimer::CountdownTimer(const QString& objectName, Dialogs& dialogs, QWidget* window, int ticks,
                               BackgroundRefresh refresh)
    : CountdownTimer(objectName, dialogs, window, ticks, std::function<void()>())
{
    m_background = std::move(refresh);
    m_read = new BackgroundRead(this);
    // An error thrown while showing the rows is passed on like a failed read, so either way the
    // countdown starts again.
    connect(m_read, &BackgroundRead::finished, this, [this](const QVector<ReadRows>& rows) {
        QString error;
        try {
            m_background.show(rows);
        } catch (const AppError& e) {
            error = e.message();
        }
        refreshEnded(error);
    });
    connect(m_read, &BackgroundRead::failed, this, [this](const QString& message) { refreshEnded(message); });
}

void CountdownTimer::start()
{
    startFrom(m_ticks);
}

void CountdownTimer::startFrom(int remaining)
{
    if (m_read)
        m_read->cancel();
    m_remaining = remaining;
    m_timer->start(1000);
}

void CountdownTimer::stop()
{
    if (m_read)
        m_read->cancel();
    m_timer->stop();
}

bool CountdownTimer::isActive() const
{
    return m_timer->isActive() || isRefreshing();
}

void CountdownTimer::tick()
{
    --m_remaining;
    // The count goes below zero one tick after it reaches zero. For example, with 3 ticks the
    // signal reports 2, 1 and 0, and the fourth second refreshes.
    if (m_remaining < 0) {
        refresh();
        return;
    }
    Q_EMIT ticked(m_remaining);
}

void CountdownTimer::refreshNow()
{
    if (!m_read) {
        Q_EMIT refreshing();
        m_refresh();
        return;
    }
    if (isRefreshing()) {
        // The tick's read gives way to this one; the count goes on as after it.
        m_read->cancel();
        m_remaining = m_ticks;
        if (m_restart)
            m_timer->start(1000);
    }
    Q_EMIT refreshing();
    m_read->start(m_background.connection(), m_background.statements());
    const std::unique_ptr<Progress> progress = m_dialogs.readProgress(m_window);
    // Waits for the read here, stepping the progress dialog each time it is polled, and shows the
    // rows it returns.
    m_background.show(m_read->wait([&] { return progress->step(0); }));
}

void CountdownTimer::refresh()
{
    // Remembers whether the countdown was running, so refreshEnded restarts it only in that case.
    m_restart = m_timer->isActive();
    m_timer->stop();
    Q_EMIT refreshing();
    QString error;
    try {
        if (m_read) {
            m_read->start(m_background.connection(), m_background.statements());
            return; // the count starts again when the rows arrive
        }
        m_refresh();
    } catch (const AppError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    refreshEnded(error);
}

void CountdownTimer::refreshEnded(const QString& error)
{
    // The error is shown after the timer runs again: while the dialog is open the next
    // ticks keep refreshing, and a failure among them is not reported a second time.
    const bool report = !error.isEmpty() && !m_failing;
    // Stays set across consecutive failures so only the first is reported; a success clears it.
    m_failing = !error.isEmpty();
    m_remaining = m_ticks;
    if (m_restart)
        m_timer->start(1000);
    Q_EMIT ticked(m_remaining);
    if (report)
        m_dialogs.error(m_window, error);
}
