#include "ProgramFixture.h"
#include "TestApp.h"
#include "core/AppError.h"
#include "core/SchemaCheck.h"
#include "core/SchemaUpgrade.h"
#include "intake/SlaughterBatch.h"
#include "intake/SlaughterPosting.h"
#include "casings/CasingSerialWindow.h"
#include "shell/StartUp.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

// The plant's existing database, in the old system's shapes, brought up to the schema: nothing
// lost, nothing changed twice, what cannot be reconciled refused by table, an interrupted run
// finished by the next one, and the program works on the result.
class UpgradeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upgradedTwiceEqualsTheSchemaAndKeepsEveryRow();
    void refusesWhatItCannotReconcile_data();
    void refusesWhatItCannotReconcile();
    void interruptedRunIsFinishedByTheNext();
    void unusableConfigChangesNothing();
    void startUpNamesWhatIsMissing();
    void programWorksOnTheUpgradedDatabase();
};

namespace {
using Columns = QMap<QString, QStringList>;

void makeOld(TestDb& db)
{
    SqlQuery q(db.handle());
    q.exec(QStringLiteral("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"));
    QStringList tables;
    while (q.next())
        tables << q.value(QStringLiteral("t"));
    for (const QString& t : tables)
        db.exec(QStringLiteral("DROP TABLE `%1`").arg(t));
    db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/shell/data/old_schema.sql"));
    db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/shell/data/old_rows.sql"));
}

QStringList rows(TestDb& db, const QString& sql)
{
    SqlQuery q(db.handle());
    q.exec(sql, {{QStringLiteral("s"), db.name()}});
    QStringList lines;
    const int n = q.query().record().count();
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < n; ++i)
            fields << (q.query().value(i).isNull() ? QStringLiteral("NULL") : q.query().value(i).toString());
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

// Tables, columns, keys and indexes as information_schema describes them.
QStringList shape(TestDb& db)
{
    return rows(db, QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = :s ORDER BY TABLE_NAME")) +
           rows(db, QStringLiteral("SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                                   "COLUMN_DEFAULT, EXTRA, COLLATION_NAME, COLUMN_KEY FROM information_schema.COLUMNS "
                                   "WHERE TABLE_SCHEMA = :s ORDER BY TABLE_NAME, ORDINAL_POSITION")) +
           rows(db, QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME, SUB_PART "
                                   "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = :s "
                                   "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"));
}

Columns columnsOf(TestDb& db)
{
    Columns columns;
    for (const QString& line : rows(db, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS "
                                                       "WHERE TABLE_SCHEMA = :s ORDER BY TABLE_NAME, ORDINAL_POSITION")))
        columns[line.section(QLatin1Char('|'), 0, 0)] << line.section(QLatin1Char('|'), 1);
    return columns;
}

// Per table: the row count and a SHA-256 over every row's original columns (each value quoted,
// so trailing blanks and empty texts count), rows in the order of their text.
QMap<QString, QString> checksums(TestDb& db, const Columns& columns)
{
    QMap<QString, QString> sums;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QStringList quoted;
        for (const QString& c : it.value())
            quoted << QStringLiteral("QUOTE(`%1`)").arg(c);
        const QStringList lines =
            rows(db, QStringLiteral("SELECT CONCAT_WS(0x1f, %1) AS r FROM `%2` ORDER BY r").arg(quoted.join(QLatin1Char(',')), it.key()));
        sums[it.key()] = QStringLiteral("%1 rows %2")
                             .arg(lines.size())
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(lines.join(QLatin1Char('\x1e')).toUtf8(), QCryptographicHash::Sha256)
                                     .toHex()));
    }
    return sums;
}

struct Run {
    bool ok = false;
    QStringList lines;
};

Run upgrade(TestDb& db)
{
    Run run;
    SchemaUpgrade u(db.handle(), SchemaScript::expected(), [&run](const QString& line) { run.lines << line; });
    run.ok = u.run();
    return run;
}

QString toolPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/upgrade-db");
}

// The upgrade program over a config.ini naming the test database, started; the caller waits.
void startTool(QProcess& tool, const QTemporaryDir& dir, TestDb& db)
{
    const DbSettings s = db.settings();
    IniFile ini;
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), s.host);
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_port"), QString::number(s.port));
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_db"), s.database);
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_user"), s.user);
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_password"), s.password);
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    if (!ini.saveAs(config))
        qFatal("cannot write config.ini");
    tool.start(toolPath(), {config});
    if (!tool.waitForStarted())
        qFatal("upgrade-db did not start");
}

