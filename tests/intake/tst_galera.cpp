#include "BatchRace.h"
#include "Watchdog.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "intake/SlaughterBatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The schema and the program on a three-node Galera cluster (scripts/galera, loopback):
// a delivery and its batches recorded through node 1 are read through node 3, and two
// workstations on two nodes racing the closing batch never over-record nor close twice; a node
// that refuses statements (1047) reads to the user as an outage.
class GaleraTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void recordedOnOneNodeReadOnAnother();
    void invisibleKeysKeepSelectStar();
    void nodeNotServingIsAnOutage();
    void racingNodesNeverOverRecord();

private:
    QString galera(const QStringList& args);
    DbSettings node(int n) const;
    // A connection of the test's own that reads causally: it sees every commit of the
    // cluster made before the read.
    SqlQuery causalRead(Database& db, const QString& sql, const SqlParams& params = {});
    void addDelivery(const QString& serial, int heads, int recorded);

    QTemporaryDir m_dir;
    QStringList m_ports;
    QString m_password;
    Database m_node1{QStringLiteral("galera1")};
    Database m_node3{QStringLiteral("galera3")};
};

QString GaleraTest::galera(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VZ_SOURCE_DIR "/scripts/galera"), args);
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        qFatal("scripts/galera %s failed: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
}

DbSettings GaleraTest::node(int n) const
{
    DbSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_ports.at(n - 1).toInt();
    s.database = QStringLiteral("vz_galera");
    s.user = QStringLiteral("tarnov");
    s.password = m_password;
    return s;
}

SqlQuery GaleraTest::causalRead(Database& db, const QString& sql, const SqlParams& params)
{
    SqlQuery::execute(db.handle(), QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    SqlQuery q(db);
    q.exec(sql, params);
    return q;
}

void GaleraTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QElapsedTimer clock;
    clock.start();
    runWhenTestEnds({QStringLiteral(VZ_SOURCE_DIR "/scripts/galera"), QStringLiteral("stop"), m_dir.path()});
    m_ports = galera({QStringLiteral("start"), m_dir.path()}).split(QLatin1Char(' '));
    QCOMPARE(m_ports.size(), 3);
    qInfo("three nodes synced in %lld ms", clock.elapsed());
    galera({QStringLiteral("load"), m_dir.path(), QStringLiteral("vz_galera")});
    QFile password(m_dir.filePath(QStringLiteral("password")));
    QVERIFY(password.open(QIODevice::ReadOnly));
    m_password = QString::fromUtf8(password.readAll().trimmed());
    m_node1.open(node(1));
    m_node3.open(node(3));
    SqlQuery size(m_node3);
    size.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_cluster_size'"));
    QVERIFY(size.next());
    QCOMPARE(size.value(QStringLiteral("Value")), QStringLiteral("3"));
}

void GaleraTest::cleanupTestCase()
{
    m_node1.close();
    m_node3.close();
    QElapsedTimer clock;
    clock.start();
    galera({QStringLiteral("stop"), m_dir.path()});
    qInfo("stopped in %lld ms", clock.elapsed());
}

void GaleraTest::addDelivery(const QString& serial, int heads, int recorded)
{
    SqlQuery::execute(m_node1.handle(),
                      QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, kod, sorsz_intra, "
                                     "szallas, levagott) VALUES ('2026-12-14', 7, 'Minta Farm Kft.', 'Kisfalu', :db, "
                                     "'12', :s, '1', 'N')"),
                      {{QStringLiteral("db"), QString::number(heads)}, {QStringLiteral("s"), serial}});
    if (recorded > 0) {
        SlaughterBatch first;
        first.date = QStringLiteral("2026-12-14");
        first.serial = serial;
        first.delivered = heads;
        first.heads = recorded;
        first.range = QStringLiteral("1 - %1").arg(recorded);
        QVERIFY(!recordSlaughterBatch(m_node1.handle(), first));
    }
}

