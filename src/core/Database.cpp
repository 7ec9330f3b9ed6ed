#include "Database.h"

#include "AppConfig.h"
#include "AppError.h"
#include "DbCause.h"
#include "DirectRead.h"
#include "ServerWatch.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

namespace {
// Server error numbers the connection layer acts on.
constexpr int NotServing = 1047; // a cluster node without quorum or not yet synced refuses statements
constexpr int ShuttingDown = 1053;
// The commit failed and was rolled back: a cluster node that loses quorum while a commit waits
// on the others answers it so, after the seconds it takes to tell them gone.
constexpr int CommitFailed = 1180;
constexpr int LockWaitTimeout = 1205;
constexpr int Deadlock = 1213;
constexpr int DataTooLong = 1406;
constexpr int ConnectionKilled = 1927;
constexpr int ServerGone = 2006;
constexpr int ServerLost = 2013;
constexpr int ServerLostSystem = 2055;

// Bounded retries of a whole transaction: deadlocks cost nothing to wait for; each lock
// wait costs LockWaitSeconds, so the lock budget of a save is two of them.
constexpr int DeadlockAttempts = 6;
constexpr int LockWaitAttempts = 2;

const QString NoConnection = QStringLiteral("Nincs kapcsolat az adatbázissal.");

// Connections this thread is running a transaction on, and those lost to the server and
// waiting to be reopened by their next statement. A connection is used by one thread only.
thread_local QSet<QString> t_inTransaction;
thread_local QSet<QString> t_lost;

int serverCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

// Every database error the user reads is worded here, from the driver's text and number.
QString serverText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return dbErrorCause(serverCode(error), text);
}

DbError noSuchField(const QString& field)
{
    return DbError(QStringLiteral("A lekérdezés eredményében nincs \"%1\" mező.").arg(field));
}

