/*
 * Reads a list forward in chunks through a Source. In InPlace mode the Source reads on the
 * caller's connection when asked; in Ahead mode it runs a worker thread on a cloned connection
 * that reads ahead into a queue. Each chunk of a paged list is the page after the key of the
 * previous chunk's last row; the key's columns are located once, from the first chunk's record. A
 * whole statement is read as one chunk. The worker and the caller share m_ready, m_record, m_error
 * and m_stop under one mutex and wake each other through one condition variable, while ListReader
 * steps through one chunk at a time.
 */
#include "ListReader.h"

#include "AppError.h"
#include "DirectRead.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlField>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

void readListRows(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                  QVector<QVector<QVariant>>* rows, QSqlRecord* record)
{
    {
        WaitCursor wait;
        // readRowsDirect() is tried first under a wait cursor; when it returns true the rows are
        // already in place and the generic path below is skipped.
        if (readRowsDirect(db, sql, params, rows, record))
            return;
    }
    // Otherwise the statement runs through SqlQuery and each row is copied value by value into a
    // vector as wide as the result.
    SqlQuery q(db);
    q.exec(sql, params);
    QSqlQuery& raw = q.query();
    const QSqlRecord columns = raw.record();
    if (record)
        *record = columns;
    const int n = columns.count();
    while (raw.next()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = raw.value(c);
        rows->append(std::move(row));
    }
    // An error that stopped next() early is thrown as a server error, so a partial read does not
    // pass for the whole list.
    if (raw.lastError().isValid()) {
        const QSqlError e = raw.lastError();
        // The server's own text is preferred, with the driver's text as fallback when the server
        // gave none.
        throw serverError(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                          selectKind(db));
    }
}

void listKeyColumns(const ListQuery& query, const QSqlRecord& record, QVector<int>* columns,
                    QVector<bool>* nullable)
{
    columns->clear();
    nullable->clear();
    for (const ListOrderColumn& c : query.order()) {
        const int i = record.indexOf(c.column);
        if (i < 0)
            throw AppError(QStringLiteral("A lista rendezési oszlopa („%1”) nincs az eredményben.").arg(c.column));
        columns->append(i);
        // Any column not marked Required counts as nullable, which makes pageSql() add the IS NULL
        // branch for it.
        nullable->append(record.field(i).requiredStatus() != QSqlField::Required);
    }
}

struct ListReader::Chunk {
    QVector<QVector<QVariant>> rows;
    bool last = false;
};

// Reads the chunks one after the other on a connection; in Ahead mode in a worker thread.
class ListReader::Source {
public:
    Source(const QSqlDatabase& db, const ListQuery& query, int chunk, Mode mode)
        : m_query(query), m_chunk(qMax(1, chunk)), m_mode(mode)
    {
        if (mode == Mode::InPlace) {
            m_db = db;
            return;
        }
        static QAtomicInt serial;
        // A process-wide counter gives each Ahead source its own connection name, since a
        // connection serves one thread.
        m_connection = QStringLiteral("vz_reader_%1").arg(serial.fetchAndAddRelaxed(1));
        // The worker is given the source connection's name, not the handle, and opens its own
        // clone inside run().
        m_thread = std::thread([this, source = db.connectionName()] { run(source); });
    }
    ~Source()
    {
        // Stop is set under the lock and the worker woken, then joined; the worker checks stop
        // only between chunks, so a running read finishes first.
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stop = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
    }

    // The next chunk; throws DbError when reading failed.
    Chunk next()
    {
        if (m_mode == Mode::InPlace)
            return read();
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits until a chunk is queued or an error is recorded; chunks already queued are handed
        // out before the error is thrown.
        m_changed.wait(lock, [this] { return !m_ready.empty() || !m_error.isEmpty(); });
        if (m_ready.empty())
            throw DbError(m_error, m_errorCode);
        Chunk chunk = std::move(m_ready.front());
        m_ready.pop_front();
        // Wakes the worker, which may be waiting for a free slot in the queue.
        m_changed.notify_all();
        return chunk;
    }

    QSqlRecord record()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Empty until the first chunk has been read; ListReader::record() takes the first chunk
        // before asking.
        return m_record;
    }