void GaleraTest::recordedOnOneNodeReadOnAnother()
{
    addDelivery(QStringLiteral("G-1"), 10, 4);
    SlaughterBatch last;
    last.date = QStringLiteral("2026-12-14");
    last.code = QStringLiteral("12");
    last.serial = QStringLiteral("G-1");
    last.supplier = QStringLiteral("Minta Farm Kft.");
    last.delivered = 10;
    last.heads = 6;
    last.range = QStringLiteral("5 - 10");
    QVERIFY(recordSlaughterBatch(m_node1.handle(), last));

    SqlQuery q = causalRead(m_node3, QStringLiteral("SELECT sorszam, db FROM vagas WHERE sorsz_intra = :s ORDER BY ID"),
                            {{QStringLiteral("s"), QStringLiteral("G-1")}});
    QStringList batches;
    while (q.next())
        batches << q.value(QStringLiteral("sorszam")) + QLatin1Char('|') + q.value(QStringLiteral("db"));
    QCOMPARE(batches, (QStringList{QStringLiteral("1 - 4|4"), QStringLiteral("5 - 10|6")}));
    QCOMPARE(recordedHeads(m_node3.handle(), QStringLiteral("G-1")), 10);
    QCOMPARE(SqlQuery::scalar(m_node3.handle(), QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = 'G-1'"),
                              {}, QStringLiteral("levagott")),
             QStringLiteral("Y"));
}

void GaleraTest::invisibleKeysKeepSelectStar()
{
    SqlQuery::execute(m_node1.handle(),
                      QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('10','Minta Farm Kft.','Kisfalu','Pest')"));
    SqlQuery q = causalRead(m_node3, QStringLiteral("Select * from sajatvagas"));
    QVERIFY(q.next());
    QCOMPARE(q.query().record().count(), 4);
    QCOMPARE(q.value(QStringLiteral("beszallito")), QStringLiteral("Minta Farm Kft."));
    // Every table has a primary key and is InnoDB, as the cluster needs.
    QCOMPARE(SqlQuery::scalar(m_node3.handle(),
                              QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE() "
                                             "AND (t.ENGINE <> 'InnoDB' OR NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS c "
                                             "WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME "
                                             "AND c.CONSTRAINT_TYPE = 'PRIMARY KEY'))"),
                              {}, QStringLiteral("n")),
             QStringLiteral("0"));
}

