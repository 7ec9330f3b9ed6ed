/*
 * Tests the session the program sets up on a connection and the helpers built on it:
 * configureSession's sql_mode and lock timeouts, columnWidth, the retry and rollback rules of
 * inTransaction, lockCounter and setCounter, executeChanging, and the messages for lock waits and
 * broken connections. A single Database opened in initTestCase is shared by all tests; init
 * reopens it if it is closed and empties sajatvagas and szamlalo. Tests that need another
 * workstation use the fixture's own handle or a thread with its own connection. Tests that shorten
 * the timeouts put LockWaitSeconds back before asserting, so a failure does not carry short waits
 * into later tests.
 */
#include "TestDb.h"
#include "core/AppError.h"
#include "core/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <thread>

// The session the program works in: its SQL mode, its lock waits, its retries, and what
// the user reads when the server refuses or the line breaks.
class DbSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void sessionModeIsStrictWithoutFullGroupBy_data();
    void sessionModeIsStrictWithoutFullGroupBy();
    void tooLongTextIsRefusedInHungarian();
    void columnWidthsComeFromTheSchema();
    void otherErrorsLeadInHungarian();
    void transactionRetries_data();
    void transactionRetries();
    void refusalRollsBack();
    void transactionEndedByTheServerRunsAgain();
    void conditionalCloseRefusesSecondClose();
    void counterNeedsATransaction();
    void lockedRowEndsWithinTheLockBudget();
    void lockWaitSaysWhetherAReadOrASaveFailed_data();
    void lockWaitSaysWhetherAReadOrASaveFailed();
    void writeCutOffMidwayIsReportedAsUnknown();
    void readCutOffIsRepeated();

private:
    // Runs sql on a connection of its own from another thread after delayMs.
    static std::thread inAnotherSession(const DbSettings& s, int delayMs, const QString& sql);
    TestDb* m_test = nullptr;
    Database* m_db = nullptr;
};

void DbSessionTest::initTestCase()
{
    m_test = new TestDb;
    m_db = new Database(QStringLiteral("ZCon_session"));
    m_db->open(m_test->settings());
}

void DbSessionTest::cleanupTestCase()
{
    delete m_db;
    delete m_test;
}

void DbSessionTest::init()
{
    // If an earlier test left m_db closed, it is reopened here so the later tests still have a
    // connection.
    if (!m_db->isOpen())
        m_db->open(m_test->settings());
    m_test->exec(QStringLiteral("DELETE FROM sajatvagas"));
    m_test->exec(QStringLiteral("DELETE FROM szamlalo"));
}

