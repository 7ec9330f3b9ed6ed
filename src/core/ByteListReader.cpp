/*
 * Reads one list query's rows on a worker thread of its own, with prepared statements on a cloned
 * MariaDB connection, and hands them to the caller as packed byte batches. The worker describes
 * the columns once, fetches each row into per-column bound buffers and copies every value's bytes
 * into the current Batch. Full batches go to a ready queue of at most MaxWaitingBatches, and the
 * caller's take() returns the used batch for reuse as it takes the next. A paged query is run
 * again after each page, from the last row's key, until a page comes back short. Errors are stored
 * and rethrown as DbError from columns() or from the next batch.
 */
#include "ByteListReader.h"

#include "AppError.h"
#include "ClientLibrary.h"
#include "ServerWatch.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>

#include <errmsg.h>
#include <mysql.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// A batch goes to the caller at this many rows or bytes, whichever comes first.
constexpr int BatchRows = 2000;
// One MiB. The check runs after a whole row is added, so the row that crosses the limit stays in
// the batch and a batch can be somewhat larger.
constexpr size_t BatchBytes = 1024 * 1024;
// The worker blocks in push() while this many batches wait unread, which bounds the memory a slow
// caller lets it fill.
constexpr int MaxWaitingBatches = 3;
// Longer values than this are fetched again whole, into a buffer of their own.
constexpr unsigned long MaxBuffer = 64 * 1024;

// Maps the server's column type to a Kind. describe() binds Integer columns as 64-bit integers and
// every other kind as text.
ByteListReader::Kind kindOf(const MYSQL_FIELD& field)
{
    using Kind = ByteListReader::Kind;
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return Kind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return Kind::Number;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_TIME: // may pass 24 hours: the program reads it as text
    case MYSQL_TYPE_NULL: // every value NULL
        return Kind::Text;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Kind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Kind::DateTime;
    default:
        return Kind::Other;
    }
}

// Blob types get a MaxBuffer-sized buffer whatever their declared length.
bool isBlob(enum_field_types type)
{
    return type == MYSQL_TYPE_TINY_BLOB || type == MYSQL_TYPE_MEDIUM_BLOB || type == MYSQL_TYPE_LONG_BLOB ||
           type == MYSQL_TYPE_BLOB;
}
} // namespace


// Rows as the caller takes them: every value's bytes one after the other, and per row one
// cell per column saying where its bytes are.
struct ByteListReader::Batch {
    // Every value of the batch's rows, back to back; each Cell's offset points into it.
    std::vector<char> data;
    // One cell per column per row, in row order, so row r, column c is at r * width + c.
    std::vector<Cell> cells;
    int rows = 0;
    bool last = false;

    void clear()
    {
        data.clear();
        cells.clear();
        rows = 0;
        last = false;
    }
};

// Runs the statements in a worker thread on a connection of its own.
class ByteListReader::Worker {
public:
    // A chunk of zero or less selects the default page sizes. The thread starts at once and takes
    // the source connection's name, so the clone is opened in the worker.
    Worker(const QSqlDatabase& db, const ListQuery& query, int chunk)
        : m_query(query), m_firstChunk(chunk > 0 ? chunk : FirstChunkRows), m_chunk(chunk > 0 ? chunk : ChunkRows)
    {
        static QAtomicInt serial;
        m_connection = QStringLiteral("vz_bytes_%1").arg(serial.fetchAndAddRelaxed(1));
        m_thread = std::thread([this, source = db.connectionName()] { run(source); });
    }

