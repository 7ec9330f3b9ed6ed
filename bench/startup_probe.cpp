// Preloaded into a Qt program (LD_PRELOAD) by bench/startup: ends the process right after
// the first paint of the top-level window whose objectName is VZ_PROBE_WINDOW, printing
// the milliseconds since the probe was loaded. Nothing else of the program runs after it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {
QElapsedTimer g_clock;

struct ClockStart {
    ClockStart() { g_clock.start(); }
} g_clockStart;

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QString window) : m_window(std::move(window)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->objectName() == m_window) {
            m_seen = true;
            // Posted now, it runs once the paint that began here has been flushed to the screen.
            QMetaObject::invokeMethod(this, [] {
                std::printf("first paint after %.1f ms\n", double(g_clock.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                _exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_window;
    bool m_seen = false;
};

void installProbe()
{
    const QString window = qEnvironmentVariable("VZ_PROBE_WINDOW");
    if (window.isEmpty())
        return;
    auto* probe = new FirstPaint(window);
    QCoreApplication::instance()->installEventFilter(probe);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
