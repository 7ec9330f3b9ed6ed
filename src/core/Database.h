#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

struct AppConfig;
class DbError;

// Named parameters of one statement: (name without the colon, value as text).
using SqlParams = QList<QPair<QString, QString>>;

struct DbSettings {
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;

    // Throws AppError naming the file and the key when the port is missing or not a port number.
    static DbSettings fromConfig(const AppConfig& config);
};

// The program's one connection to the plant's database.
class Database {
public:
    explicit Database(const QString& connectionName = QStringLiteral("ZCon"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Connects; throws DbError with the server's text. The session is set up as
    // configureSession() says. A statement whose reply takes longer than readTimeoutSeconds
    // counts as a lost connection, as does a connect that gets no greeting within
    // ConnectTimeoutSeconds.
    void open(const DbSettings& settings, int readTimeoutSeconds = ReadTimeoutSeconds);
    // Closes on purpose: no statement reopens it until open() runs again.
    void close();
    bool isOpen() const;
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Session settings, applied at every connect and reconnect: strict mode on
    // (STRICT_TRANS_TABLES: too-long text is refused, never cut) and ONLY_FULL_GROUP_BY off
    // (the statistics' grouped selects); lock waits of LockWaitSeconds, well inside the read
    // time-out, so a locked row ends in a message and a live connection.
    static void configureSession(const QSqlDatabase& db);
    static constexpr int LockWaitSeconds = 5;
    // A server that stops answering (a hung host, a dead network path) ends a statement of the
    // program's connection after ReadTimeoutSeconds and the reconnect that follows after
    // ConnectTimeoutSeconds: a save or a read ends with the outage message within about 10 s.
    // The read time-out leaves a lock wait room to end first, with its own message; the
    // windows' longest statements at plant scale take far less (docs/ARCHITECTURE.md).
    static constexpr int ConnectTimeoutSeconds = 3;
    static constexpr int ReadTimeoutSeconds = 7;
    static_assert(ReadTimeoutSeconds >= LockWaitSeconds + 2);
    // Sets a connection's time-outs (before it opens; a clone copies them).
    static void setTimeouts(QSqlDatabase& db, int readTimeoutSeconds);
    // Opens a connection of its own named name, for reading on another thread (a count, a
    // read ahead, a read in the background), with the settings and session of the connection
    // named source. Its statements may take as long as the server needs (WatchedReadTimeoutSeconds):
    // ServerWatch tells a server that stopped answering. Throws DbError with the outage message
    // for a read when the server cannot be reached.
    static QSqlDatabase openClone(const QString& source, const QString& name);
    static constexpr int WatchedReadTimeoutSeconds = 3600;

private:
    QString m_name;
};

// A wait cursor while the GUI thread waits for the server; nested ones keep the first.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};

// The query idiom: one statement with named parameters bound as text, executed at once,
// fields read by name as text. Every failure throws DbError: a Hungarian lead text, then
// the server's own. A connection the server dropped (2006, 2013, 2055) or that reached a
// server not serving now (see isLostConnection) is reopened and the
// statement run again when nothing can have been written: a failed prepare, or a read
// outside a transaction. Otherwise the error says whether the action was saved, and the next
// statement reconnects.
class SqlQuery {
public:
    explicit SqlQuery(const QSqlDatabase& db);
    explicit SqlQuery(const Database& db) : SqlQuery(db.handle()) {}

    SqlQuery& exec(const QString& sql, const SqlParams& params = {});
    bool next();
    // The current row's field as text; the empty text when there is no current row or the
    // value is NULL. Throws DbError when the result has no such field.
    QString value(const QString& field) const;
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    QSqlQuery& query() { return m_query; }

    // Runs a statement and returns one field of its first row ("" when there is none).
    static QString scalar(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                          const QString& field);
    // Runs a statement that returns no rows.
    static int execute(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {});

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_onRow = false;
};

// Runs work as one transaction on the connection: every statement in it is kept, or none
// when it throws (the error is passed on; throw AppError to refuse). A deadlock (1213, also a
// cluster's certification conflict) or a lock-wait time-out (1205) rolls back and runs work
// again, a bounded number of times, as does a connection lost before the commit; so work
// must be re-runnable: it reads what it needs inside and keeps its results in locals until
// the call returns. Throws DbError when the server refuses.
void inTransaction(const QSqlDatabase& db, const std::function<void()>& work);

// Read-then-write on shared rows. Inside inTransaction, first lock the counter row named key
// (created at 0 when new); every transaction that reads and then writes what key stands
// for (a delivery's recorded heads, a day's posting range, a serial) takes this lock first,
// so they run one after another, and their later reads see each other's commits. The lock
// writes the row, so on a Galera cluster two nodes' transactions conflict and one is retried.
// Returns the counter's value. Throws AppError when called outside a transaction.
qint64 lockCounter(const QSqlDatabase& db, const QString& key);
// Sets the locked counter's value (serials handed out), in the same transaction.
void setCounter(const QSqlDatabase& db, const QString& key, qint64 value);
// A closing update conditional on the old state ("... WHERE ... AND levagott='N'"): when no
// row changed, someone else changed it first, and AppError(refusal) rolls the transaction back.
void executeChanging(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                     const QString& refusal);

// The width in characters of a text column, read once per database from the schema; 0 when
// unknown (not a text column, or no connection). Edits take their maximum length from here.
int columnWidth(const QSqlDatabase& db, const QString& table, const QString& column);

// Every value bound by the program goes through here: a null text binds as '' (never NULL).
QString sqlText(const QString& value);
// How a database value reads as text in the windows ("" for NULL, "." for decimals).
QString sqlValueText(const QVariant& value);
// Throws DbError ("no connection") unless db is open or waits to be opened again after the
// server went away: a connection closed on purpose or never opened serves no statement.
void requireConnection(const QSqlDatabase& db);
// What a failed statement was doing, for its message: a read saves nothing.
enum class StatementKind { Read, Save };
// A SELECT on db reads, unless it runs inside inTransaction as part of a save.
StatementKind selectKind(const QSqlDatabase& db);
// The line broke (2006, 2013, 2055, 1927) or the server is not serving now (1047: a cluster
// node without quorum or not yet synced; 1053: shutting down; 1180: a commit rolled back, as a
// node losing quorum while the commit waits answers it). Either way the connection is
// dropped, the user reads the outage message, and the next statement reconnects (through a
// balancer, to a node that serves).
bool isLostConnection(int serverCode);
// The error a statement failure shows, from the server's error number and text, for code
// that talks to the client library directly.
DbError serverError(int code, const QString& text, StatementKind kind);