Run runTool(TestDb& db)
{
    QTemporaryDir dir;
    QProcess tool;
    startTool(tool, dir, db);
    tool.waitForFinished(120000);
    Run run;
    run.ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    run.lines = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A database in the old shapes beside one made from the schema, with the old rows' checksums.
struct OldDatabase {
    OldDatabase()
    {
        makeOld(db);
        original = columnsOf(db);
        before = checksums(db, original);
    }
    TestDb reference;
    TestDb db;
    Columns original;
    QMap<QString, QString> before;
};

QString createOf(TestDb& db, const QString& table)
{
    SqlQuery q(db.handle());
    q.exec(QStringLiteral("SHOW CREATE TABLE `%1`").arg(table));
    q.next();
    return q.query().value(1).toString();
}
} // namespace

void UpgradeTest::upgradedTwiceEqualsTheSchemaAndKeepsEveryRow()
{
    OldDatabase old;
    TestDb& db = old.db;

    const Run first = runTool(db);
    QVERIFY2(first.ok, qPrintable(first.lines.join(QLatin1Char('\n'))));
    QVERIFY(first.lines.contains(QStringLiteral("szamlalo: a tábla létrehozva")));
    QVERIFY(first.lines.contains(QStringLiteral("login: 2 felhasználó jelszava nyílt szöveg (nem crypt(3) alakú); a "
                                                "program így is elfogadja, de cserélje le: openssl passwd -6 (lásd a "
                                                "README-t)")));
    // Each changed table on a line of its own, saying what it gained and how.
    QVERIFY2(first.lines.filter(QRegularExpression(QStringLiteral(
                                    "^sajatvagas: hozzáadva: oszlop id, index PRIMARY, index sajatvagas_kod \\(ALGORITHM=")))
                     .size() == 1,
             qPrintable(first.lines.join(QLatin1Char('\n'))));
    QVERIFY(first.lines.filter(QRegularExpression(QStringLiteral("^vagas: hozzáadva: index vagas_sorsz_datum.*"
                                                                 "ALGORITHM=NOCOPY, LOCK=NONE")))
                .size() == 1);

    const Run second = runTool(db);
    QVERIFY2(second.ok, qPrintable(second.lines.join(QLatin1Char('\n'))));
    QCOMPARE(second.lines.last(), QStringLiteral("Semmi sem változott: az adatbázis már megfelel a sémának."));
    QCOMPARE(second.lines.filter(QStringLiteral("hozzáadva")), QStringList());

    QCOMPARE(shape(db), shape(old.reference));
    QCOMPARE(checksums(db, old.original), old.before);
    QVERIFY(SchemaCheck::missing(db.handle()).isEmpty());
    // The counter row was there: kept as it was, not a second one.
    QCOMPARE(rows(db, QStringLiteral("SELECT ID, sor FROM belsor")), QStringList{QStringLiteral("1|137")});
    // Keys number the rows in their present order; identical rows get keys of their own.
    QCOMPARE(rows(db, QStringLiteral("SELECT id, kod, beszallito FROM sajatvagas ORDER BY id")),
             (QStringList{QStringLiteral("1|12|Minta Farm"), QStringLiteral("2|12|Minta Farm"),
                          QStringLiteral("3|7|Öreg Szőlő Kft."), QStringLiteral("4||"),
                          QStringLiteral("5|31|ZD Velké Meziříčí")}));
    QCOMPARE(rows(db, QStringLiteral("SELECT id, kabmertek FROM kabito ORDER BY id")),
             (QStringList{QStringLiteral("1|megfelelő"), QStringLiteral("2|megfelelő"),
                          QStringLiteral("3|nem megfelelő")}));
    // "Select *" still reads the old columns only, and new rows are numbered on.
    QCOMPARE(db.handle().record(QStringLiteral("bolt")).count(), 2);
    QSqlQuery star(db.handle());
    QVERIFY(star.exec(QStringLiteral("SELECT * FROM bolt")));
    QCOMPARE(star.record().count(), 1);
    db.exec(QStringLiteral("INSERT INTO bolt VALUES ('Új bolt')"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT id FROM bolt WHERE boltnev = 'Új bolt'")), QStringLiteral("4"));
    // login keeps its passwords as they were.
    QCOMPARE(db.scalar(QStringLiteral("SELECT password FROM login WHERE user = 'admin'")), QStringLiteral("admin0"));
}

void UpgradeTest::refusesWhatItCannotReconcile_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("change"); // made to the old database first
    QTest::addColumn<QStringList>("named");

    QTest::newRow("column of another type")
        << "vagas" << "ALTER TABLE vagas MODIFY db VARCHAR(20) NOT NULL DEFAULT ''"
        << QStringList{"vagas: NEM VÁLTOZOTT", "vagas.db", "varchar(20)", "int(11)"};
    QTest::newRow("index name on other columns")
        << "kabito" << "ALTER TABLE kabito ADD KEY kabito_datum (kabmertek)"
        << QStringList{"kabito: NEM VÁLTOZOTT", "kabito_datum", "`kabmertek`", "`datum`"};
    QTest::newRow("another primary key")
        << "beltetel" << "ALTER TABLE beltetel ADD sor INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST"
        << QStringList{"beltetel: NEM VÁLTOZOTT", "PRIMARY", "`sor`", "`id`"};
    QTest::newRow("repeated serials under the unique key")
        << "belsorsz" << "INSERT INTO belsorsz (sorszam, kdatum) VALUES ('136/23', '2023-06-03')"
        << QStringList{"belsorsz: NEM VÁLTOZOTT", "belsorsz_sorszam", "belsorsz.sorszam", "\u201e136/23\u201d 2-szer"};
    QTest::newRow("another engine") << "bvevo" << "ALTER TABLE bvevo ENGINE=MyISAM"
                                    << QStringList{"bvevo: NEM VÁLTOZOTT", "MyISAM", "InnoDB"};
}

void UpgradeTest::refusesWhatItCannotReconcile()
{
    QFETCH(QString, table);
    QFETCH(QString, change);
    QFETCH(QStringList, named);
    TestDb db;
    makeOld(db);
    db.exec(change);
    const QString refusedBefore = createOf(db, table);
    const QMap<QString, QString> rowsBefore = checksums(db, columnsOf(db));

    for (int run = 0; run < 2; ++run) {
        const Run r = upgrade(db);
        QVERIFY(!r.ok);
        const QStringList refusal = r.lines.filter(table + QStringLiteral(": NEM VÁLTOZOTT"));
        QCOMPARE(refusal.size(), 1);
        for (const QString& name : named)
            QVERIFY2(refusal.first().contains(name), qPrintable(refusal.first()));
        QVERIFY(r.lines.last().startsWith(QStringLiteral("Nem teljes: 1 nem felel meg a sémának (%1)").arg(table)));
    }
    // The refused table is as it was; the others are upgraded; no row changed anywhere.
    QCOMPARE(createOf(db, table), refusedBefore);
    QCOMPARE(SchemaCheck::missing(db.handle()).filter(QRegularExpression(QStringLiteral("^(?!") + table + QStringLiteral("\\b)"))),
             QStringList());
    QCOMPARE(checksums(db, columnsOf(db)).value(QStringLiteral("login")), rowsBefore.value(QStringLiteral("login")));
    QCOMPARE(db.count(table), rowsBefore.value(table).section(QLatin1Char(' '), 0, 0).toInt());
}

void UpgradeTest::interruptedRunIsFinishedByTheNext()
{
    OldDatabase old;
    TestDb& db = old.db;
    const QString kabitoBefore = createOf(db, QStringLiteral("kabito"));

    // A workstation's open transaction on kabito: the upgrade's ALTER of that table has done
    // its work and waits to swap the table in; then its connection is killed.
    const QString holder = QStringLiteral("upgrade_holder");
    {
        QSqlDatabase h = QSqlDatabase::cloneDatabase(db.handle(), holder);
        QVERIFY(h.open());
        QSqlQuery q(h);
        QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM kabito")));

        QTemporaryDir dir;
        QProcess tool;
        startTool(tool, dir, db);
        QString alterId;
        QElapsedTimer waited;
        waited.start();
        while (alterId.isEmpty() && waited.elapsed() < 20000) {
            alterId = db.scalar(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = :d AND INFO "
                                               "LIKE 'ALTER TABLE `kabito`%' AND STATE LIKE '%metadata lock%'"),
                                {{QStringLiteral("d"), db.name()}});
            QTest::qWait(50);
        }
        QVERIFY2(!alterId.isEmpty(), "the upgrade never reached kabito");
        db.exec(QStringLiteral("KILL CONNECTION ") + QString::number(alterId.toLongLong()));
        QVERIFY(tool.waitForFinished(60000));
        const QStringList out = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(out.filter(QStringLiteral("kabito: HIBA")).size(), 1);
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
    }
    QSqlDatabase::removeDatabase(holder);

    // The interrupted table is as it was and usable; the tables before and after it were done.
    QCOMPARE(createOf(db, QStringLiteral("kabito")), kabitoBefore);
    db.exec(QStringLiteral("INSERT INTO kabito VALUES ('2023-06-15', '50', '230', '1.30', 'igen', 'megfelelő')"));
    db.exec(QStringLiteral("DELETE FROM kabito WHERE datum = '2023-06-15'"));
    QCOMPARE(SchemaCheck::missing(db.handle()), QStringList{QStringLiteral("kabito.id")});
    QCOMPARE(checksums(db, old.original), old.before);

    const Run again = runTool(db);
    QVERIFY2(again.ok, qPrintable(again.lines.join(QLatin1Char('\n'))));
    QVERIFY(again.lines.filter(QRegularExpression(QStringLiteral("^[a-z_]+: hozzáadva"))).size() == 1);
    QVERIFY(again.lines.filter(QStringLiteral("kabito: hozzáadva: oszlop id")).size() == 1);
    QCOMPARE(shape(db), shape(old.reference));
    QCOMPARE(checksums(db, old.original), old.before);
}