bool changesNothing(const QString& sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*\\(?\\s*(SELECT|SHOW|DESCRIBE|DESC|EXPLAIN)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

bool isRead(const QString& sql)
{
    static const QRegularExpression locking(QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return changesNothing(sql) && !locking.match(sql).hasMatch();
}

enum class Saved { Nothing, Unknown };

// The server answered, and what it answered means that nothing of the statement was kept.
bool refusedUnrun(int code)
{
    return code == NotServing || code == CommitFailed;
}

// What the user reads when the line to the server broke: for a save, whether it was kept; for a
// read, that nothing was read, so a save made before it is never doubted.
QString lostText(Saved saved, StatementKind kind, const QString& detail)
{
    if (saved == Saved::Unknown)
        return QStringLiteral("Megszakadt a kapcsolat az adatbázissal a mentés közben, ezért nem tudható, hogy az "
                              "utolsó művelet mentésre került-e. Nézze meg a listában, mielőtt megismétli; a "
                              "következő művelet újra kapcsolódik. (%1)")
            .arg(detail);
    if (kind == StatementKind::Read)
        return QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és most nem sikerült újra kapcsolódni, ezért "
                              "az adatok nem olvashatók be, a művelet nem futott le. A korábban mentett adatokat ez "
                              "nem érinti; a következő művelet újra megpróbál kapcsolódni. (%1)")
            .arg(detail);
    return QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és most nem sikerült újra kapcsolódni. Az "
                          "utolsó művelet nem került mentésre; a következő művelet újra megpróbál kapcsolódni. (%1)")
        .arg(detail);
}

// The error the user reads: a Hungarian lead text, then the server's own.
DbError statementError(const QSqlError& error, Saved saved = Saved::Nothing,
                       StatementKind kind = StatementKind::Save)
{
    const int code = serverCode(error);
    const QString text = serverText(error);
    switch (code) {
    case LockWaitTimeout:
        return DbError((kind == StatementKind::Read
                            ? QStringLiteral("Az adatokat egy másik munkaállomás éppen zárolja, ezért %1 másodperc "
                                             "várakozás után sem sikerült beolvasni őket. Próbálja újra néhány "
                                             "másodperc múlva. (%2)")
                            : QStringLiteral("Az adatokat egy másik munkaállomás éppen zárolja, ezért a művelet %1 "
                                             "másodperc várakozás után sem futhatott le; semmi sem került mentésre. "
                                             "Próbálja újra néhány másodperc múlva. (%2)"))
                           .arg(Database::LockWaitSeconds)
                           .arg(text),
                       code);
    case Deadlock:
        return DbError(QStringLiteral("Több munkaállomás egyszerre írta ugyanazokat az adatokat, és a művelet "
                                      "többszöri próbálkozásra sem sikerült; semmi sem került mentésre. Próbálja "
                                      "újra. (%1)")
                           .arg(text),
                       code);
    case DataTooLong: {
        static const QRegularExpression column(QStringLiteral("column '([^']*)'"));
        const QString name = column.match(text).captured(1);
        return DbError(QStringLiteral("A(z) \u201e%1\u201d mezőbe írt szöveg hosszabb, mint amennyit az adatbázis "
                                      "tárol; semmi sem került mentésre. Rövidítse le a szöveget. (%2)")
                           .arg(name, text),
                       code);
    }
    default:
        break;
    }
    if (isLostConnection(code))
        return DbError(lostText(saved, kind, text), code);
    return DbError(QStringLiteral("Az adatbázis-kiszolgáló hibát jelzett: %1").arg(text), code);
}

// Runs one call to the server under the watch (off the GUI thread); the connection is never
// closed inside it.
template <typename Call> bool watched(const QSqlDatabase& db, Call call)
{
    const ServerWatch::Running watch(db);
    return call();
}

void markLost(QSqlDatabase& db)
{
    t_lost.insert(db.connectionName());
    if (db.isOpen())
        db.close();
}

// Reopens a connection lost to the server with the settings it was opened with; kind is what
// the statement waiting for it does.
void reopen(QSqlDatabase& db, StatementKind kind)
{
    markLost(db);
    if (!db.open())
        throw DbError(lostText(Saved::Nothing, kind, serverText(db.lastError())), serverCode(db.lastError()));
    Database::configureSession(db);
    t_lost.remove(db.connectionName());
}

// The connection for the next statement: a lost one is reopened first.
void ensureOpen(QSqlDatabase& db, StatementKind kind)
{
    if (!db.isValid())
        throw DbError(NoConnection, DbError::NotConnected);
    if (!db.isOpen()) {
        if (!t_lost.contains(db.connectionName()))
            throw DbError(NoConnection, DbError::NotConnected);
        reopen(db, kind);
    }
}


// Marks the connection as inside a transaction for as long as it lives.
class TransactionMark {
public:
    explicit TransactionMark(const QString& name) : m_name(name) { t_inTransaction.insert(name); }
    ~TransactionMark() { t_inTransaction.remove(m_name); }
    TransactionMark(const TransactionMark&) = delete;
    TransactionMark& operator=(const TransactionMark&) = delete;

private:
    QString m_name;
};

void pauseBeforeRetry(int attempt)
{
    QThread::msleep(unsigned(15 * attempt + QRandomGenerator::global()->bounded(25)));
}

// A cluster node can end a transaction on its own (a conflicting commit from another node
// aborts it), and the abort may reach the client only as a lost error on a statement that
// has no reply. The statements that follow would then run outside the transaction. So a
// transaction runs with autocommit off (nothing is kept until the commit) and under a
// savepoint that is released just before the commit: a transaction that ended meanwhile
// has no savepoint any more, and the work is rolled back and run again as after a deadlock.
const QString WorkSavepoint = QStringLiteral("vz_work");
constexpr int NoSuchSavepoint = 1305;

// Plain statements without parameters, sent as they are (a prepared statement would add
// reply-less close commands between them).
bool runPlain(const QSqlDatabase& conn, const QString& sql, QSqlError* error)
{
    QSqlQuery q(conn);
    if (q.exec(sql))
        return true;
    *error = q.lastError();
    return false;
}

bool beginWork(const QSqlDatabase& conn, QSqlError* error)
{
    for (const QString& sql : {QStringLiteral("SET SESSION autocommit = 0"), QStringLiteral("START TRANSACTION"),
                               QStringLiteral("SAVEPOINT ") + WorkSavepoint})
        if (!runPlain(conn, sql, error))
            return false;
    return true;
}

// Throws DbError (a deadlock) when the transaction is no longer the one work began.
void endWork(const QSqlDatabase& conn)
{
    QSqlError e;
    if (runPlain(conn, QStringLiteral("RELEASE SAVEPOINT ") + WorkSavepoint, &e))
        return;
    if (serverCode(e) != NoSuchSavepoint)
        throw statementError(e);
    throw statementError(QSqlError(e.driverText(),
                                   QStringLiteral("The transaction was ended by the server before its commit."),
                                   QSqlError::TransactionError, QString::number(Deadlock)));
}

// Autocommit off for one attempt of a transaction, on again afterwards. A session that
// cannot be set back is dropped: the next statement reconnects with a fresh one, rather than
// leave later writes waiting for a commit that never comes.
class AutocommitOff {
public:
    explicit AutocommitOff(const QSqlDatabase& conn) : m_conn(conn) {}
    ~AutocommitOff()
    {
        QSqlError ignored;
        if (m_conn.isOpen() && !runPlain(m_conn, QStringLiteral("SET SESSION autocommit = 1"), &ignored))
            markLost(m_conn);
    }
    AutocommitOff(const AutocommitOff&) = delete;
    AutocommitOff& operator=(const AutocommitOff&) = delete;

private:
    QSqlDatabase m_conn;
};
} // namespace

