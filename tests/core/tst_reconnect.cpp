#include "PrivateServer.h"
#include "core/AppError.h"
#include "core/ByteListReader.h"
#include "core/Database.h"
#include "core/ListReader.h"
#include "core/PagedQueryModel.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <functional>

// A server of its own, killed and started again on the same port while the program keeps
// its connection: the next action works without a restart and nothing is stored twice.
class ReconnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void serverKilledAndRestartedMidSession();
    void restartBetweenActionsIsInvisible();
    void frozenServerEndsTheWait_data();
    void frozenServerEndsTheWait();
    void slowListIsReadWhole();
    void givingUpASlowListEndsItsStatement();
    void exportFrozenWhileRowsStreamNamesTheOutage();

private:
    int rows();
    // Sessions on the test's database other than db's own.
    int otherSessions(const Database& db);
    // Statements the server is running whose text contains fragment.
    int running(const Database& db, const QString& fragment);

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

int ReconnectTest::otherSessions(const Database& db)
{
    return SqlQuery::scalar(db.handle(),
                            QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST "
                                           "WHERE DB = DATABASE() AND ID <> CONNECTION_ID()"),
                            {}, QStringLiteral("n"))
        .toInt();
}

int ReconnectTest::running(const Database& db, const QString& fragment)
{
    return SqlQuery::scalar(db.handle(),
                            QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST "
                                           "WHERE ID <> CONNECTION_ID() AND INFO LIKE :p"),
                            {{QStringLiteral("p"), QLatin1Char('%') + fragment + QLatin1Char('%')}},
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
            // The reconnect is refused: the cause in Hungarian, with the number.
            QVERIFY2(e.message().endsWith(QStringLiteral("(nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz: az "
                                                         "adatbázis-kiszolgáló nem fogadta a kapcsolódást: nem fut, "
                                                         "más porton figyel, vagy a gépe nem érhető el – hibakód: "
                                                         "2002, rendszerhiba: 115)")),
                     qPrintable(e.message()));
        }
    }
    QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(db.handle(), [&] {
        SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("lost")}});
    }));

    // A read (a list, a poll) after the committed save says that nothing was read, and never
    // that the last action was not saved: a user reading that would record it again.
    const std::function<void()> reads[] = {
        [&] {
            SqlQuery::scalar(db.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {},
                             QStringLiteral("n"));
        },
        [&] { grid.refresh(); },
    };
    for (const auto& read : reads) {
        try {
            read();
            QFAIL("a read went through to a dead server");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és most nem sikerült "
                                        "újra kapcsolódni, ezért az adatok nem olvashatók be, a művelet nem futott le.")),
                     qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("mentésre")));
        }
    }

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

void ReconnectTest::frozenServerEndsTheWait_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // The line stays up and the kernel keeps accepting connections: only the connection's
    // time-outs end the wait, with the outage message.
    QTest::newRow("save in a transaction") << "transaction"
                                           << "Az utolsó művelet nem került mentésre";
    QTest::newRow("frozen half-way through a save") << "half-way"
                                                    << "Az utolsó művelet nem került mentésre";
    // The statement's prepare waits first, and a statement not prepared has run nothing.
    QTest::newRow("single write") << "write"
                                  << "Az utolsó művelet nem került mentésre";
    QTest::newRow("read") << "read"
                          << "ezért az adatok nem olvashatók be";
    QTest::newRow("whole list") << "list"
                                << "ezért az adatok nem olvashatók be";
    // An export's or a print's rows, read ahead on a connection of its own.
    QTest::newRow("read ahead") << "ahead"
                                << "ezért az adatok nem olvashatók be";
}

