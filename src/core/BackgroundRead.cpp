/*
 * Runs BackgroundRead's SELECTs on a small pool of worker threads shared by every instance.
 * start() packs the statements into a Job and queues it with Workers; a worker pops it, reuses or
 * opens its own cloned connection and runs the statements. It then fills the Job under the Job's
 * mutex and either queues deliver() to the GUI thread or wakes wait(). cancel() sets the Job's
 * givenUp flag, which the worker checks before and between statements, and uses its connectionId
 * to have ServerWatch end the running statement. Only a Job that is still the object's m_job ever
 * reaches the caller.
 */
#include "BackgroundRead.h"

#include "AppError.h"
#include "ClientLibrary.h"
#include "ListReader.h"
#include "ServerWatch.h"

#include <QCoreApplication>

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The flags and results below the mutex change only under it, since the GUI thread and one worker
// both use them.
struct BackgroundRead::Job {
    QString source;    // the connection cloned
    QString signature; // its settings when the read started
    QVector<ReadStatement> statements;

    std::mutex mutex;
    std::condition_variable doneChanged;
    BackgroundRead* owner = nullptr; // null once nobody takes the result by signal
    bool done = false;
    // Set by cancel(); the worker checks it before opening a connection and between statements,
    // and closes its connection when it was set.
    bool givenUp = false;
    // Zero before the connection is open and after the read ends, so cancel() asks for a kill only
    // while a statement may be running.
    qint64 connectionId = 0; // the server's id of the connection, while the statements run
    // Held by a shared pointer of its own so it can be handed to ServerWatch::killQuery apart from
    // the Job; the worker sets it once it has finished.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    QVector<ReadRows> rows;
    QString error;
    int code = 0;
};

namespace {

using Job = BackgroundRead::Job;

// Joins the connection's name and settings with a NUL character between them, so different
// settings cannot produce the same text. A change in any of them, the password included, makes a
// worker reopen its clone.
QString signatureOf(const QSqlDatabase& db)
{
    return QStringList{db.connectionName(), db.hostName(), QString::number(db.port()), db.databaseName(),
                       db.userName(), db.password()}
        .join(QChar(0));
}

// A few threads shared by every read, each with a connection of its own kept open while reads
// come (closed after a while without one).
class Workers {
public:
    static Workers& instance()
    {
        static Workers workers;
        return workers;
    }

    ~Workers() { shutdown(); }

    // A new thread starts only when no thread is idle and fewer than MaxThreads exist. The first
    // thread also registers shutdown() as a post routine, so the threads are stopped and joined
    // when QCoreApplication is destroyed.
    void submit(const std::shared_ptr<Job>& job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // After shutdown the job is finished at once with an error, so wait() returns and throws
        // instead of blocking; no deliver() is queued for it.
        if (m_stop) {
            std::lock_guard<std::mutex> jobLock(job->mutex);
            job->done = true;
            job->error = QStringLiteral("A program kilép, az adatok nem olvashatók be.");
            return;
        }
        m_queue.push_back(job);
        if (m_idle == 0 && int(m_threads.size()) < MaxThreads) {
            if (m_threads.empty())
                qAddPostRoutine([] { Workers::instance().shutdown(); });
            const int index = int(m_threads.size());
            // Each thread gets its m_busy slot, addressed by its index, before it starts running.
            m_busy.push_back(nullptr);
            m_threads.emplace_back([this, index] { run(index); });
        }
        m_changed.notify_one();
    }

    // Cancelling every statement in progress lets the joins below finish without waiting for the
    // server.
    void shutdown()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            // Statements still waiting on the server end now.
            for (st_mysql* mysql : m_busy)
                if (mysql)
                    mariadb_cancel(mysql);
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }

private:
    Workers() = default;