// The returned thread must be joined before it is destroyed; destroying a std::thread that is
// still joinable ends the program.
std::thread DbSessionTest::inAnotherSession(const DbSettings& s, int delayMs, const QString& sql)
{
    // Settings, delay and statement are captured by value, since the thread can outlive the
    // caller's arguments.
    return std::thread([s, delayMs, sql] {
        // Qt connection names are process-wide, so the thread id gives each thread's connection a
        // name of its own.
        const QString name = QStringLiteral("other_%1").arg(quintptr(QThread::currentThreadId()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setDatabaseName(s.database);
            db.setUserName(s.user);
            db.setPassword(s.password);
            // If the connection fails, nothing runs and nothing is reported; a test that relies on
            // the statement then fails on its own checks.
            if (db.open()) {
                // The delay lets the calling thread start its own long statement first.
                QThread::msleep(unsigned(delayMs));
                QSqlQuery q(db);
                if (!q.exec(sql))
                    qWarning("other session: %s", qPrintable(q.lastError().text()));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
}

void DbSessionTest::sessionModeIsStrictWithoutFullGroupBy_data()
{
    QTest::addColumn<QString>("serverMode");
    // Each row is a sql_mode the server might hand a new session. Whatever the starting mode,
    // including the empty one, configureSession must add strictness and drop ONLY_FULL_GROUP_BY.
    QTest::newRow("empty") << "";
    QTest::newRow("lenient with full group by") << "ONLY_FULL_GROUP_BY,NO_ENGINE_SUBSTITUTION";
    QTest::newRow("already strict") << "STRICT_TRANS_TABLES,ONLY_FULL_GROUP_BY";
    QTest::newRow("full group by last") << "NO_ENGINE_SUBSTITUTION,ONLY_FULL_GROUP_BY";
}

void DbSessionTest::sessionModeIsStrictWithoutFullGroupBy()
{
    QFETCH(QString, serverMode);
    // The row's mode is put on the session first, as if the server had given it, and
    // configureSession then adjusts it.
    SqlQuery::execute(m_db->handle(), QStringLiteral("SET SESSION sql_mode = :m"), {{QStringLiteral("m"), serverMode}});
    Database::configureSession(m_db->handle());
    const QStringList mode =
        SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT @@SESSION.sql_mode AS m"), {}, QStringLiteral("m"))
            .split(QLatin1Char(','));
    QVERIFY2(mode.contains(QStringLiteral("STRICT_TRANS_TABLES")), qPrintable(mode.join(',')));
    QVERIFY(!mode.contains(QStringLiteral("ONLY_FULL_GROUP_BY")));
    // Every flag of the starting mode other than ONLY_FULL_GROUP_BY must survive; SkipEmptyParts
    // keeps the empty row from checking for an empty flag.
    for (const QString& kept : serverMode.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (kept != QLatin1String("ONLY_FULL_GROUP_BY"))
            QVERIFY(mode.contains(kept));
    // The row lock wait and the metadata lock wait are both set to LockWaitSeconds.
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout AS w"), {},
                              QStringLiteral("w")),
             QString::number(Database::LockWaitSeconds));
    // lock_wait_timeout is compared as a number, so any textual form of the same value passes.
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT @@SESSION.lock_wait_timeout AS w"), {},
                              QStringLiteral("w"))
                 .toDouble(),
             double(Database::LockWaitSeconds));
}

void DbSessionTest::tooLongTextIsRefusedInHungarian()
{
    // Even where the server itself runs lenient, the session refuses rather than cuts.
    SqlQuery::execute(m_db->handle(), QStringLiteral("SET SESSION sql_mode = ''"));
    Database::configureSession(m_db->handle());
    try {
        // 300 characters go into beszallito, whose width columnWidthsComeFromTheSchema shows to be
        // 255.
        SqlQuery::execute(m_db->handle(),
                          QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,:b,'','')"),
                          {{QStringLiteral("k"), QStringLiteral("1")}, {QStringLiteral("b"), QString(300, QLatin1Char('x'))}});
        QFAIL("too long text was stored");
    } catch (const DbError& e) {
        // The message starts in Hungarian with the column's name and still carries the server's
        // "Data too long" text after it.
        QVERIFY2(e.message().startsWith(QStringLiteral("A(z) \u201ebeszallito\u201d mezőbe írt szöveg hosszabb")),
                 qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("Data too long")));
    }
    // Nothing was stored, not even a cut-off text.
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), 0);
}

void DbSessionTest::columnWidthsComeFromTheSchema()
{
    // columnWidth reads the declared character length from the schema. Table and column names
    // match regardless of case, and a non-text column, an unknown table or an invalid connection
    // all give 0.
    QCOMPARE(columnWidth(m_db->handle(), QStringLiteral("sajatvagas"), QStringLiteral("beszallito")), 255);
    QCOMPARE(columnWidth(m_db->handle(), QStringLiteral("beszallitasok"), QStringLiteral("sorsz_intra")), 100);
    QCOMPARE(columnWidth(m_db->handle(), QStringLiteral("BESZALLITASOK"), QStringLiteral("Rendszam")), 40);
    QCOMPARE(columnWidth(m_db->handle(), QStringLiteral("beszallitasok"), QStringLiteral("ora")), 0);
    QCOMPARE(columnWidth(m_db->handle(), QStringLiteral("nincs_ilyen"), QStringLiteral("x")), 0);
    QCOMPARE(columnWidth(QSqlDatabase(), QStringLiteral("sajatvagas"), QStringLiteral("kod")), 0);
}

