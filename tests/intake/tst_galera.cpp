#include "BatchRace.h"
#include "TestDb.h"
#include "Watchdog.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "intake/SlaughterBatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The schema and the program on a three-node Galera cluster run from the shipped configuration
// and the accounts of the operator's page (scripts/galera, loopback, HAProxy in front). The
// old system's database comes onto the cluster as the page says: loaded on the first node while
// it is alone, its MyISAM table converted and upgraded before the others join. A delivery and
// its batches recorded through node 1 are read through node 3; two workstations on two nodes
// racing the closing batch never over-record nor close twice; a node that refuses statements
// (1047) reads to the user as an outage. Then a workstation on the balancer lives through the
// operator's bad days: its node killed, two of three nodes killed with its save in flight and
// only one back, a node rebuilt from an empty disk, all three down at once, the host of its
// node gone silent. Through all of it, and through many logins at once, the whole plant logging
// in and a reload of the balancer, the workstations write on one node.
class GaleraTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void oldTableConvertedBeforeTheOthersJoined();
    void recordedOnOneNodeReadOnAnother();
    void invisibleKeysKeepSelectStar();
    void nodeNotServingIsAnOutage();
    void racingNodesNeverOverRecord();
    void nodeKilledUnderTheWorkstation();
    void concurrentLoginsStayOnTheNodeInUse();
    void wholePlantLogsInOnOneNode();
    void reloadKeepsTheNodeInUse();
    void quorumLostWithASaveInFlightAndOneNodeBack();
    void nodeRebuiltByStateTransfer();
    void restartAfterEveryNodeWentDown();
    void balancerStartPassesASilentFirstNode();
    void silentHostRunsNothingLate();

private:
    QString dirFile(const QString& name);
    // scripts/galera puts each node on a host of its own when the test runs as root.
    bool hostsOfTheirOwn() { return QFile::exists(m_dir.filePath(QStringLiteral("net"))); }
    QString galera(const QStringList& args);
    QString status(int n, const QString& variable);
    // The upgrade program over node n, as the administrator runs it; its output lines.
    QStringList upgradeDb(int n, bool* ok);
    // Runs scripts/galera once for each node at the same time: "kill" or "join".
    void galeraOnNodes(const QString& command, const QList<int>& nodes);
    DbSettings node(int n) const;
    DbSettings balancer() const;
    bool balancerServes();
    // Logs in `workstations` workstations through the balancer at the same moment, `rounds`
    // times; each saves one row (supplier `tag`) recording the node it landed on. Returns
    // nodesOfRows(tag); a failed login or save lands in *failures.
    QStringList loginsAtOnce(const QString& tag, int workstations, int rounds, QStringList* failures);
    // Each node holding rows saved under supplier `tag`, with their count ("db2:240").
    QStringList nodesOfRows(const QString& tag);
    // The node a connection is on; by default the workstation's.
    QString workstationNode() { return nodeOf(m_ws); }
    static QString nodeOf(const Database& db);
    // A delivery's batches ("1 - 4|4,5 - 10|6") as node n holds them, read causally.
    QString batchesOn(int n, const QString& serial);
    // A connection of the test's own that reads causally: it sees every commit of the
    // cluster made before the read.
    SqlQuery causalRead(Database& db, const QString& sql, const SqlParams& params = {});
    QString causalScalar(int n, const QString& sql);
    void addDelivery(Database& db, const QString& serial, int heads, int recorded);
    // A batch for the delivery with the serial, as the slaughter window picks it (by its ID).
    static SlaughterBatch batch(Database& db, const QString& serial, int heads, const QString& range);

    QTemporaryDir m_dir;
    QStringList m_ports;
    QStringList m_hosts; // the nodes' addresses: each a host of its own when the test runs as root
    QString m_balancerPort;
    QString m_password;
    Database m_node1{QStringLiteral("galera1")};
    Database m_node3{QStringLiteral("galera3")};
    Database m_ws{QStringLiteral("galeraWs")}; // a workstation on the balancer
};

namespace {
// What the user reads when the database is not serving: nothing was stored.
const QString NotSaved = QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és most nem sikerült újra kapcsolódni. "
                                        "Az utolsó művelet nem került mentésre");
// What the user reads when a read finds the database not serving: nothing was read.
const QString NotRead =
    QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és most nem sikerült újra kapcsolódni, "
                   "ezért az adatok nem olvashatók be, a művelet nem futott le.");
// docs/GALERA.md, "When two nodes are lost": the survivor made the primary component by hand.
const QString PageBootstrap = QStringLiteral("SET GLOBAL wsrep_provider_options = 'pc.bootstrap=YES'");
} // namespace

QString GaleraTest::galera(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VZ_SOURCE_DIR "/scripts/galera"), args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        qFatal("scripts/galera %s failed: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
}