DbSettings DbSettings::fromConfig(const AppConfig& config)
{
    DbSettings s;
    s.host = config.sqlHost;
    s.port = config.sqlPortNumber();
    s.database = config.sqlDb;
    s.user = config.sqlUser;
    s.password = config.sqlPassword;
    return s;
}

Database::Database(const QString& connectionName) : m_name(connectionName) {}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Database::open(const DbSettings& s, int readTimeoutSeconds)
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    if (!db.isValid())
        throw DbError(QStringLiteral("A MySQL/MariaDB adatbázis-meghajtó nem tölthető be."));
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    setTimeouts(db, readTimeoutSeconds);
    if (!db.open())
        throw DbError(QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz (%1:%2, \u201e%3\u201d): %4")
                          .arg(s.host)
                          .arg(s.port)
                          .arg(s.database, serverText(db.lastError())),
                      serverCode(db.lastError()));
    configureSession(db);
}

void Database::setTimeouts(QSqlDatabase& db, int readTimeoutSeconds)
{
    // A statement too large for the socket's buffer waits on the write side as long.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(ConnectTimeoutSeconds)
                             .arg(readTimeoutSeconds));
}

QSqlDatabase Database::openClone(const QString& source, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
    setTimeouts(db, WatchedReadTimeoutSeconds);
    if (!db.open())
        throw DbError(lostText(Saved::Nothing, StatementKind::Read, serverText(db.lastError())),
                      serverCode(db.lastError()));
    ServerWatch::Running watch(db);
    configureSession(db);
    return db;
}

void Database::configureSession(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    // The mode as a comma list: ONLY_FULL_GROUP_BY taken out, STRICT_TRANS_TABLES added
    // unless present.
    const QString mode = QStringLiteral(
        "SET SESSION sql_mode = TRIM(BOTH ',' FROM CONCAT("
        "REPLACE(CONCAT(',', @@SESSION.sql_mode, ','), ',ONLY_FULL_GROUP_BY,', ','),"
        "IF(FIND_IN_SET('STRICT_TRANS_TABLES', @@SESSION.sql_mode) > 0, '', 'STRICT_TRANS_TABLES')))");
    const QString waits = QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1")
                              .arg(LockWaitSeconds);
    for (const QString& statement : {mode, waits})
        if (!q.exec(statement))
            throw DbError(serverText(q.lastError()), serverCode(q.lastError()));
}

