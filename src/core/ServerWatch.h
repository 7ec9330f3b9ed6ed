#pragma once

#include <QSqlDatabase>
#include <QtGlobal>

#include <atomic>
#include <memory>

// Tells a slow statement from a server that stopped answering, for the statements run off the
// GUI thread: their connections of their own (Database::openClone) have no short read time-out,
// so a statement the server works on for long is never cut. While one runs for more than a
// second, the watch asks the server every second, on a connection of the watch's own with short
// time-outs, whether it still answers (a ping). When it does not, the statement's connection is
// shut at once, so the statement fails as a lost connection and its caller gives the outage
// message.
namespace ServerWatch {

constexpr int PingAfterMs = 1000;
constexpr int PingEveryMs = 1000;
// A ping waits this long for its answer; a new ping connection its connect time-out.
constexpr int PingTimeoutSeconds = 4;

// Watches the statement run on db while it lives. Statements on the GUI thread are not watched:
// the program's own connection keeps its read time-out.
class Running {
public:
    explicit Running(const QSqlDatabase& db);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    quint64 m_id = 0;
};

// Ends the statement running on the server's connection `connectionId` (KILL QUERY), sent from
// the watch's own connection to db's server; returns at once. Until ended is set, the KILL is
// sent again every second: one that reached the connection just before its statement did
// ends nothing.
void killQuery(const QSqlDatabase& db, qint64 connectionId, std::shared_ptr<const std::atomic<bool>> ended);

} // namespace ServerWatch