QString GaleraTest::dirFile(const QString& name)
{
    QFile f(m_dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("scripts/galera left no %s", qPrintable(name));
    return QString::fromUtf8(f.readAll().trimmed());
}

QString GaleraTest::status(int n, const QString& variable)
{
    return galera({QStringLiteral("status"), m_dir.path(), QString::number(n), variable});
}

QStringList GaleraTest::upgradeDb(int n, bool* ok)
{
    IniFile ini;
    setDbSection(ini, node(n));
    const QString config = m_dir.filePath(QStringLiteral("config.ini"));
    if (!ini.saveAs(config))
        qFatal("cannot write config.ini");
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/upgrade-db"), {config});
    if (!tool.waitForFinished(120000))
        qFatal("upgrade-db did not finish");
    *ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void GaleraTest::galeraOnNodes(const QString& command, const QList<int>& nodes)
{
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int n : nodes) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(VZ_SOURCE_DIR "/scripts/galera"),
                           {command, m_dir.path(), QString::number(n)});
    }
    for (auto& p : runs)
        if (!p->waitForFinished(300000) || p->exitCode() != 0)
            qFatal("scripts/galera %s failed: %s", qPrintable(command), p->readAllStandardError().constData());
}

DbSettings GaleraTest::balancer() const
{
    DbSettings s = node(1);
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_balancerPort.toInt();
    return s;
}

bool GaleraTest::balancerServes()
{
    Database probe(QStringLiteral("galeraProbe"));
    try {
        probe.open(balancer());
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QStringList GaleraTest::loginsAtOnce(const QString& tag, int workstations, int rounds, QStringList* failures)
{
    for (int round = 0; round < rounds; ++round) {
        std::atomic<int> ready{0};
        std::vector<QString> failed(workstations);
        auto workstation = [&](int which) {
            ++ready;
            while (ready.load() < workstations)
                std::this_thread::yield();
            Database db(QStringLiteral("login_%1_%2").arg(round).arg(which));
            try {
                db.open(balancer());
                SqlQuery::execute(db.handle(),
                                  QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) "
                                                 "values(:k, :b, @@wsrep_node_name, 'Pest')"),
                                  {{QStringLiteral("k"), QStringLiteral("%1-%2").arg(round).arg(which)},
                                   {QStringLiteral("b"), tag}});
            } catch (const DbError& e) {
                failed[which] = e.message();
            }
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < workstations; ++i)
            threads.emplace_back(workstation, i);
        for (auto& t : threads)
            t.join();
        for (const QString& f : failed)
            if (!f.isEmpty())
                *failures << f;
    }
    return nodesOfRows(tag);
}

QStringList GaleraTest::nodesOfRows(const QString& tag)
{
    // Through the balancer: whichever node serves holds every row.
    Database db(QStringLiteral("galeraRows"));
    db.open(balancer());
    SqlQuery q =
        causalRead(db,
                   QStringLiteral("SELECT helyseg, COUNT(*) AS n FROM sajatvagas WHERE beszallito = :b "
                                  "GROUP BY helyseg ORDER BY helyseg"),
                   {{QStringLiteral("b"), tag}});
    QStringList nodes;
    while (q.next())
        nodes << q.value(QStringLiteral("helyseg")) + QLatin1Char(':') + q.value(QStringLiteral("n"));
    return nodes;
}

QString GaleraTest::nodeOf(const Database& db)
{
    return SqlQuery::scalar(db.handle(), QStringLiteral("SELECT @@wsrep_node_name AS n"), {}, QStringLiteral("n"));
}

QString GaleraTest::batchesOn(int n, const QString& serial)
{
    Database db(QStringLiteral("galeraRead%1").arg(n));
    db.open(node(n));
    SqlQuery q = causalRead(db,
                            QStringLiteral("SELECT GROUP_CONCAT(CONCAT(sorszam, '|', db) ORDER BY ID) AS b FROM vagas "
                                           "WHERE sorsz_intra = :s"),
                            {{QStringLiteral("s"), serial}});
    q.next();
    return q.value(QStringLiteral("b"));
}

QString GaleraTest::causalScalar(int n, const QString& sql)
{
    Database db(QStringLiteral("galeraScalar%1").arg(n));
    db.open(node(n));
    SqlQuery q = causalRead(db, sql);
    q.next();
    return q.query().value(0).toString();
}

