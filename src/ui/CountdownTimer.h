#pragma once

#include <QObject>
#include <functional>

class Dialogs;
class QTimer;
class QWidget;

// A timer that ticks every second and counts down; when the count drops below 0 it runs
// its refresh and starts counting again. The timer is stopped while the refresh runs.
// A refresh that fails is reported through the dialog seam once, not on every tick, and
// never stops the timer for good: the next refresh that succeeds ends the failing run.
class CountdownTimer : public QObject {
    Q_OBJECT
public:
    // ticks: the count to start from (5 gives a refresh every sixth tick).
    CountdownTimer(const QString& objectName, Dialogs& dialogs, QWidget* window, int ticks,
                   std::function<void()> refresh);

    void start();
    // Starts counting from the given count instead (0: the first tick refreshes).
    void startFrom(int remaining);
    void stop();
    bool isActive() const;
    int remaining() const { return m_remaining; }
    bool failing() const { return m_failing; }

    // One tick, as the timer runs it (tests drive the count with it).
    void tick();

Q_SIGNALS:
    // After each tick, with the count left.
    void ticked(int remaining);

private:
    void refresh();

    Dialogs& m_dialogs;
    QWidget* m_window;
    QTimer* m_timer;
    int m_ticks;
    int m_remaining;
    bool m_failing = false;
    std::function<void()> m_refresh;
};