void ReconnectTest::frozenServerEndsTheWait()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    Database db(QStringLiteral("ZConFrozen"));
    db.open(m_settings);
    const QString insert = QStringLiteral(
        "Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,'Farm','Falu','Pest')");
    SqlQuery::execute(db.handle(), QStringLiteral("DELETE FROM sajatvagas"));
    SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("1")}});
    PagedQueryModel grid;

    bool frozen = false;
    auto thaw = qScopeGuard([&] {
        if (frozen)
            m_server.thaw();
    });
    const auto freeze = [&] {
        if (!frozen)
            m_server.freeze();
        frozen = true;
    };
    if (action != QLatin1String("half-way"))
        freeze();
    QElapsedTimer waited;
    waited.start();
    try {
        if (action == QLatin1String("half-way")) {
            inTransaction(db.handle(), [&] {
                SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("2")}});
                freeze();
                lockCounter(db.handle(), QStringLiteral("vagas:F"));
            });
        } else if (action == QLatin1String("transaction")) {
            inTransaction(db.handle(), [&] {
                lockCounter(db.handle(), QStringLiteral("vagas:F"));
                SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("2")}});
            });
        } else if (action == QLatin1String("write")) {
            SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("2")}});
        } else if (action == QLatin1String("read")) {
            SqlQuery::scalar(db.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {},
                             QStringLiteral("n"));
        } else if (action == QLatin1String("list")) {
            grid.setQuery(db.handle(),
                          ListQuery::whole(QStringLiteral("Select * from sajatvagas ORDER BY kod")));
        } else {
            ListReader reader(db.handle(), ListQuery::whole(QStringLiteral("Select * from sajatvagas ORDER BY kod")));
            while (reader.next()) {
            }
        }
        QFAIL("a frozen server answered");
    } catch (const DbError& e) {
        qInfo("the outage message came after %lld ms", waited.elapsed());
        QVERIFY2(isLostConnection(e.serverCode()), qPrintable(QString::number(e.serverCode())));
        QVERIFY2(e.message().startsWith(QStringLiteral("Megszakadt a kapcsolat az adatbázissal")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // The cause in Hungarian, with the number, instead of the client library's English.
        QVERIFY2(e.message().contains(QStringLiteral(" – hibakód: %1").arg(e.serverCode())) &&
                     !e.message().contains(QStringLiteral("Lost connection")),
                 qPrintable(e.message()));
    }
    thaw.dismiss();
    m_server.thaw();
    // The server runs what it had queued, finds the old connections closed and ends them.
    QTRY_COMPARE_WITH_TIMEOUT(otherSessions(db), 0, 60000);

    // Nothing of the refused action was kept, and the same connection object goes on.
    QCOMPARE(SqlQuery::scalar(db.handle(), QStringLiteral("SELECT GROUP_CONCAT(kod) AS k FROM sajatvagas"),
                              {}, QStringLiteral("k")),
             QStringLiteral("1"));
    inTransaction(db.handle(), [&] {
        SqlQuery::execute(db.handle(), insert, {{QStringLiteral("k"), QStringLiteral("3")}});
    });
    QCOMPARE(rows(), 2);
}


// A list whose statement takes longer than the program's read time-out (a summary over a big
// table on a loaded server) on a server that answers: its rows come, no outage is reported.
void ReconnectTest::slowListIsReadWhole()
{
    Database db(QStringLiteral("ZConSlow"));
    db.open(m_settings);
    SqlQuery::execute(db.handle(), QStringLiteral("DELETE FROM sajatvagas"));
    SqlQuery::execute(db.handle(), QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) "
                                                  "values('S1','Farm','Falu','Pest')"));
    static_assert(Database::ReadTimeoutSeconds < 9);
    PagedQueryModel grid;
    int waits = 0;
    grid.setWaiting([&] { return std::function<bool()>([&] { return ++waits > 0; }); });
    grid.setQuery(db.handle(), ListQuery::whole(QStringLiteral(
                                   "Select kod from sajatvagas WHERE SLEEP(9.5) = 0 ORDER BY kod")));
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.field(0, QStringLiteral("kod")), QStringLiteral("S1"));
    // The caller's wait went on meanwhile (a progress with "Mégse" in the windows).
    QVERIFY2(waits > 20, qPrintable(QString::number(waits)));
}

// "Mégse" while a slow list runs: the statement ends on the server at once (KILL QUERY from
// another connection), and the next list is read as usual.
void ReconnectTest::givingUpASlowListEndsItsStatement()
{
    Database db(QStringLiteral("ZConGiveUp"));
    db.open(m_settings);
    SqlQuery::execute(db.handle(), QStringLiteral("DELETE FROM sajatvagas"));
    SqlQuery::execute(db.handle(), QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) "
                                                  "values('G1','Farm','Falu','Pest')"));
    const QString slow = QStringLiteral("SLEEP(60.5)");
    PagedQueryModel grid;
    bool seenRunning = false;
    grid.setWaiting([&] {
        return std::function<bool()>([&] {
            seenRunning = running(db, slow) > 0;
            return !seenRunning; // gives up once the server runs it
        });
    });
    QVERIFY_THROWS_EXCEPTION(Cancelled, grid.setQuery(db.handle(), ListQuery::whole(QStringLiteral(
                                                          "Select kod from sajatvagas WHERE SLEEP(60.5) = 0"))));
    QVERIFY(seenRunning);
    QCOMPARE(grid.rowCount(), 0);
    // Far sooner than the statement's minute.
    QTRY_COMPARE_WITH_TIMEOUT(running(db, slow), 0, 30000);

    grid.setWaiting({});
    grid.setQuery(db.handle(), ListQuery::whole(QStringLiteral("Select kod from sajatvagas")));
    QCOMPARE(grid.rowCount(), 1);
}

// An export's rows, streamed by the reader, when the server stops answering half-way: the
// message names the outage, not an unknown error.
void ReconnectTest::exportFrozenWhileRowsStreamNamesTheOutage()
{
    Database db(QStringLiteral("ZConStream"));
    db.open(m_settings);
    // The first megabyte of rows comes at once, each row after it costs the server a quarter of
    // a second: the rows are still coming when it freezes.
    ByteListReader reader(db.handle(),
                          ListQuery::whole(QStringLiteral("Select seq, REPEAT('x', 600) AS t, "
                                                          "IF(seq > 1800, SLEEP(0.25), 0) AS s "
                                                          "from seq_1_to_1900")));
    QVERIFY(reader.next());
    m_server.freeze();
    auto thaw = qScopeGuard([&] { m_server.thaw(); });
    QElapsedTimer waited;
    waited.start();
    try {
        while (reader.next()) {
        }
        QFAIL("a frozen server sent every row");
    } catch (const DbError& e) {
        qInfo("the outage message came %lld ms after the server froze", waited.elapsed());
        QVERIFY2(isLostConnection(e.serverCode()), qPrintable(QString::number(e.serverCode())));
        QVERIFY2(e.message().startsWith(QStringLiteral("Megszakadt a kapcsolat az adatbázissal")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("ezért az adatok nem olvashatók be")), qPrintable(e.message()));
    }
    thaw.dismiss();
    m_server.thaw();
    QTRY_COMPARE_WITH_TIMEOUT(otherSessions(db), 0, 60000);
}

QTEST_GUILESS_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