DbSettings GaleraTest::node(int n) const
{
    DbSettings s;
    s.host = m_hosts.at(n - 1);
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
    // Node 1 founds the cluster alone, with the accounts and the database of the page.
    m_ports = galera({QStringLiteral("found"), m_dir.path(), QStringLiteral("vz_galera")}).split(QLatin1Char(' '));
    QCOMPARE(m_ports.size(), 3);
    m_hosts = dirFile(QStringLiteral("hosts")).split(QLatin1Char(' '));
    QCOMPARE(m_hosts.size(), 3);
    m_password = dirFile(QStringLiteral("password"));
    // The old system's database loaded there: one table still as the old system made it, keyless
    // and MyISAM, whose rows a cluster would not copy to the other nodes.
    galera({QStringLiteral("load"), m_dir.path(), QStringLiteral("vz_galera")});
    galera({QStringLiteral("sql"), m_dir.path(), QStringLiteral("1"),
            QStringLiteral("USE vz_galera; DROP TABLE bervagas; "
                           "CREATE TABLE bervagas (kod VARCHAR(40) NOT NULL DEFAULT '', beszallito VARCHAR(255) NOT NULL "
                           "DEFAULT '', helyseg VARCHAR(255) NOT NULL DEFAULT '', megye VARCHAR(100) NOT NULL DEFAULT '') "
                           "ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci; "
                           "INSERT INTO bervagas VALUES ('1','Bér Kft.','Kisfalu','Pest'), ('2','Bér Bt.','Nagyfalu','Fejér'), "
                           "('3','Bérvágó Zrt.','Kisfalu','Pest')")});
    // The page's way onto the cluster: the upgrade names the table's engine and the statement
    // that converts it, and changes nothing of it; the administrator runs that statement; the
    // upgrade runs again until it changes nothing.
    bool ok = true;
    const QStringList refused = upgradeDb(1, &ok);
    QVERIFY(!ok);
    const QStringList engineLine = refused.filter(QStringLiteral("bervagas")).filter(QStringLiteral("MyISAM"));
    QVERIFY2(engineLine.size() == 1, qPrintable(refused.join(QLatin1Char('\n'))));
    static const QRegularExpression convert(QStringLiteral("ALTER TABLE \\S+ ENGINE=InnoDB"));
    const QRegularExpressionMatch statement = convert.match(engineLine.first());
    QVERIFY2(statement.hasMatch(), qPrintable(engineLine.first()));
    galera({QStringLiteral("sql"), m_dir.path(), QStringLiteral("1"),
            QStringLiteral("USE vz_galera; ") + statement.captured()});
    const QStringList converted = upgradeDb(1, &ok);
    QVERIFY2(ok, qPrintable(converted.join(QLatin1Char('\n'))));
    const QStringList again = upgradeDb(1, &ok);
    QVERIFY2(ok && !again.filter(QStringLiteral("Semmi sem változott")).isEmpty(), qPrintable(again.join(QLatin1Char('\n'))));
    // Only then the others join, copying node 1 whole.
    galera({QStringLiteral("grow"), m_dir.path()});
    qInfo("three nodes synced in %lld ms", clock.elapsed());
    m_balancerPort = dirFile(QStringLiteral("balancer"));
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
    m_ws.close();
    QElapsedTimer clock;
    clock.start();
    galera({QStringLiteral("stop"), m_dir.path()});
    qInfo("stopped in %lld ms", clock.elapsed());
}

SlaughterBatch GaleraTest::batch(Database& db, const QString& serial, int heads, const QString& range)
{
    SlaughterBatch b;
    b.deliveryId =
        SqlQuery::scalar(db.handle(), QStringLiteral("SELECT ID FROM beszallitasok WHERE sorsz_intra = :s"),
                         {{QStringLiteral("s"), serial}}, QStringLiteral("ID"));
    b.date = QStringLiteral("2026-12-14");
    b.heads = heads;
    b.range = range;
    return b;
}

void GaleraTest::addDelivery(Database& db, const QString& serial, int heads, int recorded)
{
    SqlQuery::execute(db.handle(),
                      QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, kod, sorsz_intra, "
                                     "szallas, levagott) VALUES ('2026-12-14', 7, 'Minta Farm Kft.', 'Kisfalu', :db, "
                                     "'12', :s, '1', 'N')"),
                      {{QStringLiteral("db"), QString::number(heads)}, {QStringLiteral("s"), serial}});
    if (recorded > 0)
        QCOMPARE(recordSlaughterBatch(db.handle(),
                                      batch(db, serial, recorded, QStringLiteral("1 - %1").arg(recorded))),
                 recorded == heads);
}

void GaleraTest::oldTableConvertedBeforeTheOthersJoined()
{
    for (int n : {1, 2, 3}) {
        QCOMPARE(causalScalar(n, QStringLiteral("SELECT GROUP_CONCAT(kod ORDER BY kod) FROM bervagas")), QStringLiteral("1,2,3"));
        QCOMPARE(causalScalar(n, QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                                "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'bervagas'")),
                 QStringLiteral("InnoDB"));
    }
    // And what is written there now reaches every node.
    SqlQuery::execute(m_node1.handle(),
                      QStringLiteral("Insert into bervagas(kod,beszallito,helyseg,megye) values('4','Új Bér Kft.','Kisfalu','Pest')"));
    QCOMPARE(causalScalar(3, QStringLiteral("SELECT GROUP_CONCAT(kod ORDER BY kod) FROM bervagas")), QStringLiteral("1,2,3,4"));
}