void UpgradeTest::unusableConfigChangesNothing()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    IniFile ini;
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), QStringLiteral("127.0.0.1"));
    QVERIFY(ini.saveAs(config));
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{}, QStringLiteral("Használat: upgrade-db CONFIG_INI")},
        {{dir.filePath(QStringLiteral("nincs.ini"))}, QStringLiteral("Nincs ilyen fájl: ")},
        {{config}, QStringLiteral("[db] szakaszában nincs sql_db")},
    };
    for (const auto& c : cases) {
        QProcess tool;
        tool.start(toolPath(), c.args);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.contains(c.said), qPrintable(err));
    }
}

void UpgradeTest::startUpNamesWhatIsMissing()
{
    {
        ProgramFixture f;
        makeOld(f.db);
        f.dialogs.expectError(QStringList{QStringLiteral("Az adatbázisból hiányzik, amit a program használ: "),
                                          QStringLiteral("sajatvagas.id"), QStringLiteral("szamlalo"),
                                          QStringLiteral("kabito.id"), QStringLiteral("scripts/upgrade-db \"") +
                                                                           f.path(QStringLiteral("config.ini"))});
        Program& p = f.start();
        QVERIFY(f.dialogs.expectedErrorsCame());
        // One message, and the login window still offers the users.
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY(p.startUp().connected());
        QCOMPARE(f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"))->count(), 3);
    }
    {
        ProgramFixture f;
        makeOld(f.db);
        QVERIFY(upgrade(f.db).ok);
        f.start();
        QCOMPARE(f.dialogs.errors, QStringList());
    }
}

void UpgradeTest::programWorksOnTheUpgradedDatabase()
{
    ProgramFixture f;
    makeOld(f.db);
    QVERIFY(upgrade(f.db).ok);
    QVERIFY(upgrade(f.db).ok);
    Program& p = f.start();
    const QSqlDatabase db = p.context().db->handle();

    // Slaughter recording: the open delivery's last 60 heads close it.
    SlaughterBatch batch;
    batch.date = QStringLiteral("2023-06-15");
    batch.code = QStringLiteral("31");
    batch.serial = QStringLiteral("INTRA.EU.CZ.2023.0001");
    batch.supplier = QStringLiteral("ZD Velké Meziříčí");
    batch.place = QStringLiteral("Velké Meziříčí");
    batch.arrival = QStringLiteral("2023-06-13");
    batch.barn = QStringLiteral("4");
    batch.delivered = 90;
    batch.heads = 60;
    batch.range = QStringLiteral("151 - 210");
    QVERIFY(recordSlaughterBatch(db, batch));
    QCOMPARE(recordedHeads(db, batch.serial), 90);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :s"),
                         {{QStringLiteral("s"), batch.serial}}),
             QStringLiteral("Y"));
    batch.heads = 1;
    QVERIFY_THROWS_EXCEPTION(AppError, recordSlaughterBatch(db, batch));

    // Posting: the range goes on from the old list's last number.
    const SlaughterPosting::Result posted = SlaughterPosting::post(
        db, {QStringLiteral("3"), QStringLiteral("10000003"), QStringLiteral("Háztáji Kovács"), QStringLiteral("Bóly"),
             QStringLiteral("Bérvágás"), QStringLiteral("101")},
        40);
    QVERIFY(posted.posted);
    QCOMPARE(posted.range, QStringLiteral("61 - 100"));
    QCOMPARE(SlaughterPosting::total(db), QStringLiteral("160"));

    // Casings serial: the old counter's number is issued and the counter moves on.
    auto* serials = qobject_cast<CasingSerialWindow*>(p.windows().create(QStringLiteral("Form42")));
    QVERIFY(serials);
    serials->show();
    QCOMPARE(serials->nextSerial(), QStringLiteral("137"));
    serials->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2023, 6, 16));
    serials->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE sorszam = '137/23'")), QStringLiteral("1"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")), QStringLiteral("138"));
    QCOMPARE(f.dialogs.errors, QStringList());
    delete serials;
}

VZ_TEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