    // m_stopping lets fetch() quit without taking the lock, and cancelling the handle ends a
    // blocking server call. The notify wakes a push() waiting for room, so the join can finish.
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_stopping.store(true, std::memory_order_relaxed);
            // A statement still running or sending ends now, not after its last row.
            if (m_mysql)
                mariadb_cancel(m_mysql);
        }
        m_changed.notify_all();
        m_thread.join();
    }

    const QVector<Column>& columns()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Blocks until describe() has published the columns or the worker has failed; a failure
        // before the columns are known is thrown here.
        m_changed.wait(lock, [this] { return m_columnsKnown || m_failed; });
        if (!m_columnsKnown)
            throw DbError(m_error, m_errorCode);
        return m_columns;
    }

    // The next batch; the one before comes back for reuse.
    std::unique_ptr<Batch> next(std::unique_ptr<Batch> done)
    {
        // The caller's used batch goes to the spare list for the worker to refill.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (done)
            m_spare.push_back(std::move(done));
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_failed; });
        // A failure is thrown only after every batch produced before it has been taken.
        if (m_ready.empty())
            throw DbError(m_error, m_errorCode);
        std::unique_ptr<Batch> batch = std::move(m_ready.front());
        m_ready.pop_front();
        // Wakes the worker if it is waiting in push() for room.
        m_changed.notify_all();
        return batch;
    }