void GaleraTest::recordedOnOneNodeReadOnAnother()
{
    addDelivery(m_node1, QStringLiteral("G-1"), 10, 4);
    QVERIFY(recordSlaughterBatch(m_node1.handle(),
                                 batch(m_node1, QStringLiteral("G-1"), 6, QStringLiteral("5 - 10"))));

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
    // The server's refusals that mean "not serving now" read as the line's end, each with its
    // own cause and number.
    const QString outage = serverError(2013, QStringLiteral("x"), StatementKind::Save).message();
    const QString lead = outage.left(outage.lastIndexOf(QLatin1String(" (")));
    for (int code : {1047, 1053, 1180}) {
        const QString message = serverError(code, QStringLiteral("x"), StatementKind::Save).message();
        QVERIFY2(message.startsWith(lead + QLatin1String(" (")) &&
                     message.endsWith(QStringLiteral(" – hibakód: %1)").arg(code)),
                 qPrintable(message));
    }

    // Node 2 refuses statements as a node without quorum does, with the connection kept.
    const auto reject = [&](const char* what) {
        galera({QStringLiteral("sql"), m_dir.path(), QStringLiteral("2"),
                QStringLiteral("SET GLOBAL wsrep_reject_queries = %1").arg(QLatin1String(what))});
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
            // A refused read says nothing was read, never that something was not saved.
            const bool read = &action == &actions[1];
            QVERIFY2(e.message().startsWith(read ? NotRead : NotSaved), qPrintable(e.message()));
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
        addDelivery(m_node1, serial, 10, 4);
        // Workstation 0 on node 1, workstation 1 on node 2, both pressing "Rögzít" for the
        // remaining 6 heads.
        const DbSettings settings[2] = {node(1), node(2)};
        const SlaughterBatch rest = batch(m_node1, serial, 6, QStringLiteral("5 - 10"));
        const SlaughterBatch batches[2] = {rest, rest};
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

void GaleraTest::nodeKilledUnderTheWorkstation()
{
    m_ws.open(balancer());
    QCOMPARE(workstationNode(), QStringLiteral("db1"));
    addDelivery(m_ws, QStringLiteral("F-1"), 10, 4);
    const SlaughterBatch rest = batch(m_ws, QStringLiteral("F-1"), 6, QStringLiteral("5 - 10"));
    galera({QStringLiteral("kill"), m_dir.path(), QStringLiteral("1")});
    // The next action finds its line cut before anything ran: it reconnects through the
    // balancer and runs once, on a node that serves, once the others have given the dead
    // node up (the page's "about 5 to 8 s").
    QElapsedTimer clock;
    clock.start();
    QVERIFY(recordSlaughterBatch(m_ws.handle(), rest));
    qInfo("the first save after the crash of the workstation's node took %lld ms", clock.elapsed());
    QCOMPARE(workstationNode(), QStringLiteral("db2"));
    QCOMPARE(batchesOn(3, QStringLiteral("F-1")), QStringLiteral("1 - 4|4,5 - 10|6"));
    // Node 1 comes back and catches up on what it missed.
    galera({QStringLiteral("join"), m_dir.path(), QStringLiteral("1")});
    QCOMPARE(batchesOn(1, QStringLiteral("F-1")), QStringLiteral("1 - 4|4,5 - 10|6"));
    // The balancer takes it back, yet every workstation stays on one node: a new one too.
    QTRY_COMPARE_WITH_TIMEOUT(galera({QStringLiteral("balancer"), m_dir.path(), QStringLiteral("1")}), QStringLiteral("UP"),
                              30000);
    Database another(QStringLiteral("galeraWs2"));
    another.open(balancer());
    QCOMPARE(nodeOf(another), QStringLiteral("db2"));
    QCOMPARE(workstationNode(), QStringLiteral("db2"));
}

void GaleraTest::concurrentLoginsStayOnTheNodeInUse()
{
    // Node 2 is in use since node 1 died; node 1 is back and up, and first in the balancer's
    // list: a login the table let slip would land there.
    QCOMPARE(workstationNode(), QStringLiteral("db2"));
    QCOMPARE(galera({QStringLiteral("balancer"), m_dir.path(), QStringLiteral("1")}), QStringLiteral("UP"));
    const int workstations = 24;
    const int rounds = 10;
    QStringList failures;
    const QStringList nodes = loginsAtOnce(QStringLiteral("Login Kft."), workstations, rounds, &failures);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY2(nodes == QStringList{QStringLiteral("db2:%1").arg(workstations * rounds)},
             qPrintable(nodes.join(QLatin1Char(' '))));
}

void GaleraTest::wholePlantLogsInOnOneNode()
{
    // Every workstation of the plant logs in at the same moment and stays logged in: the node
    // in use takes them all, none refused for too many connections (1040). A login that meets
    // another failure on a loaded machine (its 3 s connect time-out) is tried again, as the
    // user would.
    constexpr int workstations = 320;
    const QString inUse = workstationNode();
    std::atomic<int> ready{0};
    std::atomic<int> done{0};
    std::atomic<int> retried{0};
    std::atomic<bool> logOut{false};
    std::vector<QString> refused(workstations);
    std::vector<QString> landed(workstations);
    auto workstation = [&](int which) {
        Database db(QStringLiteral("plant_%1").arg(which));
        ++ready;
        while (ready.load() < workstations)
            std::this_thread::yield();
        for (int attempt = 0; attempt < 3 && landed[which].isEmpty() && refused[which].isEmpty(); ++attempt) {
            try {
                db.open(balancer());
                landed[which] = nodeOf(db);
            } catch (const DbError& e) {
                if (e.serverCode() == 1040)
                    refused[which] = e.message();
                else
                    ++retried;
            }
        }
        ++done;
        while (!logOut)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    std::vector<std::thread> threads;
    auto joinAll = qScopeGuard([&] {
        logOut = true;
        for (auto& t : threads)
            t.join();
    });
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back(workstation, i);
    QTRY_COMPARE_WITH_TIMEOUT(done.load(), workstations, 120000);
    const int n = inUse.mid(2).toInt();
    const int connected = status(n, QStringLiteral("Threads_connected")).toInt();
    QStringList failures;
    QMap<QString, int> nodes;
    for (int i = 0; i < workstations; ++i) {
        if (!refused[i].isEmpty())
            failures << refused[i];
        else
            ++nodes[landed[i]];
    }
    qInfo("%d workstations logged in at once: %d connections on %s, %d logins tried again", workstations, connected,
          qPrintable(inUse), retried.load());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(nodes.value(inUse), workstations);
    QVERIFY(connected >= workstations);
}

void GaleraTest::reloadKeepsTheNodeInUse()
{
    // Workstations writing all along, some on the connection they logged in with, some
    // logging in anew for every row, while the balancer is reloaded as systemctl reload does.
    // The old process ends its connections (hard-stop-after); the workstations on them
    // reconnect to the new one.
    const QString inUse = workstationNode();
    const QString tag = QStringLiteral("Reload Kft.");
    const QString insert = QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) "
                                          "values(:k, :b, @@wsrep_node_name, 'Pest')");
    constexpr int staying = 8;
    constexpr int returning = 8;
    std::atomic<bool> reloaded{false};
    std::atomic<bool> stop{false};
    std::atomic<int> rows[staying + returning] = {};
    std::atomic<int> rowsAfterReconnect[staying] = {};
    std::atomic<int> errors{0};
    auto save = [&](Database& db, int which, int row) {
        SqlQuery::execute(db.handle(), insert,
                          {{QStringLiteral("k"), QStringLiteral("R%1-%2").arg(which).arg(row)},
                           {QStringLiteral("b"), tag}});
        ++rows[which];
    };
    auto stayingWorkstation = [&](int which) {
        Database db(QStringLiteral("reloadStay%1").arg(which));
        QString connection;
        bool reconnected = false;
        for (int row = 0; !stop; ++row) {
            try {
                if (!db.isOpen())
                    db.open(balancer());
                const QString now = SqlQuery::scalar(
                    db.handle(), QStringLiteral("SELECT CONNECTION_ID() AS c"), {}, QStringLiteral("c"));
                if (!connection.isEmpty() && now != connection && reloaded)
                    reconnected = true;
                connection = now;
                save(db, which, row);
                if (reconnected)
                    ++rowsAfterReconnect[which];
            } catch (const DbError&) {
                ++errors;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    auto returningWorkstation = [&](int which) {
        for (int row = 0; !stop; ++row) {
            Database db(QStringLiteral("reloadLogin%1").arg(which));
            try {
                db.open(balancer());
                save(db, which, row);
            } catch (const DbError&) {
                ++errors;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    std::vector<std::thread> threads;
    auto joinAll = qScopeGuard([&] {
        stop = true;
        for (auto& t : threads)
            t.join();
    });
    for (int i = 0; i < staying; ++i)
        threads.emplace_back(stayingWorkstation, i);
    for (int i = staying; i < staying + returning; ++i)
        threads.emplace_back(returningWorkstation, i);
    const auto allWrote = [&](std::atomic<int>* counts, int n, int atLeast) {
        for (int i = 0; i < n; ++i)
            if (counts[i] < atLeast)
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allWrote(rows, staying + returning, 3), 60000);
    reloaded = true;
    galera({QStringLiteral("reload"), m_dir.path()});
    QTRY_VERIFY_WITH_TIMEOUT(allWrote(rowsAfterReconnect, staying, 3), 120000);
    stop = true;
    for (auto& t : threads)
        t.join();
    threads.clear();
    const QStringList nodes = nodesOfRows(tag);
    qInfo("rows written through a reload: %s; %d saves failed (a connection cut mid-save)",
          qPrintable(nodes.join(QLatin1Char(' '))), errors.load());
    QVERIFY2(nodes.size() == 1 && nodes.first().startsWith(inUse + QLatin1Char(':')),
             qPrintable(nodes.join(QLatin1Char(' '))));
    // The new process took over the table: a new workstation lands on the same node.
    Database another(QStringLiteral("galeraAfterReload"));
    another.open(balancer());
    QCOMPARE(nodeOf(another), inUse);
}

void GaleraTest::quorumLostWithASaveInFlightAndOneNodeBack()
{
    // The workstation's node survives the other two; one of three is no majority, and it
    // stops serving.
    const int survivor = workstationNode().mid(2).toInt();
    QVERIFY(survivor >= 1 && survivor <= 3);
    QList<int> others{1, 2, 3};
    others.removeOne(survivor);
    addDelivery(m_ws, QStringLiteral("F-2"), 8, 0);
    const SlaughterBatch whole = batch(m_ws, QStringLiteral("F-2"), 8, QStringLiteral("1 - 8"));

    // The two die while a save waits for its commit: the survivor holds it until it finds
    // itself alone, then rolls it back (1180); the user reads the outage, nothing saved.
    const QString inFlight = QStringLiteral("SELECT COUNT(*) FROM sajatvagas WHERE beszallito = 'In Flight Kft.'");
    bool killed = false;
    QElapsedTimer held;
    try {
        inTransaction(m_ws.handle(), [&] {
            lockCounter(m_ws.handle(), QStringLiteral("inflight"));
            SqlQuery::execute(m_ws.handle(), QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) "
                                                            "values('41','In Flight Kft.','Kisfalu','Pest')"));
            if (!killed) {
                killed = true;
                galeraOnNodes(QStringLiteral("kill"), others);
                held.start();
            }
        });
        QFAIL("a save was reported stored without quorum");
    } catch (const DbError& e) {
        QCOMPARE(e.serverCode(), 1180);
        QVERIFY2(e.message().startsWith(NotSaved), qPrintable(e.message()));
    }
    qInfo("the commit in flight was refused %lld ms after the other two died", held.elapsed());
    QCOMPARE(status(survivor, QStringLiteral("wsrep_ready")), QStringLiteral("OFF"));

    // A workstation naming the survivor itself logs in, and the node refuses the statement.
    Database direct(QStringLiteral("galeraDirect"));
    direct.open(node(survivor));
    try {
        recordSlaughterBatch(direct.handle(), whole);
        QFAIL("a node without quorum stored a batch");
    } catch (const DbError& e) {
        QCOMPARE(e.serverCode(), 1047);
        QVERIFY2(e.message().startsWith(NotSaved), qPrintable(e.message()));
    }
    // The workstation on the balancer reads the same, whether the node's refusal or the balancer
    // with no node to offer answers first.
    try {
        recordSlaughterBatch(m_ws.handle(), whole);
        QFAIL("a batch was stored without quorum");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(NotSaved), qPrintable(e.message()));
    }

    // Only one of the two comes back. Two of the last three members are no majority of them:
    // the two meet and neither serves.
    const int back = others.first();
    const int away = others.last();
    galera({QStringLiteral("launch"), m_dir.path(), QString::number(back)});
    QTRY_COMPARE_WITH_TIMEOUT(status(survivor, QStringLiteral("wsrep_cluster_size")), QStringLiteral("2"), 60000);
    QCOMPARE(status(survivor, QStringLiteral("wsrep_cluster_status")), QStringLiteral("non-Primary"));
    QCOMPARE(status(survivor, QStringLiteral("wsrep_ready")), QStringLiteral("OFF"));
    // The node that came back takes no login until the cluster is primary again (the page's
    // ERROR 2002 there): the bootstrap runs on the survivor.
    Database backDirect(QStringLiteral("galeraBack"));
    try {
        backDirect.open(node(back));
        QFAIL("a node waiting for a primary component took a login");
    } catch (const DbError&) {
    }
    // The page's command on the survivor makes the two the cluster.
    QElapsedTimer sinceBootstrap;
    sinceBootstrap.start();
    galera({QStringLiteral("sql"), m_dir.path(), QString::number(survivor), PageBootstrap});
    QTRY_COMPARE_WITH_TIMEOUT(status(survivor, QStringLiteral("wsrep_cluster_status")), QStringLiteral("Primary"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(balancerServes(), 60000);
    QVERIFY(recordSlaughterBatch(m_ws.handle(), whole));
    qInfo("a save through the balancer went through %lld ms after the page's bootstrap command",
          sinceBootstrap.elapsed());
    // Every node was down in the balancer; whichever it took first, every workstation is on it.
    QStringList failures;
    const QStringList nodes = loginsAtOnce(QStringLiteral("Bootstrap Kft."), 16, 2, &failures);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY2(nodes == QStringList{workstationNode() + QStringLiteral(":32")},
             qPrintable(nodes.join(QLatin1Char(' '))));
    QTRY_COMPARE_WITH_TIMEOUT(status(back, QStringLiteral("wsrep_local_state_comment")), QStringLiteral("Synced"), 120000);
    // The third comes back later and joins by itself.
    galera({QStringLiteral("join"), m_dir.path(), QString::number(away)});
    for (int n : {1, 2, 3}) {
        QCOMPARE(batchesOn(n, QStringLiteral("F-2")), QStringLiteral("1 - 8|8"));
        QCOMPARE(causalScalar(n, inFlight), QStringLiteral("0"));
    }
}

void GaleraTest::nodeRebuiltByStateTransfer()
{
    // Node 3's disk is replaced while the plant goes on working.
    galera({QStringLiteral("kill"), m_dir.path(), QStringLiteral("3")});
    galera({QStringLiteral("wipe"), m_dir.path(), QStringLiteral("3")});
    addDelivery(m_ws, QStringLiteral("F-3"), 5, 5);
    galera({QStringLiteral("join"), m_dir.path(), QStringLiteral("3")});
    QCOMPARE(batchesOn(3, QStringLiteral("F-3")), QStringLiteral("1 - 5|5"));
    QCOMPARE(batchesOn(3, QStringLiteral("F-1")), QStringLiteral("1 - 4|4,5 - 10|6"));
    Database db(QStringLiteral("galeraSst"));
    db.open(node(3));
    QCOMPARE(SqlQuery::scalar(db.handle(), QStringLiteral("SELECT @@wsrep_sst_method AS m"), {}, QStringLiteral("m")),
             QStringLiteral("mariabackup"));
}

void GaleraTest::restartAfterEveryNodeWentDown()
{
    // A power cut, and the three services start again together: the last primary component
    // returns whole and forms the cluster by itself. The page's first step is to look.
    addDelivery(m_ws, QStringLiteral("F-6"), 4, 4);
    galeraOnNodes(QStringLiteral("kill"), {1, 2, 3});
    QElapsedTimer clock;
    clock.start();
    galeraOnNodes(QStringLiteral("launch"), {1, 2, 3});
    for (int n : {1, 2, 3}) {
        QTRY_COMPARE_WITH_TIMEOUT(status(n, QStringLiteral("wsrep_local_state_comment")), QStringLiteral("Synced"), 120000);
        QCOMPARE(status(n, QStringLiteral("wsrep_cluster_status")), QStringLiteral("Primary"));
        QCOMPARE(status(n, QStringLiteral("wsrep_cluster_size")), QStringLiteral("3"));
    }
    const qint64 synced = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(balancerServes(), 60000);
    qInfo("three nodes killed and started together were Primary and Synced in %lld ms, a login through the balancer "
          "reached one in %lld ms",
          synced, clock.elapsed());
    QCOMPARE(batchesOn(2, QStringLiteral("F-6")), QStringLiteral("1 - 4|4"));

    addDelivery(m_ws, QStringLiteral("F-4"), 3, 3);
    galeraOnNodes(QStringLiteral("kill"), {1, 2, 3});
    // When they do not come back by themselves: the most advanced node (galera_recovery) founds the cluster again,
    // once allowed in its grastate.dat; the others join it.
    int first = 0;
    qint64 highest = -2;
    for (int n : {1, 2, 3}) {
        const qint64 seqno = galera({QStringLiteral("recover"), m_dir.path(), QString::number(n)}).toLongLong();
        if (seqno > highest) {
            highest = seqno;
            first = n;
        }
    }
    QVERIFY(highest > 0);
    galera({QStringLiteral("bootstrap"), m_dir.path(), QString::number(first)});
    // One after the other, as the page starts them.
    for (int n : {1, 2, 3})
        if (n != first)
            galera({QStringLiteral("join"), m_dir.path(), QString::number(n)});
    QTRY_VERIFY_WITH_TIMEOUT(balancerServes(), 60000);
    addDelivery(m_ws, QStringLiteral("F-5"), 2, 2);
    for (int n : {1, 2, 3}) {
        QCOMPARE(batchesOn(n, QStringLiteral("F-4")), QStringLiteral("1 - 3|3"));
        QCOMPARE(batchesOn(n, QStringLiteral("F-5")), QStringLiteral("1 - 2|2"));
    }
}

void GaleraTest::balancerStartPassesASilentFirstNode()
{
    if (!hostsOfTheirOwn())
        QSKIP("a silent host needs the nodes on hosts of their own, which scripts/galera makes as root");
    // The balancer starts (a boot, systemctl restart haproxy) while the host of the first node
    // in its list answers nothing. The first logins wait for the table and then go to the first
    // node that is up: the first check has taken the silent one out by then, and no login is
    // sent there to be cut when it is.
    galera({QStringLiteral("silence"), m_dir.path(), QStringLiteral("1")});
    auto answer = qScopeGuard([&] { galera({QStringLiteral("unsilence"), m_dir.path(), QStringLiteral("1")}); });
    galera({QStringLiteral("restart"), m_dir.path()});
    // Logins only: a save would wait for the others to give the silent node up.
    constexpr int workstations = 8;
    std::atomic<int> ready{0};
    std::vector<QString> landed(workstations);
    auto workstation = [&](int which) {
        ++ready;
        while (ready.load() < workstations)
            std::this_thread::yield();
        Database db(QStringLiteral("startLogin%1").arg(which));
        try {
            db.open(balancer());
            landed[which] = nodeOf(db);
        } catch (const DbError& e) {
            landed[which] = e.message();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back(workstation, i);
    for (auto& t : threads)
        t.join();
    for (const QString& node : landed)
        QCOMPARE(node, QStringLiteral("db2"));
    // The host answers again once the others have given the node up, as after any longer
    // silence; it rejoins by itself.
    QTRY_COMPARE_WITH_TIMEOUT(status(2, QStringLiteral("wsrep_cluster_size")), QStringLiteral("2"), 60000);
    answer.dismiss();
    galera({QStringLiteral("unsilence"), m_dir.path(), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(status(1, QStringLiteral("wsrep_local_state_comment")), QStringLiteral("Synced"), 120000);
}

void GaleraTest::silentHostRunsNothingLate()
{
    if (!hostsOfTheirOwn())
        QSKIP("a silent host needs the nodes on hosts of their own, which scripts/galera makes as root");
    // A workstation on the node in use, and a value it is about to save over.
    Database ws(QStringLiteral("galeraSilent"));
    ws.open(balancer());
    const QString inUse = nodeOf(ws);
    const int n = inUse.mid(2).toInt();
    const QString insert =
        QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('51','Silent Kft.','Kisfalu','100')");
    SqlQuery::execute(ws.handle(), insert);
    const QString save = QStringLiteral("UPDATE sajatvagas SET megye = :m WHERE beszallito = 'Silent Kft.'");
    const QString value = QStringLiteral("SELECT megye FROM sajatvagas WHERE beszallito = 'Silent Kft.'");

    // The node's host goes silent just before the save leaves the workstation. It goes as one
    // request here, so that the statement itself is what the balancer passes on into the
    // silence (a prepared save's execution is one request too, after the round trips that
    // prepare it). The workstation gives up after 3 s, before the balancer's checks have taken
    // the node out; the program's 7 s may end first too when a check is slow.
    Database inFlight(QStringLiteral("galeraInFlight"));
    inFlight.open(balancer(), 3);
    QCOMPARE(nodeOf(inFlight), inUse);
    QSqlQuery stuck(inFlight.handle());
    galera({QStringLiteral("silence"), m_dir.path(), QString::number(n)});
    QElapsedTimer silent;
    silent.start();
    auto answer = qScopeGuard([&] { galera({QStringLiteral("unsilence"), m_dir.path(), QString::number(n)}); });
    QVERIFY(!stuck.exec(QStringLiteral("UPDATE sajatvagas SET megye = '311' WHERE beszallito = 'Silent Kft.'")));
    // A line lost during the statement: the program reports the save's outcome as unknown.
    QCOMPARE(stuck.lastError().nativeErrorCode(), QStringLiteral("2013"));
    const qint64 gaveUp = silent.elapsed();
    inFlight.close();

    // The user looks at the list and saves a newer value, which the balancer sends to another
    // node once its checks have taken the silent one out.
    QTRY_COMPARE_WITH_TIMEOUT(galera({QStringLiteral("balancer"), m_dir.path(), QString::number(n)}),
                              QStringLiteral("DOWN"), 30000);
    const qint64 takenOut = silent.elapsed();
    SqlQuery::execute(ws.handle(), save, {{QStringLiteral("m"), QStringLiteral("412")}});
    QVERIFY(nodeOf(ws) != inUse);
    qInfo("the save in flight ended %lld ms after the silence began, the balancer took the node out after %lld ms",
          gaveUp, takenOut);

    // The host answers again half a minute after it went silent, and rejoins. What TCP still
    // held for it would arrive within the next minute and a half: the newer value stands.
    QTest::qWait(int(qMax<qint64>(0, 30000 - silent.elapsed())));
    answer.dismiss();
    galera({QStringLiteral("unsilence"), m_dir.path(), QString::number(n)});
    QElapsedTimer answering;
    answering.start();
    QTRY_COMPARE_WITH_TIMEOUT(status(n, QStringLiteral("wsrep_local_state_comment")), QStringLiteral("Synced"), 120000);
    QTest::qWait(int(qMax<qint64>(0, 90000 - answering.elapsed())));
    for (int node : {1, 2, 3})
        QCOMPARE(causalScalar(node, value), QStringLiteral("412"));
}

QTEST_GUILESS_MAIN(GaleraTest)
#include "tst_galera.moc"