    static void closeConnection(QSqlDatabase& db, const QString& name)
    {
        if (db.isValid())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // Each thread keeps one connection under a unique name across jobs. After IdleCloseMs with no
    // job it closes that connection but stays alive for the next job.
    void run(int index)
    {
        static QAtomicInt serial;
        const QString name = QStringLiteral("vz_background_%1").arg(serial.fetchAndAddRelaxed(1));
        QSqlDatabase db;
        QString signature;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_queue.empty()) {
                ++m_idle;
                // wait_for returns false only on a timeout with nothing queued, and only that case
                // closes the connection.
                const bool woken = m_changed.wait_for(lock, std::chrono::milliseconds(IdleCloseMs),
                                                      [this] { return m_stop || !m_queue.empty(); });
                --m_idle;
                if (!woken && db.isValid()) {
                    lock.unlock();
                    closeConnection(db, name);
                    lock.lock();
                }
                continue;
            }
            const std::shared_ptr<Job> job = m_queue.front();
            m_queue.pop_front();
            // The queue lock is released during the read so submit() and the other threads can go
            // on.
            lock.unlock();
            read(job, db, signature, name, index);
            lock.lock();
        }
        lock.unlock();
        closeConnection(db, name);
    }

    // Stores the handle that shutdown() cancels. If shutdown's loop ran before the handle was
    // stored, the statement is cancelled here instead.
    void setBusy(int index, st_mysql* mysql)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy[size_t(index)] = mysql;
        if (mysql && m_stop)
            mariadb_cancel(mysql);
    }

    void read(const std::shared_ptr<Job>& shared, QSqlDatabase& db, QString& signature, const QString& name, int index)
    {
        Job& job = *shared;
        {
            std::lock_guard<std::mutex> lock(job.mutex);
            // A job cancelled while still queued is dropped without opening a connection; it gets
            // no result and no signal.
            if (job.givenUp)
                return;
        }
        QVector<ReadRows> rows;
        QString error;
        int code = 0;
        try {
            // The kept connection is reused only when it is still open and was cloned from the
            // same settings; otherwise it is replaced.
            if (!db.isValid() || !db.isOpen() || signature != job.signature) {
                closeConnection(db, name);
                db = Database::openClone(job.source, name);
                signature = job.signature;
            }
            st_mysql* mysql = clientHandle(db);
            setBusy(index, mysql);
            {
                std::lock_guard<std::mutex> lock(job.mutex);
                // Published so cancel() can target this server thread; stays zero when the
                // connection has no MariaDB handle.
                job.connectionId = mysql ? qint64(mysql_thread_id(mysql)) : 0;
            }
            for (const ReadStatement& s : std::as_const(job.statements)) {
                {
                    std::lock_guard<std::mutex> lock(job.mutex);
                    if (job.givenUp)
                        break;
                }
                ReadRows r;
                readListRows(db, s.sql, s.params, &r.rows, &r.record);
                rows.append(std::move(r));
            }
        } catch (const AppError& e) {
            // An AppError without text still yields a message, because an empty error means
            // success to wait() and deliver().
            error = e.message().isEmpty() ? QStringLiteral("A lista nem olvasható.") : e.message();
            if (const auto* dbError = dynamic_cast<const DbError*>(&e))
                code = dbError->serverCode();
        }
        setBusy(index, nullptr);
        bool givenUp = false;
        {
            // Results are stored and owner is read under the same mutex that cancel() and wait()
            // use to clear owner. A deliver() queued before a later cancel() is then dropped by
            // its m_job check.
            std::lock_guard<std::mutex> lock(job.mutex);
            givenUp = job.givenUp;
            job.done = true;
            job.ended->store(true);
            job.connectionId = 0;
            job.rows = std::move(rows);
            job.error = error;
            job.code = code;
            if (BackgroundRead* owner = job.owner)
                QMetaObject::invokeMethod(
                    owner, [owner, shared] { owner->deliver(shared); }, Qt::QueuedConnection);
            job.doneChanged.notify_all();
        }
        // A read given up may still have its KILL QUERY on the way: the next read runs on a new
        // connection, where it cannot land. A connection that failed is opened again too.
        if (givenUp || !error.isEmpty())
            closeConnection(db, name);
    }

    static constexpr int MaxThreads = 4;
    static constexpr int IdleCloseMs = 30000;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::vector<std::thread> m_threads;
    std::vector<st_mysql*> m_busy; // each thread's connection while it reads
    int m_idle = 0;
    bool m_stop = false;
};

} // namespace

// Looks the column up by name in the record. Each row's value at that index becomes text, and a
// row shorter than the record gives an empty QVariant through value().
QStringList columnTexts(const ReadRows& read, const QString& column)
{
    const int c = read.record.indexOf(column);
    QStringList texts;
    if (c < 0)
        return texts;
    for (const QVector<QVariant>& row : read.rows)
        texts.append(sqlValueText(row.value(c)));
    return texts;
}

BackgroundRead::BackgroundRead(QObject* parent) : QObject(parent) {}

BackgroundRead::~BackgroundRead()
{
    cancel();
}

// Any earlier read is given up first, so each object has at most one current Job;
// requireConnection throws before anything is queued.
void BackgroundRead::start(const QSqlDatabase& db, const QVector<ReadStatement>& statements)
{
    cancel();
    requireConnection(db);
    auto job = std::make_shared<Job>();
    job->source = db.connectionName();
    job->signature = signatureOf(db);
    job->statements = statements;
    job->owner = this;
    m_job = job;
    Workers::instance().submit(job);
}

// Polls every 50 ms so keepWaiting can run. Once the job is done, a deliver() the worker may
// already have queued finds m_job reset below and returns without emitting.
QVector<ReadRows> BackgroundRead::wait(const std::function<bool()>& keepWaiting)
{
    const std::shared_ptr<Job> job = m_job;
    if (!job)
        return {};
    WaitCursor cursor;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(job->mutex);
            if (job->doneChanged.wait_for(lock, std::chrono::milliseconds(50), [&] { return job->done; })) {
                job->owner = nullptr;
                break;
            }
        }
        // The job is cancelled only if it is still this object's current one; a newer read started
        // meanwhile keeps running.
        if (keepWaiting && !keepWaiting()) {
            if (m_job == job)
                cancel();
            throw Cancelled();
        }
        // A read started meanwhile (from an event handled while waiting) took this one's place.
        if (m_job != job)
            throw Cancelled();
    }
    m_job.reset();
    if (!job->error.isEmpty())
        throw DbError(job->error, job->code);
    // The Job is finished and no longer current, so its rows are moved out rather than copied.
    return std::move(job->rows);
}

void BackgroundRead::cancel()
{
    // m_job is cleared first, so isRunning() turns false and any later deliver() for this job is
    // ignored.
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job)
        return;
    qint64 running = 0;
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->owner = nullptr;
        job->givenUp = true;
        // A kill is requested only while the worker has published a connection id and has not
        // finished. It goes through the source connection, which is looked up without being
        // opened.
        if (!job->done)
            running = job->connectionId;
    }
    if (running)
        ServerWatch::killQuery(QSqlDatabase::database(job->source, false), running, job->ended);
}

void BackgroundRead::deliver(const std::shared_ptr<Job>& job)
{
    // Drops the results of a job that is no longer current: one superseded, cancelled or already
    // taken by wait().
    if (job != m_job)
        return;
    m_job.reset();
    if (job->error.isEmpty())
        Q_EMIT finished(job->rows);
    else
        Q_EMIT failed(job->error, job->code);
}