void DbSessionTest::otherErrorsLeadInHungarian()
{
    try {
        SqlQuery q(*m_db);
        q.exec(QStringLiteral("Select nosuchcol from sajatvagas"));
        QFAIL("no error");
    } catch (const DbError& e) {
        // An error with no cause of its own gets a Hungarian lead-in followed by the server's
        // text, and serverCode keeps the server's number.
        QVERIFY2(e.message().startsWith(QStringLiteral("Az adatbázis-kiszolgáló hibát jelzett: Unknown column")),
                 qPrintable(e.message()));
        QCOMPARE(e.serverCode(), 1054);
    }
}

void DbSessionTest::transactionRetries_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("saved");
    // The columns are: the error code thrown, how many runs throw it, the expected total of runs,
    // and whether the row is kept. Worked from the rows: a deadlock (1213) runs at most six times,
    // so five failures end in a save on run 6, while a hundred end after run 6 with the error. A
    // lock wait (1205) runs at most twice, and any other code runs only once.
    QTest::newRow("deadlock once") << 1213 << 1 << 2 << true;
    QTest::newRow("deadlock five times") << 1213 << 5 << 6 << true;
    QTest::newRow("deadlock for good") << 1213 << 100 << 6 << false;
    QTest::newRow("lock wait once") << 1205 << 1 << 2 << true;
    QTest::newRow("lock wait twice") << 1205 << 2 << 2 << false;
    QTest::newRow("other error") << 1054 << 1 << 1 << false;
}

void DbSessionTest::transactionRetries()
{
    QFETCH(int, code);
    QFETCH(int, failures);
    QFETCH(int, runs);
    QFETCH(bool, saved);
    int run = 0;
    bool threw = false;
    try {
        // Each run inserts its own kod and then throws while run ≤ failures; the final count of 1
        // or 0 shows that inTransaction rolled each failed run back.
        inTransaction(m_db->handle(), [&] {
            ++run;
            SqlQuery::execute(m_db->handle(),
                              QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,'','','')"),
                              {{QStringLiteral("k"), QString::number(run)}});
            if (run <= failures)
                throw DbError(QStringLiteral("failure"), code);
        });
    } catch (const DbError& e) {
        threw = true;
        // When the retries run out, the error reaches the caller with its code unchanged.
        QCOMPARE(e.serverCode(), code);
    }
    QCOMPARE(run, runs);
    // A kept row means no error reached the caller, and a lost row means one did.
    QCOMPARE(threw, !saved);
    // Every rolled-back attempt left nothing behind.
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), saved ? 1 : 0);
}

void DbSessionTest::refusalRollsBack()
{
    int run = 0;
    // An AppError is a refusal, not a server failure: the body runs once, its insert is rolled
    // back, and the error reaches the caller.
    QVERIFY_THROWS_EXCEPTION(AppError, inTransaction(m_db->handle(), [&] {
        ++run;
        SqlQuery::execute(m_db->handle(),
                          QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','','','')"));
        throw AppError(QStringLiteral("Nem."));
    }));
    QCOMPARE(run, 1);
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), 0);
}

