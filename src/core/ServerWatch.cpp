/*
 * Watches statements that run off the GUI thread, using a background thread, and breaks those
 * whose server stops answering. A Running object registers its client handle with the one
 * process-wide Watch for as long as it lives. Once any registered statement to a host, port and
 * user has run PingAfterMs, the thread pings that server over its own connection; if no answer
 * comes, it cancels every registered handle to that server. killQuery queues a KILL QUERY that the
 * thread sends over the same connection and repeats every PingEveryMs until the caller's ended
 * flag is set. Shared state sits under one mutex, while the watch's connections belong to the
 * thread alone.
 */
#include "ServerWatch.h"

#include "ClientLibrary.h"
#include "Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ServerWatch {
namespace {

struct Server {
    QString host;
    int port = 0;
    QString user;
    QString password;

    // Groups entries and picks the watch's cached connection; the password is not part of the key.
    QString key() const { return host + QLatin1Char(':') + QString::number(port) + QLatin1Char(':') + user; }
};

Server serverOf(const QSqlDatabase& db)
{
    return {db.hostName(), db.port(), db.userName(), db.password()};
}

// One registered statement: running times it from registration, and shut marks a handle already
// cancelled, so it is not cancelled again or counted in later ping rounds.
struct Entry {
    quint64 id = 0;
    st_mysql* mysql = nullptr;
    Server server;
    QElapsedTimer running;
    bool shut = false;
};

// A pending KILL QUERY: ended is the caller's flag that the statement has finished, checked before
// each send, and due is when the next send may go.
struct Kill {
    Server server;
    qint64 connectionId = 0;
    std::shared_ptr<const std::atomic<bool>> ended;
    std::chrono::steady_clock::time_point due;
};

class Watch {
public:
    static Watch& instance()
    {
        static Watch watch;
        return watch;
    }

    ~Watch() { shutdown(); }

    // Ids start at 1 through ++m_lastId, so the 0 returned after shutdown never names an entry and
    // Running treats it as unregistered.
    quint64 add(st_mysql* mysql, const Server& server)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return 0;
        startThread();
        Entry e;
        e.id = ++m_lastId;
        e.mysql = mysql;
        e.server = server;
        e.running.start();
        m_entries.push_back(e);
        m_changed.notify_all();
        return e.id;
    }

