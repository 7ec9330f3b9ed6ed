#include "Watchdog.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/PagedQueryModel.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/types.h>

// A server of its own, killed and started again on the same port while the program keeps
// its connection: the next action works without a restart and nothing is stored twice.
class ReconnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void serverKilledAndRestartedMidSession();
    void restartBetweenActionsIsInvisible();

private:
    QString runDb(const QStringList& args);
    void killServer();
    int rows();

    QTemporaryDir m_dir;
    DbSettings m_settings;
    QString m_port;
};

QString ReconnectTest::runDb(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VZ_SOURCE_DIR "/scripts/db"), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("scripts/db %s failed: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
}

void ReconnectTest::killServer()
{
    QFile pidFile(m_dir.filePath(QStringLiteral("mysqld.pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, 10000);
}

int ReconnectTest::rows()
{
    Database check(QStringLiteral("check"));
    check.open(m_settings);
    return SqlQuery::scalar(check.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {},
                            QStringLiteral("n"))
        .toInt();
}

void ReconnectTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Before the first start: a test that dies during a start (a time-out under load) still
    // stops the server that start brings up, and its data goes with it.
    runWhenTestEnds({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("\"$0\" stop \"$1\" && rm -rf \"$1\""),
                     QStringLiteral(VZ_SOURCE_DIR "/scripts/db"), m_dir.path()});
    m_port = runDb({QStringLiteral("start"), m_dir.path()});
    runDb({QStringLiteral("load"), m_dir.path(), QStringLiteral("vz_reconnect")});
    QFile password(m_dir.filePath(QStringLiteral("password")));
    QVERIFY(password.open(QIODevice::ReadOnly));
    m_settings.host = QStringLiteral("127.0.0.1");
    m_settings.port = m_port.toInt();
    m_settings.database = QStringLiteral("vz_reconnect");
    m_settings.user = QStringLiteral("tarnov");
    m_settings.password = QString::fromUtf8(password.readAll().trimmed());
}

void ReconnectTest::cleanupTestCase()
{
    runDb({QStringLiteral("stop"), m_dir.path()});
}

void ReconnectTest::serverKilledAndRestartedMidSession()
{
    Database db(QStringLiteral("ZCon"));
    db.open(m_settings);
    const QString insert =
        QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,'Farm','Falu','Pest')");
    SqlQuery::execute(db.handle(), QStringLiteral("DELETE FROM sajatvagas"));
    SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("1")}});
    PagedQueryModel grid;
    grid.setQuery(db.handle(), ListQuery::whole(QStringLiteral("Select * from sajatvagas ORDER BY kod")));
    QCOMPARE(grid.rowCount(), 1);

    killServer();
    // While the server is down every action says plainly that nothing was saved.
    for (int round = 0; round < 2; ++round) {
        try {
            SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("lost")}});
            QFAIL("a write went through to a dead server");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Megszakadt a kapcsolat az adatbázissal")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("nem került mentésre")));
        }
    }
    QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(db.handle(), [&] {
        SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("lost")}});
    }));

    QCOMPARE(runDb({QStringLiteral("start"), m_dir.path()}), m_port);
    // The next actions work on the same connection object, without a restart.
    SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("2")}});
    inTransaction(db.handle(), [&] {
        lockCounter(db.handle(), QStringLiteral("vagas:X"));
        SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("3")}});
    });
    grid.refresh();
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.field(2, QStringLiteral("kod")), QStringLiteral("3"));
    QCOMPARE(rows(), 3);
}

void ReconnectTest::restartBetweenActionsIsInvisible()
{
    Database db(QStringLiteral("ZCon2"));
    db.open(m_settings);
    SqlQuery::execute(db.handle(), QStringLiteral("DELETE FROM sajatvagas"));
    killServer();
    QCOMPARE(runDb({QStringLiteral("start"), m_dir.path()}), m_port);
    // The first statement finds the line broken before anything ran: it reconnects and runs
    // once, whether a write, a transaction or a read.
    SqlQuery::execute(db.handle(),
                      QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','','','')"));
    QCOMPARE(rows(), 1);
    killServer();
    QCOMPARE(runDb({QStringLiteral("start"), m_dir.path()}), m_port);
    inTransaction(db.handle(), [&] {
        SqlQuery::execute(db.handle(),
                          QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('2','','','')"));
    });
    QCOMPARE(rows(), 2);
    killServer();
    QCOMPARE(runDb({QStringLiteral("start"), m_dir.path()}), m_port);
    QCOMPARE(SqlQuery::scalar(db.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {}, QStringLiteral("n")),
             QStringLiteral("2"));
    // With its session set up again.
    QCOMPARE(SqlQuery::scalar(db.handle(), QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout AS w"), {},
                              QStringLiteral("w")),
             QString::number(Database::LockWaitSeconds));
}

QTEST_GUILESS_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