// A cluster node may abort a transaction on its own and report it only on a statement that
// has no reply; the statements after it must not be kept on their own.
void DbSessionTest::transactionEndedByTheServerRunsAgain()
{
    int run = 0;
    // On run 1, a ROLLBACK sent straight through the driver ends the transaction without
    // inTransaction's involvement, so the insert after it would otherwise stand alone. The test
    // expects the whole body to run a second time.
    inTransaction(m_db->handle(), [&] {
        ++run;
        lockCounter(m_db->handle(), QStringLiteral("vagas:E"));
        if (run == 1)
            QVERIFY(QSqlQuery(m_db->handle()).exec(QStringLiteral("ROLLBACK")));
        SqlQuery::execute(m_db->handle(),
                          QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,'','','')"),
                          {{QStringLiteral("k"), QString::number(run)}});
    });
    // Worked: run 1's row was inserted after the ROLLBACK and must be gone, so only kod '2'
    // remains.
    QCOMPARE(run, 2);
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), 1);
    QCOMPARE(m_test->scalar(QStringLiteral("SELECT kod FROM sajatvagas")), QStringLiteral("2"));
    // Outside a transaction every statement is kept at once again.
    SqlQuery::execute(m_db->handle(), QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('3','','','')"));
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), 2);
}

void DbSessionTest::conditionalCloseRefusesSecondClose()
{
    // The test starts from a single open row 'Z' with levagott 'N'.
    m_test->exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_test->exec(QStringLiteral("INSERT INTO beszallitasok(sorsz_intra, levagott) VALUES ('Z', 'N')"));
    // The update changes the row only while it is still open; executeChanging is expected to throw
    // AppError with the given message when the statement changes no row.
    const QString close =
        QStringLiteral("UPDATE beszallitasok SET levagott = 'Y' WHERE sorsz_intra = :s AND levagott = 'N'");
    const SqlParams params{{QStringLiteral("s"), QStringLiteral("Z")}};
    // Worked: the first transaction finds the counter at 0, sets it to 7 and closes the row. The
    // second reads 7 and sets 8, but its close changes nothing and throws, so the rollback takes
    // back the 8 and the counter stays at 7.
    inTransaction(m_db->handle(), [&] {
        // lockCounter gives 0 for a key that has no row yet.
        QCOMPARE(lockCounter(m_db->handle(), QStringLiteral("t:Z")), qint64(0));
        setCounter(m_db->handle(), QStringLiteral("t:Z"), 7);
        executeChanging(m_db->handle(), close, params, QStringLiteral("Már lezárták."));
    });
    try {
        inTransaction(m_db->handle(), [&] {
            QCOMPARE(lockCounter(m_db->handle(), QStringLiteral("t:Z")), qint64(7));
            setCounter(m_db->handle(), QStringLiteral("t:Z"), 8);
            executeChanging(m_db->handle(), close, params, QStringLiteral("Már lezárták."));
        });
        QFAIL("closed twice");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QStringLiteral("Már lezárták."));
    }
    QCOMPARE(m_test->scalar(QStringLiteral("SELECT ertek FROM szamlalo WHERE kulcs = 't:Z'")), QStringLiteral("7"));
}

void DbSessionTest::counterNeedsATransaction()
{
    // Outside a transaction, lockCounter refuses with AppError and creates no szamlalo row.
    QVERIFY_THROWS_EXCEPTION(AppError, lockCounter(m_db->handle(), QStringLiteral("x")));
    QCOMPARE(m_test->count(QStringLiteral("szamlalo")), 0);
}

void DbSessionTest::lockedRowEndsWithinTheLockBudget()
{
    // Another workstation holds the counter row in an open transaction.
    QSqlDatabase other = m_test->handle();
    // The fixture's handle is a second connection. Its insert of the counter key stays uncommitted
    // and locks that key for every other session.
    QVERIFY(other.transaction());
    QSqlQuery hold(other);
    QVERIFY(hold.exec(QStringLiteral("INSERT INTO szamlalo (kulcs) VALUES ('vagas:L1')")));

    int runs = 0;
    try {
        // lockCounter on the held key has to wait for the lock; inTransaction runs it again once
        // after the first lock wait.
        inTransaction(m_db->handle(), [&] {
            ++runs;
            lockCounter(m_db->handle(), QStringLiteral("vagas:L1"));
        });
        QFAIL("the lock was not waited for");
    } catch (const DbError& e) {
        QCOMPARE(e.serverCode(), 1205);
        QVERIFY2(e.message().startsWith(QStringLiteral("Az adatokat egy másik munkaállomás éppen zárolja")),
                 qPrintable(e.message()));
    }
    // Two lock waits of the session's LockWaitSeconds each, then the message.
    QCOMPARE(runs, 2);
    // The retry left the session's lock wait at LockWaitSeconds.
    QCOMPARE(SqlQuery::scalar(m_db->handle(),
                              QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout AS w"), {},
                              QStringLiteral("w")),
             QString::number(Database::LockWaitSeconds));
    // After the holder rolls back, the key has no row, so lockCounter creates it and szamlalo
    // holds exactly one row.
    QVERIFY(other.rollback());
    // The connection is alive: the next save goes through at once.
    inTransaction(m_db->handle(), [&] { lockCounter(m_db->handle(), QStringLiteral("vagas:L1")); });
    QCOMPARE(m_test->count(QStringLiteral("szamlalo")), 1);
}

