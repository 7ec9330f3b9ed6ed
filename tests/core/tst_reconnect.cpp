#include "PrivateServer.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/PagedQueryModel.h"

#include <QTest>

// A server of its own, killed and started again on the same port while the program keeps
// its connection: the next action works without a restart and nothing is stored twice.
class ReconnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void serverKilledAndRestartedMidSession();
    void restartBetweenActionsIsInvisible();

private:
    int rows();

    PrivateServer m_server;
    DbSettings m_settings;
    QString m_port;
};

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
    m_port = QString::number(m_server.settings().port);
    m_server.run(QStringLiteral("load"), {QStringLiteral("vz_reconnect")});
    m_settings = m_server.settings();
    m_settings.database = QStringLiteral("vz_reconnect");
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

    m_server.kill();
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

    QCOMPARE(m_server.start(), m_port);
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
    m_server.kill();
    QCOMPARE(m_server.start(), m_port);
    // The first statement finds the line broken before anything ran: it reconnects and runs
    // once, whether a write, a transaction or a read.
    SqlQuery::execute(db.handle(),
                      QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','','','')"));
    QCOMPARE(rows(), 1);
    m_server.kill();
    QCOMPARE(m_server.start(), m_port);
    inTransaction(db.handle(), [&] {
        SqlQuery::execute(db.handle(),
                          QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('2','','','')"));
    });
    QCOMPARE(rows(), 2);
    m_server.kill();
    QCOMPARE(m_server.start(), m_port);
    QCOMPARE(SqlQuery::scalar(db.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {}, QStringLiteral("n")),
             QStringLiteral("2"));
    // With its session set up again.
    QCOMPARE(SqlQuery::scalar(db.handle(), QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout AS w"), {},
                              QStringLiteral("w")),
             QString::number(Database::LockWaitSeconds));
}

QTEST_GUILESS_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