private:
    // Where mysql_stmt_fetch puts one column's value: integer for Integer columns and buffer for
    // the rest, with the length, NULL and truncation flags beside them.
    struct Bound {
        Kind kind = Kind::Other;
        std::vector<char> buffer;
        long long integer = 0;
        unsigned long length = 0;
        my_bool null = 0;
        my_bool error = 0;
    };

    [[noreturn]] void fail(MYSQL_STMT* stmt)
    {
        // Uses the statement's error first, then the connection's, then a lost-connection code
        // when both are zero, so every failure reaches the caller with a code.
        unsigned code = mysql_stmt_errno(stmt);
        QString text = QString::fromUtf8(mysql_stmt_error(stmt));
        // A line that breaks while the rows stream in is reported on the connection alone.
        if (code == 0) {
            if (MYSQL* mysql = clientHandle(m_db)) {
                code = mysql_errno(mysql);
                text = QString::fromUtf8(mysql_error(mysql));
            }
        }
        if (code == 0) {
            code = CR_SERVER_LOST;
            text = QStringLiteral("Lost connection to server during query");
        }
        throw serverError(int(code), text, StatementKind::Read);
    }

    void run(const QString& source)
    {
        {
            MYSQL_STMT* stmt = nullptr;
            try {
                m_db = Database::openClone(source, m_connection);
                MYSQL* mysql = clientHandle(m_db);
                if (!mysql)
                    throw AppError(QStringLiteral("A lista olvasásához MariaDB-kapcsolat kell."));
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // A destructor that ran before the handle was stored could not cancel it, so
                    // the read ends here; the empty message becomes the default text below.
                    if (m_stop)
                        throw AppError(QString());
                    m_mysql = mysql;
                }
                stmt = mysql_stmt_init(mysql);
                if (!stmt)
                    throw AppError(QStringLiteral("Elfogyott a memória a lista olvasása közben."));
                readAll(stmt);
            } catch (const AppError& e) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_failed = true;
                m_error = e.message().isEmpty() ? QStringLiteral("A lista nem olvasható.") : e.message();
                if (const auto* db = dynamic_cast<const DbError*>(&e))
                    m_errorCode = db->serverCode();
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Cleared before closing, so the destructor does not cancel a handle that is about
                // to be freed.
                m_mysql = nullptr;
            }
            // Wakes a caller blocked in columns() or next() so it sees m_failed or the final
            // batch.
            m_changed.notify_all();
            // Closing the connection first ends a statement the server is still sending
            // without reading the rest of it.
            m_db.close();
            if (stmt)
                mysql_stmt_close(stmt);
            // The copy is released before removeDatabase(), which needs the connection to be no
            // longer in use.
            m_db = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }

    void readAll(MYSQL_STMT* stmt)
    {
        const ServerWatch::Running watch(m_db);
        QVector<QVariant> lastKey;
        for (bool first = true;; first = false) {
            QString sql;
            SqlParams params;
            int limit = 0;
            // An unpaged query runs once. A paged one is run again from after the last key read:
            // the first page with m_firstChunk rows, the rest with m_chunk.
            if (!m_query.isPaged()) {
                sql = m_query.sql();
                params = m_query.params();
            } else {
                limit = first ? m_firstChunk : m_chunk;
                sql = m_query.pageSql(first ? ListQuery::From::Start : ListQuery::From::After, false, limit,
                                      lastKey, m_nullable, &params);
            }
            QStringList values;
            // Named parameters become positional ones. The statement is prepared again only when
            // its text changes, so pages with the same text reuse the prepared statement.
            const QByteArray statement = positionalStatement(sql, params, &values).toUtf8();
            if (statement != m_prepared) {
                if (mysql_stmt_prepare(stmt, statement.constData(), statement.size()) != 0)
                    fail(stmt);
                m_prepared = statement;
            }
            if (first)
                describe(stmt);
            execute(stmt, values);
            const qint64 rows = fetch(stmt, &lastKey);
            if (m_stopping.load(std::memory_order_relaxed))
                return;
            // A page shorter than its limit is the last one. With a limit of 500, a page of 500
            // rows starts another page and one of 320 ends the read.
            if (!m_query.isPaged() || rows < limit)
                break;
        }
        // The final batch, possibly empty, is marked last so the caller's next() stops.
        push(true);
    }

    // The result's columns, published for the caller; the buffers they are read into.
    void describe(MYSQL_STMT* stmt)
    {
        // A statement without a result set cannot serve as a list.
        MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
        if (!meta)
            throw AppError(QStringLiteral("A lista lekérdezése nem ad vissza sorokat."));
        const unsigned n = mysql_num_fields(meta);
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
        QVector<Column> columns;
        m_bound = std::vector<Bound>(n);
        m_binds = std::vector<MYSQL_BIND>(n);
        for (unsigned i = 0; i < n; ++i) {
            const MYSQL_FIELD& f = fields[i];
            Column column{QString::fromUtf8(f.name, f.name_length), kindOf(f), (f.flags & UNSIGNED_FLAG) != 0};
            columns.append(column);
            Bound& b = m_bound[i];
            b.kind = column.kind;
            MYSQL_BIND& bind = m_binds[i];
            std::memset(&bind, 0, sizeof bind);
            // Integers arrive as 64-bit values, read as signed or unsigned by the column's flag.
            if (column.kind == Kind::Integer) {
                bind.buffer_type = MYSQL_TYPE_LONGLONG;
                bind.buffer = &b.integer;
                bind.buffer_length = sizeof b.integer;
                bind.is_unsigned = column.isUnsigned;
            } else {
                // A number is written by the client library into as many characters as the
                // column is wide, the same text the program's other reads get.
                const unsigned long width = isBlob(f.type) ? MaxBuffer : qBound(1UL, f.length, MaxBuffer);
                // Numbers get exactly the column width, and other text gets at least 64 bytes. A
                // VARCHAR of length 40 gets a 64-byte buffer, a DECIMAL of length 12 a 12-byte one
                // and a blob 64 KiB; longer values are fetched again in fetch().
                b.buffer.resize(column.kind == Kind::Number ? width : qMax(width, 64UL));
                bind.buffer_type = MYSQL_TYPE_STRING;
                bind.buffer = b.buffer.data();
                bind.buffer_length = column.kind == Kind::Number ? width : b.buffer.size();
            }
            bind.length = &b.length;
            bind.is_null = &b.null;
            bind.error = &b.error;
        }
        m_keyColumns.clear();
        m_nullable.clear();
        // Each ORDER BY column must be in the result, matched by name without regard to case. Its
        // index picks the key from the last row, and whether it may be NULL is passed to
        // pageSql().
        for (const ListOrderColumn& o : m_query.order()) {
            unsigned i = 0;
            while (i < n && QString::compare(columns[int(i)].name, o.column, Qt::CaseInsensitive) != 0)
                ++i;
            if (i == n)
                throw AppError(QStringLiteral("A lista rendezési oszlopa („%1”) nincs az eredményben.").arg(o.column));
            m_keyColumns.append(int(i));
            m_nullable.append((fields[i].flags & NOT_NULL_FLAG) == 0);
        }
        mysql_free_result(meta);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_columns = columns;
        m_columnsKnown = true;
        m_changed.notify_all();
    }

    void execute(MYSQL_STMT* stmt, const QStringList& values)
    {
        // reserve stops the vector from reallocating while the binds point into its elements.
        std::vector<QByteArray> bytes;
        std::vector<MYSQL_BIND> binds(size_t(values.size()));
        bytes.reserve(size_t(values.size()));
        for (qsizetype i = 0; i < values.size(); ++i) {
            bytes.push_back(values[i].toUtf8());
            MYSQL_BIND& b = binds[size_t(i)];
            std::memset(&b, 0, sizeof b);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = bytes.back().data();
            b.buffer_length = static_cast<unsigned long>(bytes.back().size());
        }
        // Rejects a statement whose placeholder count differs from the number of values, before
        // anything is bound.
        if (mysql_stmt_param_count(stmt) != static_cast<unsigned long>(values.size()))
            throw AppError(QStringLiteral("A lekérdezés paraméterei nem egyeznek."));
        if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()))
            fail(stmt);
        if (mysql_stmt_execute(stmt) != 0)
            fail(stmt);
        // Every page must return as many columns as describe() found, since the results are bound
        // to m_binds built there.
        if (mysql_stmt_field_count(stmt) != m_binds.size())
            throw AppError(QStringLiteral("A lista oszlopai olvasás közben megváltoztak."));
        if (mysql_stmt_bind_result(stmt, m_binds.data()))
            fail(stmt);
    }

    // Streams one statement's rows into batches; the last row's key goes to *lastKey.
    qint64 fetch(MYSQL_STMT* stmt, QVector<QVariant>* lastKey)
    {
        const size_t width = m_bound.size();
        qint64 rows = 0;
        std::vector<char> whole;
        for (;;) {
            const int r = mysql_stmt_fetch(stmt);
            if (r == MYSQL_NO_DATA)
                break;
            // 1 means an error. A truncation result falls through and is handled per value by the
            // length check below.
            if (r == 1)
                fail(stmt);
            // A reader being destroyed ends the fetch at once; closing the connection disposes of
            // the rest of the result.
            if (m_stopping.load(std::memory_order_relaxed))
                return rows;
            if (!m_batch) {
                m_batch = spareBatch();
                m_batch->cells.reserve(BatchRows * width);
            }
            Batch& batch = *m_batch;
            for (size_t c = 0; c < width; ++c) {
                Bound& b = m_bound[c];
                Cell cell;
                cell.offset = quint32(batch.data.size());
                // A NULL adds no bytes; its cell keeps Cell's default size, which keyOf() reads as
                // NULL when it is negative.
                if (b.null) {
                    batch.cells.push_back(cell);
                    continue;
                }
                // Integers are copied as their 8 raw bytes; integer() reads them back only from a
                // cell of exactly that size.
                const char* from = b.kind == Kind::Integer ? reinterpret_cast<const char*>(&b.integer) : b.buffer.data();
                size_t size = b.kind == Kind::Integer ? sizeof b.integer : b.length;
                // length holds the full value size even when the buffer was smaller, so a longer
                // value is read again whole from offset 0.
                if (b.kind != Kind::Integer && b.length > m_binds[c].buffer_length) {
                    // Longer than its buffer: this one value is fetched again whole.
                    whole.resize(b.length);
                    MYSQL_BIND again;
                    std::memset(&again, 0, sizeof again);
                    unsigned long length = 0;
                    again.buffer_type = MYSQL_TYPE_STRING;
                    again.buffer = whole.data();
                    again.buffer_length = b.length;
                    again.length = &length;
                    if (mysql_stmt_fetch_column(stmt, &again, unsigned(c), 0) != 0)
                        fail(stmt);
                    from = whole.data();
                    size = qMin<size_t>(length, whole.size());
                }
                cell.size = qint32(size);
                batch.data.insert(batch.data.end(), from, from + size);
                batch.cells.push_back(cell);
            }
            ++batch.rows;
            ++rows;
            // The last key is recorded before push() moves the batch away, in case this row ends
            // the page.
            if (batch.rows >= BatchRows || batch.data.size() >= BatchBytes) {
                if (m_query.isPaged())
                    keyOf(batch, batch.rows - 1, lastKey);
                push(false);
            }
        }
        // Otherwise the key comes from the partly filled batch, which stays open for the next page
        // or the final push.
        if (m_batch && m_batch->rows > 0 && m_query.isPaged())
            keyOf(*m_batch, m_batch->rows - 1, lastKey);
        return rows;
    }

    // Integer keys become decimal text, unsigned ones through quint64, and text keys are decoded
    // as UTF-8; a NULL becomes an invalid QVariant.
    void keyOf(const Batch& batch, int row, QVector<QVariant>* key) const
    {
        key->clear();
        const size_t width = m_bound.size();
        for (int c : m_keyColumns) {
            const Cell& cell = batch.cells[size_t(row) * width + size_t(c)];
            if (cell.size < 0) {
                key->append(QVariant());
            } else if (m_bound[size_t(c)].kind == Kind::Integer) {
                qint64 v;
                std::memcpy(&v, batch.data.data() + cell.offset, sizeof v);
                key->append(m_columns[c].isUnsigned ? QString::number(quint64(v)) : QString::number(v));
            } else {
                key->append(QString::fromUtf8(batch.data.data() + cell.offset, cell.size));
            }
        }
    }

    // Returns a batch the caller gave back, emptied, or a new one when none is spare.
    std::unique_ptr<Batch> spareBatch()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_spare.empty())
            return std::make_unique<Batch>();
        std::unique_ptr<Batch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        batch->clear();
        return batch;
    }

    // Hands the batch being filled to the caller, waiting while enough are waiting already.
    void push(bool last)
    {
        if (!m_batch)
            m_batch = spareBatch();
        m_batch->last = last;
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits while MaxWaitingBatches are unread; once stopping, the batch is dropped instead of
        // queued.
        m_changed.wait(lock, [this] { return m_stop || int(m_ready.size()) < MaxWaitingBatches; });
        if (m_stop)
            return;
        m_ready.push_back(std::move(m_batch));
        m_changed.notify_all();
    }

    ListQuery m_query;
    int m_firstChunk;
    int m_chunk;
    QString m_connection;
    QSqlDatabase m_db;
    // Text of the statement currently prepared on stmt, compared so it is not prepared again.
    QByteArray m_prepared;
    std::vector<Bound> m_bound;
    std::vector<MYSQL_BIND> m_binds;
    QVector<int> m_keyColumns;
    QVector<bool> m_nullable;
    std::unique_ptr<Batch> m_batch; // being filled

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_stopping{false};
    bool m_stop = false;
    MYSQL* m_mysql = nullptr; // while a statement may run on it
    std::deque<std::unique_ptr<Batch>> m_ready;
    std::vector<std::unique_ptr<Batch>> m_spare;
    QVector<Column> m_columns;
    bool m_columnsKnown = false;
    bool m_failed = false;
    QString m_error;
    int m_errorCode = 0;
};