void DbSessionTest::lockWaitSaysWhetherAReadOrASaveFailed_data()
{
    QTest::addColumn<QString>("hold"); // what another workstation holds, in its open transaction
    QTest::addColumn<QString>("how");  // "exec", "scalar" (read straight through the client library), "save"
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("read");

    // The holder either locks row 1 alone or takes a write lock on the whole table; the reads and
    // the write below then wait on it.
    const QString rowLock = QStringLiteral("SELECT kod FROM sajatvagas WHERE kod = '1' FOR UPDATE");
    const QString tableLock = QStringLiteral("LOCK TABLES sajatvagas WRITE");
    const QString lockingRead =
        QStringLiteral("SELECT beszallito FROM sajatvagas WHERE kod = :k LOCK IN SHARE MODE");
    const QString plainRead = QStringLiteral("SELECT beszallito FROM sajatvagas WHERE kod = :k");
    const QString write = QStringLiteral("UPDATE sajatvagas SET megye = 'Pest' WHERE kod = :k");
    // The read column says which message is expected. It is true for a read outside any save, and
    // false for a write or for any statement run inside inTransaction, even a read.
    QTest::newRow("locking read") << rowLock << "exec" << lockingRead << true;
    QTest::newRow("locking read, direct") << rowLock << "scalar" << lockingRead << true;
    QTest::newRow("read of a locked table") << tableLock << "exec" << plainRead << true;
    QTest::newRow("read of a locked table, direct") << tableLock << "scalar" << plainRead << true;
    QTest::newRow("write") << rowLock << "exec" << write << false;
    QTest::newRow("read inside a save") << rowLock << "save" << lockingRead << false;
}