private:
    Chunk read()
    {
        QString sql;
        SqlParams params;
        if (!m_query.isPaged()) {
            sql = m_query.sql();
            params = m_query.params();
        } else if (!m_started) {
            // The first page starts at the list's start; each later one starts after m_lastKey,
            // the key of the previous chunk's last row.
            sql = m_query.pageSql(ListQuery::From::Start, false, m_chunk, {}, {}, &params);
        } else {
            sql = m_query.pageSql(ListQuery::From::After, false, m_chunk, m_lastKey, m_nullable, &params);
        }
        Chunk chunk;
        QSqlRecord record;
        // The column record is asked for only on the first read, where the key columns are
        // located.
        readListRows(m_db, sql, params, &chunk.rows, m_started ? nullptr : &record);
        if (!m_started) {
            if (m_query.isPaged())
                listKeyColumns(m_query, record, &m_keyColumns, &m_nullable);
            // m_record is written under the lock because the caller's thread reads it through
            // record().
            std::lock_guard<std::mutex> lock(m_mutex);
            m_record = record;
        }
        m_started = true;
        // A chunk shorter than m_chunk ends a paged list; a full one may be followed by an empty
        // last chunk. Example: 10000 rows, chunk 5000: reads of 5000, 5000, then 0 rows marked
        // last.
        chunk.last = !m_query.isPaged() || chunk.rows.size() < m_chunk;
        if (!chunk.last) {
            m_lastKey.clear();
            for (int c : m_keyColumns)
                m_lastKey.append(chunk.rows.last().value(c));
        }
        return chunk;
    }

    void run(const QString& source)
    {
        {
            try {
                // The same session rules as the program's own connection (grouped selects).
                m_db = Database::openClone(source, m_connection);
                for (;;) {
                    {
                        // At most two chunks wait: memory stays bounded however long the list.
                        std::unique_lock<std::mutex> lock(m_mutex);
                        // Waits while two chunks are queued and not yet taken.
                        m_changed.wait(lock, [this] { return m_stop || m_ready.size() < 2; });
                        if (m_stop)
                            break;
                    }
                    Chunk chunk = read();
                    const bool last = chunk.last;
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_ready.push_back(std::move(chunk));
                    }
                    m_changed.notify_all();
                    if (last)
                        break;
                }
            } catch (const AppError& e) {
                // Only AppError and its subclasses are caught; the message is stored, with a
                // default when empty, and a DbError also leaves its server code.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = e.message().isEmpty() ? QStringLiteral("A lista nem olvasható.") : e.message();
                if (const auto* db = dynamic_cast<const DbError*>(&e))
                    m_errorCode = db->serverCode();
            }
            // Wakes a caller waiting in next() after the end or an error.
            m_changed.notify_all();
            m_db.close();
            m_db = QSqlDatabase();
        }
        // The handle was dropped in the inner scope first, since removeDatabase() expects no
        // QSqlDatabase still referring to the connection.
        QSqlDatabase::removeDatabase(m_connection);
    }

    ListQuery m_query;
    int m_chunk;
    Mode m_mode;
    QSqlDatabase m_db;
    QString m_connection;
    bool m_started = false;
    // Positions in the result of the order's columns, filled on the first read of a paged list.
    QVector<int> m_keyColumns;
    QVector<bool> m_nullable;
    QVector<QVariant> m_lastKey;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The queue of finished chunks, never more than two while the worker waits for space.
    std::deque<Chunk> m_ready;
    QSqlRecord m_record;
    QString m_error;
    int m_errorCode = 0;
    bool m_stop = false;
};

ListReader::ListReader(const QSqlDatabase& db, const ListQuery& query, int chunk, Mode mode)
    : m_source(std::make_unique<Source>(db, query, chunk, mode))
{
}

ListReader::~ListReader() = default;

void ListReader::take()
{
    Chunk chunk = m_source->next();
    m_chunk = std::move(chunk.rows);
    // Index -1 so that next() steps onto the chunk's first row.
    m_index = -1;
    m_lastTaken = chunk.last;
    m_started = true;
}

bool ListReader::next()
{
    for (;;) {
        // Loops because a taken chunk may be empty, as the final chunk of a paged list can be.
        if (m_index + 1 < m_chunk.size()) {
            ++m_index;
            ++m_read;
            return true;
        }
        if (m_lastTaken)
            return false;
        take();
    }
}

QSqlRecord ListReader::record()
{
    // Takes the first chunk when nothing was taken yet; next() then starts from that chunk's first
    // row.
    if (!m_started)
        take();
    return m_source->record();
}