    void remove(quint64 id)
    {
        // Under the lock: a connection is never shut after its statement has ended.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->id == id) {
                m_entries.erase(it);
                return;
            }
    }

    void kill(const Server& server, qint64 connectionId, std::shared_ptr<const std::atomic<bool>> ended)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        startThread();
        // Due at once, so the killDue predicate wakes a waiting thread straight away.
        m_kills.push_back({server, connectionId, std::move(ended), std::chrono::steady_clock::now()});
        m_changed.notify_all();
    }

    // Runs from the post routine and again from the destructor; the second call finds the thread
    // no longer joinable.
    void shutdown()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            // A ping waiting on a frozen server ends now.
            if (m_pinging)
                mariadb_cancel(m_pinging);
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Watch() = default;

    // Called only under m_mutex and only while m_stop is false, so the thread and its post routine
    // start at most once and never after shutdown.
    void startThread()
    {
        if (m_thread.joinable())
            return;
        m_thread = std::thread([this] { run(); });
        // Joined while the application object still stands: the client library stays loaded.
        qAddPostRoutine([] { Watch::instance().shutdown(); });
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            // The kill is sent without the lock because connecting and executing can block; if its
            // statement has not ended, it is requeued PingEveryMs later, so it repeats until the
            // flag is set.
            if (!m_kills.empty() && m_kills.front().due <= std::chrono::steady_clock::now()) {
                Kill k = m_kills.front();
                m_kills.pop_front();
                lock.unlock();
                if (!k.ended->load())
                    sendKill(k);
                lock.lock();
                if (!k.ended->load()) {
                    k.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(PingEveryMs);
                    m_kills.push_back(k);
                }
                continue;
            }
            // Collects each distinct server (by key) that has a non-shut entry running at least
            // PingAfterMs; longest is the longest such run time, or -1 when no entry is live.
            QList<Server> due;
            qint64 longest = -1;
            for (const Entry& e : m_entries) {
                if (e.shut)
                    continue;
                const qint64 ran = e.running.elapsed();
                longest = std::max(longest, ran);
                if (ran >= PingAfterMs && std::none_of(due.begin(), due.end(), [&](const Server& s) {
                        return s.key() == e.server.key();
                    }))
                    due.append(e.server);
            }
            if (due.isEmpty()) {
                // Sleeps until the longest-running entry reaches PingAfterMs (an entry at 2000 ms
                // waits PingAfterMs minus 2000), or IdleCloseMs when none is live, and never past
                // the next kill's due time.
                auto wait = std::chrono::milliseconds(longest < 0 ? IdleCloseMs : PingAfterMs - longest);
                if (!m_kills.empty())
                    wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              m_kills.front().due - std::chrono::steady_clock::now()));
                // The 1 ms floor covers a kill already overdue; ping connections are closed only
                // if the wait timed out and, after it, no entry or kill is registered.
                if (!m_changed.wait_for(lock, std::max(wait, std::chrono::milliseconds(1)),
                                        [this] { return m_stop || killDue(); }) &&
                    m_entries.empty() && m_kills.empty() && longest < 0) {
                    lock.unlock();
                    closePings();
                    lock.lock();
                }
                continue;
            }
            // Pings run unlocked; for a silent server the lock is retaken to cancel its handles,
            // and because remove() takes the same lock, an entry removed meanwhile is never
            // touched.
            lock.unlock();
            for (const Server& server : std::as_const(due)) {
                if (answers(server))
                    continue;
                std::lock_guard<std::mutex> shutLock(m_mutex);
                for (Entry& e : m_entries)
                    if (!e.shut && e.server.key() == server.key()) {
                        mariadb_cancel(e.mysql);
                        e.shut = true;
                    }
            }
            lock.lock();
            // Spaces ping rounds PingEveryMs apart while some server is due, waking early only to
            // stop or to send a kill.
            m_changed.wait_for(lock, std::chrono::milliseconds(PingEveryMs), [this] { return m_stop || killDue(); });
        }
        lock.unlock();
        closePings();
    }

    bool killDue() const
    {
        return !m_kills.empty() && m_kills.front().due <= std::chrono::steady_clock::now();
    }

    // The watch's connection to the server, opened when missing; null when it cannot be opened.
    st_mysql* connection(const Server& server)
    {
        if (st_mysql* open = m_connections.value(server.key()))
            return open;
        st_mysql* mysql = mysql_init(nullptr);
        if (!mysql)
            return nullptr;
        // Read and write timeouts of PingTimeoutSeconds bound how long a ping to a frozen server
        // can hang, and m_pinging lets shutdown cancel the connect itself.
        const unsigned connect = Database::ConnectTimeoutSeconds;
        const unsigned wait = PingTimeoutSeconds;
        mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connect);
        mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &wait);
        mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &wait);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pinging = mysql;
        }
        const QByteArray host = server.host.toUtf8();
        const QByteArray user = server.user.toUtf8();
        const QByteArray password = server.password.toUtf8();
        const bool connected = mysql_real_connect(mysql, host.constData(), user.constData(), password.constData(),
                                                  nullptr, unsigned(server.port), nullptr, 0) != nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pinging = nullptr;
        }
        if (!connected) {
            mysql_close(mysql);
            return nullptr;
        }
        // Only the watch thread reads or writes m_connections, so it takes no lock.
        m_connections.insert(server.key(), mysql);
        return mysql;
    }

    void drop(const Server& server)
    {
        if (st_mysql* mysql = m_connections.take(server.key()))
            mysql_close(mysql);
    }

    void closePings()
    {
        for (st_mysql* mysql : std::as_const(m_connections))
            mysql_close(mysql);
        m_connections.clear();
    }

    // Once stopping has begun, this reports an answer, so no handle is cancelled during shutdown.
    bool ping(st_mysql* mysql)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return true;
            m_pinging = mysql;
        }
        const bool answered = mysql_ping(mysql) == 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pinging = nullptr;
        return answered;
    }

    bool answers(const Server& server)
    {
        if (st_mysql* mysql = m_connections.value(server.key())) {
            QElapsedTimer asked;
            asked.start();
            if (ping(mysql))
                return true;
            drop(server);
            // A connection the server closed while idle (a restart) fails at once; a ping left
            // unanswered is the server's own silence.
            if (asked.elapsed() >= PingTimeoutSeconds * 1000 - 100)
                return false;
        }
        // A fresh connection gets one ping when none was cached or the cached one failed quickly;
        // failing to connect counts as no answer.
        st_mysql* mysql = connection(server);
        return mysql && ping(mysql);
    }

    void sendKill(const Kill& k)
    {
        st_mysql* mysql = connection(k.server);
        if (!mysql)
            return; // the server is gone: the watch shuts the statement's connection instead
        MYSQL_STMT* stmt = mysql_stmt_init(mysql);
        if (!stmt)
            return;
        // The connection id goes in as a bound 64-bit parameter, not as text in the statement.
        static const char sql[] = "KILL QUERY ?";
        long long id = k.connectionId;
        MYSQL_BIND bind;
        std::memset(&bind, 0, sizeof bind);
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &id;
        // An unknown id is a statement that ended meanwhile.
        if (mysql_stmt_prepare(stmt, sql, sizeof sql - 1) == 0 && mysql_stmt_bind_param(stmt, &bind) == 0)
            mysql_stmt_execute(stmt);
        const unsigned code = mysql_stmt_errno(stmt);
        mysql_stmt_close(stmt);
        // Codes of 2000 and above are client-library errors such as a lost connection, so the
        // cached connection is dropped and the next send reconnects; server errors keep it.
        if (code >= 2000)
            drop(k.server);
    }

    static constexpr int IdleCloseMs = 60000;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::deque<Kill> m_kills;
    quint64 m_lastId = 0;
    bool m_stop = false;
    st_mysql* m_pinging = nullptr;
    std::thread m_thread;
    // The watch thread's own.
    QHash<QString, st_mysql*> m_connections;
};

// Statements on the GUI thread, or run with no application object, are not watched.
bool offGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

} // namespace

Running::Running(const QSqlDatabase& db)
{
    // m_id stays 0 when the statement is not watched, clientHandle gives no handle, or the watch
    // has stopped; otherwise the entry lives exactly as long as this object.
    if (!offGuiThread())
        return;
    if (st_mysql* mysql = clientHandle(db))
        m_id = Watch::instance().add(mysql, serverOf(db));
}

Running::~Running()
{
    if (m_id)
        Watch::instance().remove(m_id);
}

void killQuery(const QSqlDatabase& db, qint64 connectionId, std::shared_ptr<const std::atomic<bool>> ended)
{
    Watch::instance().kill(serverOf(db), connectionId, std::move(ended));
}

} // namespace ServerWatch