void Database::close()
{
    t_lost.remove(m_name);
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::handle() const
{
    if (QSqlDatabase::contains(m_name))
        return QSqlDatabase::database(m_name, false);
    return QSqlDatabase();
}

void inTransaction(const QSqlDatabase& db, const std::function<void()>& work)
{
    QSqlDatabase conn = db;
    WaitCursor wait;
    int deadlocks = 0;
    int lockWaits = 0;
    bool reconnected = false;
    for (;;) {
        ensureOpen(conn, StatementKind::Save);
        AutocommitOff autocommit(conn);
        QSqlError failure;
        if (!beginWork(conn, &failure)) {
            if (isLostConnection(serverCode(failure)) && !reconnected) {
                reconnected = true;
                markLost(conn);
                continue;
            }
            if (isLostConnection(serverCode(failure)))
                markLost(conn);
            throw statementError(failure);
        }
        try {
            TransactionMark mark(conn.connectionName());
            work();
            endWork(conn);
        } catch (const DbError& e) {
            const int code = e.serverCode();
            if (isLostConnection(code)) {
                // Nothing is committed on a connection that died: run the whole work again
                // once on a new one.
                markLost(conn);
                if (!reconnected) {
                    reconnected = true;
                    continue;
                }
                throw;
            }
            conn.rollback();
            if (code == Deadlock && ++deadlocks < DeadlockAttempts) {
                pauseBeforeRetry(deadlocks);
                continue;
            }
            if (code == LockWaitTimeout && ++lockWaits < LockWaitAttempts)
                continue;
            throw;
        } catch (...) {
            conn.rollback();
            throw;
        }
        if (conn.commit())
            return;
        failure = conn.lastError();
        const int code = serverCode(failure);
        if (isLostConnection(code)) {
            markLost(conn);
            throw statementError(failure, refusedUnrun(code) ? Saved::Nothing : Saved::Unknown);
        }
        conn.rollback();
        // A cluster reports a certification conflict at the commit as a deadlock.
        if (code == Deadlock && ++deadlocks < DeadlockAttempts) {
            pauseBeforeRetry(deadlocks);
            continue;
        }
        throw statementError(failure);
    }
}

qint64 lockCounter(const QSqlDatabase& db, const QString& key)
{
    if (!t_inTransaction.contains(db.connectionName()))
        throw AppError(QStringLiteral("Belső hiba: a(z) \u201e%1\u201d számláló csak tranzakcióban zárolható.").arg(key));
    SqlQuery::execute(db,
                      QStringLiteral("INSERT INTO szamlalo (kulcs) VALUES (:pkulcs) "
                                     "ON DUPLICATE KEY UPDATE valtozas = valtozas + 1"),
                      {{QStringLiteral("pkulcs"), key}});
    const QString value = SqlQuery::scalar(db, QStringLiteral("SELECT ertek FROM szamlalo WHERE kulcs = :pkulcs FOR UPDATE"),
                                           {{QStringLiteral("pkulcs"), key}}, QStringLiteral("ertek"));
    return value.toLongLong();
}

void setCounter(const QSqlDatabase& db, const QString& key, qint64 value)
{
    SqlQuery::execute(db, QStringLiteral("UPDATE szamlalo SET ertek = :pertek WHERE kulcs = :pkulcs"),
                      {{QStringLiteral("pertek"), QString::number(value)}, {QStringLiteral("pkulcs"), key}});
}

void executeChanging(const QSqlDatabase& db, const QString& sql, const SqlParams& params, const QString& refusal)
{
    if (SqlQuery::execute(db, sql, params) < 1)
        throw AppError(refusal);
}

int columnWidth(const QSqlDatabase& db, const QString& table, const QString& column)
{
    static QMutex mutex;
    static QHash<QString, QHash<QString, int>> widths; // "database.table" -> column -> width
    if (!db.isValid() || !db.isOpen())
        return 0;
    const QString key = db.databaseName() + QLatin1Char('.') + table.toLower();
    {
        QMutexLocker lock(&mutex);
        const auto it = widths.constFind(key);
        if (it != widths.constEnd())
            return it->value(column.toLower(), 0);
    }
    QHash<QString, int> columns;
    try {
        SqlQuery q(db);
        q.exec(QStringLiteral("SELECT COLUMN_NAME AS nev, CHARACTER_MAXIMUM_LENGTH AS hossz FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :ptabla"),
               {{QStringLiteral("ptabla"), table}});
        while (q.next()) {
            const QString width = q.value(QStringLiteral("hossz"));
            columns.insert(q.value(QStringLiteral("nev")).toLower(), width.isEmpty() ? 0 : width.toInt());
        }
    } catch (const DbError&) {
        return 0; // the server refuses it again on the save, with its own message
    }
    QMutexLocker lock(&mutex);
    widths.insert(key, columns);
    return columns.value(column.toLower(), 0);
}

QString sqlText(const QString& value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QString sqlValueText(const QVariant& value)
{
    if (value.isNull())
        return QString(QLatin1String(""));
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Text::number(value.toDouble());
    case QMetaType::QDate:
        return Text::dateToSql(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

bool isLostConnection(int code)
{
    return code == ServerGone || code == ServerLost || code == ServerLostSystem || code == ConnectionKilled ||
           code == NotServing || code == ShuttingDown || code == CommitFailed;
}

void requireConnection(const QSqlDatabase& db)
{
    if (!db.isValid() || (!db.isOpen() && !t_lost.contains(db.connectionName())))
        throw DbError(NoConnection, DbError::NotConnected);
}

StatementKind selectKind(const QSqlDatabase& db)
{
    return t_inTransaction.contains(db.connectionName()) ? StatementKind::Save : StatementKind::Read;
}

DbError serverError(int code, const QString& text, StatementKind kind)
{
    return statementError(QSqlError(QString(), text, QSqlError::StatementError, QString::number(code)),
                          Saved::Nothing, kind);
}

SqlQuery::SqlQuery(const QSqlDatabase& db) : m_db(db), m_query(db) {}

SqlQuery& SqlQuery::exec(const QString& sql, const SqlParams& params)
{
    WaitCursor wait;
    m_onRow = false;
    const bool inTx = t_inTransaction.contains(m_db.connectionName());
    const StatementKind kind = !inTx && changesNothing(sql) ? StatementKind::Read : StatementKind::Save;
    // A transaction never goes on over a new connection: its earlier statements are gone.
    if (inTx && m_db.isValid() && !m_db.isOpen())
        throw DbError(lostText(Saved::Nothing, kind, NoConnection), ServerGone);
    ensureOpen(m_db, kind);
    for (bool repeated = false;; repeated = true) {
        m_query = QSqlQuery(m_db);
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!watched(m_db, [&] { return m_query.prepare(sql); })) {
            const QSqlError e = m_query.lastError();
            if (!isLostConnection(serverCode(e)))
                throw statementError(e);
            // Nothing ran: outside a transaction reconnect and prepare again; inside one
            // the transaction is gone, and inTransaction runs it again.
            if (!inTx && !repeated) {
                reopen(m_db, kind);
                continue;
            }
            markLost(m_db);
            throw statementError(e, Saved::Nothing, kind);
        }
        for (const auto& p : params)
            m_query.bindValue(QLatin1Char(':') + p.first, sqlText(p.second));
        if (watched(m_db, [&] { return m_query.exec(); }))
            return *this;
        const QSqlError e = m_query.lastError();
        if (!isLostConnection(serverCode(e)))
            throw statementError(e, Saved::Nothing, kind);
        const bool read = isRead(sql);
        if (read && !inTx && !repeated) {
            reopen(m_db, kind);
            continue;
        }
        markLost(m_db);
        // A write sent outside a transaction may or may not have run before the line broke;
        // a node that is not serving refuses it unrun, or rolls its commit back.
        const bool unrun = read || inTx || refusedUnrun(serverCode(e));
        throw statementError(e, unrun ? Saved::Nothing : Saved::Unknown, kind);
    }
}

bool SqlQuery::next()
{
    m_onRow = m_query.isSelect() && m_query.next();
    return m_onRow;
}

QString SqlQuery::value(const QString& field) const
{
    const QSqlRecord rec = m_query.record();
    const int i = rec.indexOf(field);
    if (i < 0)
        throw noSuchField(field);
    if (!m_onRow)
        return QString(QLatin1String(""));
    return sqlValueText(m_query.value(i));
}

QString SqlQuery::scalar(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                         const QString& field)
{
    {
        WaitCursor wait;
        QVector<QVector<QVariant>> rows;
        QSqlRecord record;
        if (readRowsDirect(db, sql, params, &rows, &record)) {
            const int i = record.indexOf(field);
            if (i < 0)
                throw noSuchField(field);
            return rows.isEmpty() ? QString(QLatin1String("")) : sqlValueText(rows.first().value(i));
        }
    }
    SqlQuery q(db);
    q.exec(sql, params);
    q.next();
    return q.value(field);
}

int SqlQuery::execute(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    SqlQuery q(db);
    q.exec(sql, params);
    return q.numRowsAffected();
}

namespace {
int t_waitDepth = 0; // GUI thread only
} // namespace

WaitCursor::WaitCursor()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread() || t_waitDepth++ > 0)
        return;
    m_set = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    --t_waitDepth;
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}