void DbSessionTest::lockWaitSaysWhetherAReadOrASaveFailed()
{
    QFETCH(QString, hold);
    QFETCH(QString, how);
    QFETCH(QString, sql);
    QFETCH(bool, read);

    // Row 1 is what the holder locks, and its megye starts empty.
    m_test->exec(
        QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','a','','')"));
    // Short waits keep the test quick; the message is the same at any length.
    SqlQuery::execute(m_db->handle(),
                      QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1, lock_wait_timeout = 1"));
    // The fixture's connection plays the other workstation.
    QSqlDatabase other = m_test->handle();
    QVERIFY(other.transaction());
    QSqlQuery holder(other);
    QVERIFY2(holder.exec(hold), qPrintable(holder.lastError().text()));

    const SqlParams params{{QStringLiteral("k"), QStringLiteral("1")}};
    QString message;
    try {
        // Chooses the path: the static scalar, a read inside inTransaction, or exec on a fresh
        // SqlQuery.
        if (how == QLatin1String("scalar"))
            SqlQuery::scalar(m_db->handle(), sql, params, QStringLiteral("beszallito"));
        else if (how == QLatin1String("save"))
            inTransaction(m_db->handle(), [&] { SqlQuery(m_db->handle()).exec(sql, params); });
        else
            SqlQuery(m_db->handle()).exec(sql, params);
    } catch (const DbError& e) {
        QCOMPARE(e.serverCode(), 1205);
        message = e.message();
    }
    // The lock is released, the transaction rolled back and the session's waits restored before
    // any check, so a failed check below leaves no lock and no short timeout for later tests.
    QVERIFY(holder.exec(QStringLiteral("UNLOCK TABLES")));
    QVERIFY(other.rollback());
    SqlQuery::execute(m_db->handle(),
                      QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1")
                          .arg(Database::LockWaitSeconds));
    QVERIFY2(!message.isEmpty(), "the lock was not waited for");
    QVERIFY2(message.startsWith(QStringLiteral("Az adatokat egy másik munkaállomás éppen zárolja")),
             qPrintable(message));
    // The read message and the save message are told apart by these two phrases, and exactly one
    // of them must appear.
    QCOMPARE(message.contains(QStringLiteral("sikerült beolvasni")), read);
    QCOMPARE(message.contains(QStringLiteral("semmi sem került mentésre")), !read);
    // megye is still empty, so the write never went through.
    QCOMPARE(m_test->scalar(QStringLiteral("SELECT megye FROM sajatvagas")), QString());
}

void DbSessionTest::writeCutOffMidwayIsReportedAsUnknown()
{
    m_test->exec(QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','','','')"));
    // The connection's id is read so that the other session can kill it.
    const QString id =
        SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT CONNECTION_ID() AS id"), {}, QStringLiteral("id"));
    // The server drops the line while the update runs.
    std::thread killer = inAnotherSession(m_test->settings(), 400, QStringLiteral("KILL CONNECTION %1").arg(id));
    // The kill comes 400 ms in, while SLEEP(3) holds the update open, so the connection breaks in
    // the middle of the write.
    try {
        SqlQuery::execute(m_db->handle(),
                          QStringLiteral("UPDATE sajatvagas SET megye = IF(SLEEP(3) = 0, 'Pest', 'x') WHERE kod = :k"),
                          {{QStringLiteral("k"), QStringLiteral("1")}});
        // The thread is joined on both paths, because destroying a std::thread that is still
        // joinable ends the program.
        killer.join();
        QFAIL("the write was not cut off");
    } catch (const DbError& e) {
        killer.join();
        QVERIFY2(e.message().startsWith(QStringLiteral("Megszakadt a kapcsolat az adatbázissal a mentés közben")),
                 qPrintable(e.message()));
        // The message must contain "nem tudható", since the server may or may not have applied the
        // update before the kill.
        QVERIFY(e.message().contains(QStringLiteral("nem tudható")));
    }
    // The next action reconnects by itself.
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {},
                              QStringLiteral("n")),
             QStringLiteral("1"));
    // A different connection id shows that a new connection was made rather than the old one kept.
    QVERIFY(SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT CONNECTION_ID() AS id"), {}, QStringLiteral("id")) != id);
    // With the session set up again.
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout AS w"), {},
                              QStringLiteral("w")),
             QString::number(Database::LockWaitSeconds));
}

void DbSessionTest::readCutOffIsRepeated()
{
    m_test->exec(QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','','','')"));
    const QString id =
        SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT CONNECTION_ID() AS id"), {}, QStringLiteral("id"));
    // The kill lands 300 ms into the one-second SLEEP.
    std::thread killer = inAnotherSession(m_test->settings(), 300, QStringLiteral("KILL CONNECTION %1").arg(id));
    // A read can run again without harm: the user sees its answer, not the broken line.
    const QString n = SqlQuery::scalar(m_db->handle(),
                                       QStringLiteral("Select COUNT(*) + SLEEP(1) AS n from sajatvagas"), {},
                                       QStringLiteral("n"));
    // Worked: the repeated read returns a COUNT(*) of 1 plus 0 from a SLEEP that ran to its end,
    // giving "1".
    killer.join();
    QCOMPARE(n, QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(DbSessionTest)
#include "tst_dbsession.moc"