void GaleraTest::nodeNotServingIsAnOutage()
{
    // The server's refusals that mean "not serving now" read as the line's end.
    const QString outage = serverError(2013, QStringLiteral("x"), StatementKind::Save).message();
    for (int code : {1047, 1053})
        QCOMPARE(serverError(code, QStringLiteral("x"), StatementKind::Save).message(), outage);

    // Node 2 refuses statements as a node without quorum does, with the connection kept.
    Database admin(QStringLiteral("galeraAdmin"));
    admin.open(node(2));
    const auto reject = [&](const char* what) {
        QSqlQuery q(admin.handle());
        QVERIFY2(q.exec(QStringLiteral("SET GLOBAL wsrep_reject_queries = %1").arg(QLatin1String(what))),
                 qPrintable(q.lastError().text()));
    };
    auto accept = qScopeGuard([&] { reject("NONE"); });
    Database ws(QStringLiteral("galeraWs"));
    ws.open(node(2));
    reject("ALL");
    const QString insert =
        QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,'Refused Kft.','Kisfalu','Pest')");
    const std::function<void()> actions[] = {
        [&] { SqlQuery::execute(ws.handle(), insert, {{QStringLiteral("k"), QStringLiteral("31")}}); },
        [&] { SqlQuery::scalar(ws.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM sajatvagas"), {}, QStringLiteral("n")); },
        [&] {
            inTransaction(ws.handle(), [&] {
                lockCounter(ws.handle(), QStringLiteral("refused"));
                SqlQuery::execute(ws.handle(), insert, {{QStringLiteral("k"), QStringLiteral("32")}});
            });
        },
    };
    for (const auto& action : actions) {
        try {
            action();
            QFAIL("a node that is not serving ran a statement");
        } catch (const DbError& e) {
            QCOMPARE(e.serverCode(), 1047);
            QVERIFY2(e.message().startsWith(QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és most nem sikerült "
                                                           "újra kapcsolódni. Az utolsó művelet nem került mentésre")),
                     qPrintable(e.message()));
        }
    }
    reject("NONE");
    // The next action reconnects and runs once.
    SqlQuery::execute(ws.handle(), insert, {{QStringLiteral("k"), QStringLiteral("33")}});
    SqlQuery q = causalRead(m_node3, QStringLiteral("SELECT GROUP_CONCAT(kod ORDER BY kod) AS k FROM sajatvagas "
                                                    "WHERE beszallito = 'Refused Kft.'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("k")), QStringLiteral("33"));
}

void GaleraTest::racingNodesNeverOverRecord()
{
    // VZ_GALERA_ROUNDS raises the count when hunting a rare interleaving under load.
    const int rounds = qEnvironmentVariableIsSet("VZ_GALERA_ROUNDS") ? qEnvironmentVariableIntValue("VZ_GALERA_ROUNDS") : 100;
    int closes = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        const QString serial = QStringLiteral("GR-%1").arg(round);
        addDelivery(serial, 10, 4);
        // Workstation 0 on node 1, workstation 1 on node 2, both pressing "Rögzít" for the
        // remaining 6 heads.
        const DbSettings settings[2] = {node(1), node(2)};
        SlaughterBatch batches[2];
        for (SlaughterBatch& batch : batches) {
            batch.date = QStringLiteral("2026-12-14");
            batch.serial = serial;
            batch.delivered = 10;
            batch.heads = 6;
            batch.range = QStringLiteral("5 - 10");
        }
        const BatchRace race = BatchRace::run(serial, settings, batches, [&](Database& db) {
            // The delivery reached this node before the race (a causal read).
            SqlQuery::execute(db.handle(), QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
            recordedHeads(db.handle(), serial);
            SqlQuery::execute(db.handle(), QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
        });
        QVERIFY2(race.count(BatchRace::Failed) == 0, qPrintable(race.failure[0] + race.failure[1]));
        SqlQuery q = causalRead(m_node3,
                                QStringLiteral("SELECT SUM(db) AS heads, COUNT(*) AS batches FROM vagas WHERE sorsz_intra = :s"),
                                {{QStringLiteral("s"), serial}});
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("heads")), QStringLiteral("10"));
        QCOMPARE(q.value(QStringLiteral("batches")), QStringLiteral("2"));
        QCOMPARE(race.count(BatchRace::Closed), 1);
        QCOMPARE(race.count(BatchRace::Refused), 1);
        QCOMPARE(SqlQuery::scalar(m_node3.handle(),
                                  QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :s"),
                                  {{QStringLiteral("s"), serial}}, QStringLiteral("levagott")),
                 QStringLiteral("Y"));
        closes += 1;
    }
    // How often the cluster turned a race into a conflict that the transaction retried.
    int conflicts = 0;
    for (int n : {1, 2}) {
        Database db(QStringLiteral("status%1").arg(n));
        db.open(node(n));
        for (const char* counter : {"wsrep_local_cert_failures", "wsrep_local_bf_aborts"}) {
            SqlQuery status(db);
            status.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'").arg(QLatin1String(counter)));
            if (status.next())
                conflicts += status.value(QStringLiteral("Value")).toInt();
        }
    }
    qInfo("%d racing rounds over two nodes in %lld ms: %d closes, none twice; %d certification conflicts or "
          "aborts retried",
          rounds, clock.elapsed(), closes, conflicts);
}

QTEST_GUILESS_MAIN(GaleraTest)
#include "tst_galera.moc"
