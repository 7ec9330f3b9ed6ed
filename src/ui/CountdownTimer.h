#pragma once

#include "core/BackgroundRead.h"

#include <QObject>
#include <functional>

class Dialogs;
class QTimer;
class QWidget;

// A timer that ticks every second and counts down; when the count drops below 0 it runs
// its refresh and starts counting again. The timer is stopped while the refresh runs.
// A refresh that fails is reported through the dialog seam once, not on every tick, and
// never stops the timer for good: the next refresh that succeeds ends the failing run.
//
// A refresh that reads the database (BackgroundRefresh) reads off the GUI thread: the tick
// starts the read and returns, the window goes on answering, and the rows are shown when
// they arrive; the count starts again then.
class CountdownTimer : public QObject {
    Q_OBJECT
public:
    // What a refresh reads (its statements, on a connection of their own cloned from the
    // connection given) and how the rows come on screen (on the GUI thread; may throw AppError).
    struct BackgroundRefresh {
        std::function<QSqlDatabase()> connection;
        std::function<QVector<ReadStatement>()> statements;
        std::function<void(const QVector<ReadRows>&)> show;
    };

    // ticks: the count to start from (5 gives a refresh every sixth tick).
    CountdownTimer(const QString& objectName, Dialogs& dialogs, QWidget* window, int ticks,
                   std::function<void()> refresh);
    CountdownTimer(const QString& objectName, Dialogs& dialogs, QWidget* window, int ticks,
                   BackgroundRefresh refresh);

    void start();
    // Starts counting from the given count instead (0: the first tick refreshes).
    void startFrom(int remaining);
    // Stops counting; a refresh still reading is given up.
    void stop();
    bool isActive() const;
    int remaining() const { return m_remaining; }
    bool failing() const { return m_failing; }
    // A background refresh has started and its rows have not arrived yet.
    bool isRefreshing() const { return m_read != nullptr && m_read->isRunning(); }

    // One tick, as the timer runs it (tests drive the count with it).
    void tick();
    // The refresh at once (a button's), a background one waited for with progress and
    // "Mégse": throws AppError (Cancelled) instead of reporting it.
    void refreshNow();

Q_SIGNALS:
    // A refresh has started.
    void refreshing();
    // After each tick, with the count left; after a refresh, once it ended, with the new count.
    void ticked(int remaining);

private:
    void refresh();
    void refreshEnded(const QString& error);

    Dialogs& m_dialogs;
    QWidget* m_window;
    QTimer* m_timer;
    int m_ticks;
    int m_remaining;
    bool m_failing = false;
    bool m_restart = false;
    std::function<void()> m_refresh;
    BackgroundRefresh m_background;
    BackgroundRead* m_read = nullptr;
};