ByteListReader::ByteListReader(const QSqlDatabase& db, const ListQuery& query, int chunk)
    : m_worker(std::make_unique<Worker>(db, query, chunk))
{
}

ByteListReader::~ByteListReader() = default;

const QVector<ByteListReader::Column>& ByteListReader::columns()
{
    return m_worker->columns();
}

bool ByteListReader::readsEveryColumn()
{
    for (const Column& c : columns())
        if (c.kind == Kind::Other)
            return false;
    return true;
}

// Hands the finished batch back and points at the next one. m_row starts at -1 so next() moves to
// row 0, and the width is read from the columns once.
void ByteListReader::take()
{
    m_batch = m_worker->next(std::move(m_batch));
    m_data = m_batch->data.data();
    m_cells = m_batch->cells.data();
    m_rows = m_batch->rows;
    m_row = -1;
    m_lastTaken = m_batch->last;
    if (m_width == 0)
        m_width = int(columns().size());
}

bool ByteListReader::next()
{
    // Loops because a batch can hold no rows, as the final one may; after the last batch it
    // returns false.
    for (;;) {
        if (m_row + 1 < m_rows) {
            ++m_row;
            ++m_read;
            return true;
        }
        if (m_lastTaken)
            return false;
        take();
    }
}

// NULL cells, and any cell not exactly 8 bytes long, read as 0.
qint64 ByteListReader::integer(int column) const
{
    qint64 v = 0;
    const Cell& c = cell(column);
    if (c.size == sizeof v)
        std::memcpy(&v, m_data + c.offset, sizeof v);
    return v;
}
