/*
 * Brings a database built from the old system's table shapes and rows up to the expected schema,
 * and checks the result. The upgrade runs either in-process through SchemaUpgrade or as the
 * separate upgrade-db program. Helpers read information_schema into comparable text lines (rows,
 * shape, columnsOf) and fingerprint the rows' original columns (checksums). OldDatabase records
 * those columns and fingerprints before any upgrade, so each test can compare afterwards against a
 * reference database made from the schema. runCutAtKabito makes the upgrade block on kabito so a
 * callback can interrupt it there, and LimitedUser runs the program with reduced grants to provoke
 * per-table refusals.
 */
#include "PrivateServer.h"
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
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// The plant's existing database, in the old system's shapes, brought up to the schema: nothing
// lost, nothing changed twice, what cannot be reconciled refused by table, an interrupted run
// finished by the next one, and the program works on the result.
class UpgradeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upgradedTwiceEqualsTheSchemaAndKeepsEveryRow();
    // Each _data slot fills the QFETCH rows of the test of the same name, and QtTest runs that
    // test once per row.
    void refusesWhatItCannotReconcile_data();
    void refusesWhatItCannotReconcile();
    void interruptedRunIsFinishedByTheNext();
    void eachTableSaysWhatHappened_data();
    void eachTableSaysWhatHappened();
    void serverLostMidRunLeavesTheRestNotReached();
    void unusableConfigChangesNothing();
    void startUpNamesWhatIsMissing();
    void programWorksOnTheUpgradedDatabase();
};

namespace {
using Columns = QMap<QString, QStringList>;

// Replaces the database's contents with the old shapes: it drops every table of the current
// database, then loads the old definitions before the old rows, since the rows file inserts into
// those tables.
void makeOld(TestDb& db)
{
    SqlQuery q(db.handle());
    q.exec(QStringLiteral("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"));
    // The names are collected first and dropped afterwards, so the DROP statements never run while
    // the listing query is still being read.
    QStringList tables;
    while (q.next())
        tables << q.value(QStringLiteral("t"));
    for (const QString& t : tables)
        db.exec(QStringLiteral("DROP TABLE `%1`").arg(t));
    db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/shell/data/old_schema.sql"));
    db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/shell/data/old_rows.sql"));
}

// Runs sql with :s bound to the database's name and returns each row as its fields joined by '|'.
// A NULL is written as the word NULL, so it differs from an empty text: the row (1, NULL, 'x')
// becomes "1|NULL|x".
QStringList rows(TestDb& db, const QString& sql)
{
    SqlQuery q(db.handle());
    q.exec(sql, {{QStringLiteral("s"), db.name()}});
    QStringList lines;
    // The field count is read once from the result's record and used for every row.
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
    // TABLE_SCHEMA is never selected, so two databases with different names produce equal lists
    // when their structures match. The ORDER BY clauses make the order independent of the server's
    // listing order.
    return rows(db, QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = :s ORDER BY TABLE_NAME")) +
           rows(db, QStringLiteral("SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                                   "COLUMN_DEFAULT, EXTRA, COLLATION_NAME, COLUMN_KEY FROM information_schema.COLUMNS "
                                   "WHERE TABLE_SCHEMA = :s ORDER BY TABLE_NAME, ORDINAL_POSITION")) +
           rows(db, QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME, SUB_PART "
                                   "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = :s "
                                   "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"));
}

// Maps each table to its column names in ordinal order, taken from "table|column" lines split at
// the first '|'.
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
    // Only the tables and columns in the given map are hashed. A map taken before the upgrade
    // therefore leaves out every column the upgrade adds, and the fingerprint stays comparable
    // afterwards.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QStringList quoted;
        for (const QString& c : it.value())
            quoted << QStringLiteral("QUOTE(`%1`)").arg(c);
        const QStringList lines =
            rows(db, QStringLiteral("SELECT CONCAT_WS(0x1f, %1) AS r FROM `%2` ORDER BY r").arg(quoted.join(QLatin1Char(',')), it.key()));
        // The value has the form "<count> rows <hex>", for example "5 rows " followed by 64 hex
        // digits. refusesWhatItCannotReconcile reads the count back as the text before the first
        // space.
        sums[it.key()] = QStringLiteral("%1 rows %2")
                             .arg(lines.size())
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(lines.join(QLatin1Char('\x1e')).toUtf8(), QCryptographicHash::Sha256)
                                     .toHex()));
    }
    return sums;
}

// Outcome of one upgrade: whether it succeeded, and the lines it reported in the order they came.
struct Run {
    bool ok = false;
    QStringList lines;
};

// Runs SchemaUpgrade in-process on the test's own connection against the expected script. The
// callback collects every reported line, and ok is whatever run() returns.
Run upgrade(TestDb& db)
{
    Run run;
    SchemaUpgrade u(db.handle(), SchemaScript::expected(), [&run](const QString& line) { run.lines << line; });
    run.ok = u.run();
    return run;
}

QString toolPath()
{
    // upgrade-db is expected in the same directory as the test executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/upgrade-db");
}

// The upgrade program over a config.ini naming the test database, started; the caller waits.
void startTool(QProcess& tool, const QTemporaryDir& dir, const DbSettings& s)
{
    IniFile ini;
    setDbSection(ini, s);
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    // Failing to write the config or to start the program ends the whole test executable through
    // qFatal, not just the current test.
    if (!ini.saveAs(config))
        qFatal("cannot write config.ini");
    tool.start(toolPath(), {config});
    if (!tool.waitForStarted())
        qFatal("upgrade-db did not start");
}

// Waits up to 120 s for the program to finish. ok requires a normal exit with code 0.
Run runTool(const DbSettings& settings)
{
    QTemporaryDir dir;
    QProcess tool;
    startTool(tool, dir, settings);
    tool.waitForFinished(120000);
    Run run;
    run.ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // Standard error is appended after standard output and empty lines are dropped. When standard
    // error has text, last() is therefore its final line rather than the summary on standard
    // output.
    run.lines = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A user of its own holding only the given rights on the database; dropped at the end.
class LimitedUser {
public:
    // Creates a fresh account with a random name and a random hex password, allowed from any host.
    // rights is pasted into GRANT unchanged, so "SELECT, CREATE" becomes GRANT SELECT, CREATE ON
    // `<db>`.* TO that account.
    LimitedUser(TestDb& db, const QString& rights) : m_db(db), m_settings(db.settings())
    {
        m_settings.user = QStringLiteral("vzu%1").arg(QRandomGenerator::global()->bounded(100000000));
        m_settings.password = QString::number(QRandomGenerator::global()->generate64(), 16);
        db.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(m_settings.user, m_settings.password));
        db.exec(QStringLiteral("GRANT %1 ON `%2`.* TO '%3'@'%'").arg(rights, db.name(), m_settings.user));
    }
    // The drop goes through a plain QSqlQuery with IF EXISTS and its result ignored, so tearing
    // the user down cannot fail the test.
    ~LimitedUser() { QSqlQuery(m_db.handle()).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(m_settings.user)); }
    // Copying is disabled so the account is dropped exactly once.
    LimitedUser(const LimitedUser&) = delete;
    LimitedUser& operator=(const LimitedUser&) = delete;
    const DbSettings& settings() const { return m_settings; }

private:
    // Held by reference, so the TestDb must outlive this object. eachTableSaysWhatHappened
    // declares its database before the user for that reason.
    TestDb& m_db;
    DbSettings m_settings;
};

// The lines of a run about one table.
QStringList linesOf(const Run& run, const QString& table)
{
    // The pattern is anchored and ends in ": ". The filter for "vagas" thus matches "vagas: ..."
    // but neither "sajatvagas: ..." nor "vagas_x: ...". The name goes into the pattern unescaped.
    return run.lines.filter(QRegularExpression(QStringLiteral("^") + table + QStringLiteral(": ")));
}

// Table names of the script's CREATE statements, in script order.
// serverLostMidRunLeavesTheRestNotReached treats this as the order in which the upgrade visits the
// tables.
QStringList scriptTables()
{
    QStringList tables;
    for (const SchemaScript::Statement* s : SchemaScript::expected().creates())
        tables << s->table;
    return tables;
}

// A database in the old shapes beside one made from the schema, with the old rows' checksums.
struct OldDatabase {
    // reference is always default-constructed, while db is built on the given server. With a
    // PrivateServer, only db lives on that server.
    explicit OldDatabase(const DbSettings& server = TestDb::serverSettings()) : db(server)
    {
        makeOld(db);
        // The columns are captured before any upgrade, so later checksums cover only the old
        // columns and ignore the added ones.
        original = columnsOf(db);
        before = checksums(db, original);
    }
    TestDb reference;
    TestDb db;
    Columns original;
    QMap<QString, QString> before;
};

// The second column of SHOW CREATE TABLE holds the full statement. Comparing that text shows
// whether a table was left exactly as it was.
QString createOf(TestDb& db, const QString& table)
{
    SqlQuery q(db.handle());
    q.exec(QStringLiteral("SHOW CREATE TABLE `%1`").arg(table));
    q.next();
    return q.query().value(1).toString();
}
// Runs the upgrade program while a workstation's open transaction on kabito holds it: the
// ALTER of that table has done its work and waits to swap the table in; then cut() ends that
// ALTER's connection. The run's lines and exit code come back in run.
void runCutAtKabito(TestDb& db, const std::function<void(qint64 alterId)>& cut, Run* run)
{
    // Connection name for the holding transaction. removeDatabase runs after the inner block
    // closes, because h and q must be destroyed first or Qt reports the connection as still in
    // use.
    const QString holder = QStringLiteral("upgrade_holder");
    {
        QSqlDatabase h = QSqlDatabase::cloneDatabase(db.handle(), holder);
        // A failing QVERIFY only returns from this helper, so callers check
        // QTest::currentTestFailed() before using run.
        QVERIFY(h.open());
        QSqlQuery q(h);
        QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
        // The read inside the open transaction keeps kabito's metadata lock until ROLLBACK. This
        // is what makes the ALTER wait, as the PROCESSLIST query below expects.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM kabito")));

        QTemporaryDir dir;
        QProcess tool;
        startTool(tool, dir, db.settings());
        // Until the upgrade waits on kabito, or has ended without reaching it.
        QString alterId;
        // Polls every 50 ms. The loop ends either when the ALTER is seen waiting or when the
        // program has exited; the QVERIFY2 below tells the two apart.
        while (alterId.isEmpty() && tool.state() != QProcess::NotRunning) {
            // Finds the connection whose current statement starts with ALTER TABLE `kabito` and
            // whose state mentions a metadata lock. scalar yields an empty text while no such row
            // exists.
            alterId = db.scalar(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = :d AND INFO "
                                               "LIKE 'ALTER TABLE `kabito`%' AND STATE LIKE '%metadata lock%'"),
                                {{QStringLiteral("d"), db.name()}});
            QTest::qWait(50);
        }
        QVERIFY2(!alterId.isEmpty(), "the upgrade never reached kabito");
        cut(alterId.toLongLong());
        QVERIFY(tool.waitForFinished(60000));
        // ok is filled in before the exit code is checked, so the caller gets it even if the
        // comparison fails. An interrupted run must end with code 1, whereas config errors end
        // with 2.
        run->ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        QCOMPARE(tool.exitCode(), 1);
        // Only standard output is read here, unlike runTool.
        run->lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The rollback releases kabito only after the program has finished.
        q.exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(holder);
}
} // namespace

// Runs the program twice on the old database. The first run must report its changes table by
// table, and the second must change nothing. The result must match the reference shape while every
// original column's rows hash the same as before.
void UpgradeTest::upgradedTwiceEqualsTheSchemaAndKeepsEveryRow()
{
    OldDatabase old;
    TestDb& db = old.db;

    const Run first = runTool(db.settings());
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
    // The vagas line must name the NOCOPY algorithm with LOCK=NONE for the added index.
    QVERIFY(first.lines.filter(QRegularExpression(QStringLiteral("^vagas: hozzáadva: index vagas_sorsz_datum.*"
                                                                 "ALGORITHM=NOCOPY, LOCK=NONE")))
                .size() == 1);

    const Run second = runTool(db.settings());
    QVERIFY2(second.ok, qPrintable(second.lines.join(QLatin1Char('\n'))));
    // The second run ends with its nothing-changed summary, and no line reports anything added.
    QCOMPARE(second.lines.last(), QStringLiteral("Semmi sem változott: az adatbázis már megfelel a sémának."));
    QCOMPARE(second.lines.filter(QStringLiteral("hozzáadva")), QStringList());

    // shape covers column positions, types, collations and indexes, so the added columns must sit
    // exactly where the reference has them.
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
    // kabito's new keys follow the rows' present order, as in sajatvagas above.
    QCOMPARE(rows(db, QStringLiteral("SELECT id, kabmertek FROM kabito ORDER BY id")),
             (QStringList{QStringLiteral("1|megfelelő"), QStringLiteral("2|megfelelő"),
                          QStringLiteral("3|nem megfelelő")}));
    // "Select *" still reads the old columns only, and new rows are numbered on.
    QCOMPARE(db.handle().record(QStringLiteral("bolt")).count(), 2);
    QSqlQuery star(db.handle());
    QVERIFY(star.exec(QStringLiteral("SELECT * FROM bolt")));
    QCOMPARE(star.record().count(), 1);
    db.exec(QStringLiteral("INSERT INTO bolt VALUES ('Új bolt')"));
    // The new row gets id 4, the next number after the three existing rows.
    QCOMPARE(db.scalar(QStringLiteral("SELECT id FROM bolt WHERE boltnev = 'Új bolt'")), QStringLiteral("4"));
    // login keeps its passwords as they were.
    QCOMPARE(db.scalar(QStringLiteral("SELECT password FROM login WHERE user = 'admin'")), QStringLiteral("admin0"));
}

void UpgradeTest::refusesWhatItCannotReconcile_data()
{
    // Each row gives a table, a statement that makes the old database unreconcilable there, and
    // fragments the single refusal line must contain.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("change"); // made to the old database first
    QTest::addColumn<QStringList>("named");

    QTest::newRow("column of another type")
        << "vagas" << "ALTER TABLE vagas MODIFY db VARCHAR(20) NOT NULL DEFAULT ''"
        << QStringList{"vagas: NEM VÁLTOZOTT", "vagas.db", "varchar(20)", "`db` INT NOT NULL DEFAULT 0"};
    QTest::newRow("index name on other columns")
        << "kabito" << "ALTER TABLE kabito ADD KEY kabito_datum (kabmertek)"
        << QStringList{"kabito: NEM VÁLTOZOTT", "kabito_datum", "`kabmertek`", "`datum`"};
    QTest::newRow("another primary key")
        << "beltetel" << "ALTER TABLE beltetel ADD sor INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST"
        << QStringList{"beltetel: NEM VÁLTOZOTT", "PRIMARY", "`sor`", "`id`"};
    // A second copy of 136/23 makes the unique key on sorszam impossible to add. The line must say
    // the value occurs twice.
    QTest::newRow("repeated serials under the unique key")
        << "belsorsz" << "INSERT INTO belsorsz (sorszam, kdatum) VALUES ('136/23', '2023-06-03')"
        << QStringList{"belsorsz: NEM VÁLTOZOTT", "belsorsz_sorszam", "belsorsz.sorszam", "\u201e136/23\u201d 2-szer"};
    QTest::newRow("another engine") << "bvevo" << "ALTER TABLE bvevo ENGINE=MyISAM"
                                    << QStringList{"bvevo: NEM VÁLTOZOTT", "MyISAM", "InnoDB",
                                                   "ALTER TABLE `bvevo` ENGINE=InnoDB (az upgrade ezt nem futtatja)"};
}

// Runs the in-process upgrade twice after the change. Each run must refuse the same table with one
// line and end on a summary naming it, showing the refusal is stable and not a one-off.
void UpgradeTest::refusesWhatItCannotReconcile()
{
    QFETCH(QString, table);
    QFETCH(QString, change);
    QFETCH(QStringList, named);
    TestDb db;
    makeOld(db);
    db.exec(change);
    // Both the CREATE text and the checksums are taken after the change, so the check below is
    // against the altered state.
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
    // The lookahead keeps only entries that do not start with the refused table's name. For
    // kabito, "kabito.id" is dropped and any entry for another table is kept, and none may remain.
    QCOMPARE(SchemaCheck::missing(db.handle()).filter(QRegularExpression(QStringLiteral("^(?!") + table + QStringLiteral("\\b)"))),
             QStringList());
    // Only login is compared over its current columns. It checks that the upgrade left its rows
    // alone.
    QCOMPARE(checksums(db, columnsOf(db)).value(QStringLiteral("login")), rowsBefore.value(QStringLiteral("login")));
    // The expected count is the text before the first space of the stored fingerprint, for example
    // 5 from "5 rows ...".
    QCOMPARE(db.count(table), rowsBefore.value(table).section(QLatin1Char(' '), 0, 0).toInt());
}

// Kills the connection of the ALTER on kabito mid-run. kabito must stay as before and usable,
// every other table must be done, and a second run must finish kabito alone.
void UpgradeTest::interruptedRunIsFinishedByTheNext()
{
    OldDatabase old;
    TestDb& db = old.db;
    const QString kabitoBefore = createOf(db, QStringLiteral("kabito"));

    // The ALTER's connection is killed; the upgrade connects again and goes on.
    Run cut;
    runCutAtKabito(
        db, [&db](qint64 alterId) { db.exec(QStringLiteral("KILL CONNECTION ") + QString::number(alterId)); }, &cut);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(cut.lines.filter(QStringLiteral("kabito: HIBA")).size(), 1);

    // The interrupted table is as it was and usable; the tables before and after it were done.
    QCOMPARE(createOf(db, QStringLiteral("kabito")), kabitoBefore);
    // The six-value INSERT without a column list works only while kabito still has its old
    // columns.
    db.exec(QStringLiteral("INSERT INTO kabito VALUES ('2023-06-15', '50', '230', '1.30', 'igen', 'megfelelő')"));
    db.exec(QStringLiteral("DELETE FROM kabito WHERE datum = '2023-06-15'"));
    // Only kabito's id is reported missing, so every other table was completed before or after the
    // interruption.
    QCOMPARE(SchemaCheck::missing(db.handle()), QStringList{QStringLiteral("kabito.id")});
    QCOMPARE(checksums(db, old.original), old.before);

    const Run again = runTool(db.settings());
    QVERIFY2(again.ok, qPrintable(again.lines.join(QLatin1Char('\n'))));
    // Exactly one line of the second run reports additions; the pattern matches any table name
    // made of lowercase letters and underscores.
    QVERIFY(again.lines.filter(QRegularExpression(QStringLiteral("^[a-z_]+: hozzáadva"))).size() == 1);
    QVERIFY(again.lines.filter(QStringLiteral("kabito: hozzáadva: oszlop id")).size() == 1);
    QCOMPARE(shape(db), shape(old.reference));
    QCOMPARE(checksums(db, old.original), old.before);
}

void UpgradeTest::eachTableSaysWhatHappened_data()
{
    QTest::addColumn<QString>("rights");     // of the user who runs the upgrade
    QTest::addColumn<QStringList>("setup");  // made to a database of the schema first
    QTest::addColumn<QStringList>("outcome"); // "table|its line begins"; every other table already matches
    QTest::addColumn<QString>("summary");    // the last line begins

    // Every row of this data refuses exactly one table, so with N script tables, N−1 count as in
    // order.
    const int others = int(scriptTables().size()) - 1;
    const QString denied = QStringLiteral("%1: NEM VÁLTOZOTT, mert a felhasználónak nincs %2 joga: a kiszolgáló "
                                          "elutasította a(z) %3 utasítást");
    // Placeholders: %1 is the refused table, %2 the tables in order, %3 how many were changed, %4
    // how many already matched.
    const QString behind = QStringLiteral("Nem teljes: 1 nem felel meg a sémának (%1). %2 tábla rendben van (%3 "
                                          "változott, %4 már megfelelt). Teendő: ");
    const QString grant = QStringLiteral("adja meg a felhasználónak a hiányzó jogokat");

    // Dropping a key forces an ALTER that the user may not run. Setting the counter row means no
    // INSERT is needed, so ALTER is the only refusal.
    QTest::newRow("no ALTER, no INSERT; the counter row is there")
        << "SELECT, CREATE" << QStringList{"ALTER TABLE bvevo DROP KEY bvevo_vneve", "UPDATE belsor SET sor = 137"}
        << QStringList{"bvevo|" + denied.arg("bvevo", "ALTER", "ALTER TABLE")}
        << behind.arg("bvevo").arg(others).arg(0).arg(others) + grant;
    // With the counter row deleted, the upgrade must insert one, and the missing INSERT right is
    // reported against belsor.
    QTest::newRow("no INSERT; the counter row is missing")
        << "SELECT, CREATE, ALTER, INDEX" << QStringList{"DELETE FROM belsor"}
        << QStringList{"belsor|" + denied.arg("belsor", "INSERT", "INSERT")}
        << behind.arg("belsor").arg(others).arg(0).arg(others) + grant;
    // Dropping szamlalo forces a CREATE TABLE, which the user may not run.
    QTest::newRow("no CREATE; a table is missing")
        << "SELECT, INSERT, ALTER, INDEX" << QStringList{"DROP TABLE szamlalo"}
        << QStringList{"szamlalo|" + denied.arg("szamlalo", "CREATE", "CREATE TABLE")}
        << behind.arg("szamlalo").arg(others).arg(0).arg(others) + grant;
    // The comparison makes nothing on the server, so no right to temporary tables is needed.
    QTest::newRow("no CREATE TEMPORARY TABLES; another engine, a missing index")
        << "SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX"
        << QStringList{"ALTER TABLE bvevo ENGINE=MyISAM", "ALTER TABLE kabito DROP KEY kabito_datum"}
        << QStringList{"bvevo|bvevo: NEM VÁLTOZOTT, mert nem egyeztethető a sémával: a tábla motorja MyISAM, nem "
                       "InnoDB; átalakítása: ALTER TABLE `bvevo` ENGINE=InnoDB (az upgrade ezt nem futtatja)",
                       "kabito|kabito: hozzáadva: index kabito_datum ("}
        << behind.arg("bvevo").arg(others).arg(1).arg(others - 1) +
               QStringLiteral("a más definíciójú táblákat igazítsa a sémához");
}

// The setup statements run with the test's full rights before the limited user exists. The program
// then runs as that user.
void UpgradeTest::eachTableSaysWhatHappened()
{
    QFETCH(QString, rights);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, outcome);
    QFETCH(QString, summary);
    TestDb db;
    for (const QString& sql : setup)
        db.exec(sql);
    LimitedUser user(db, rights);
    QMap<QString, QString> expected;
    for (const QString& o : outcome)
        expected.insert(o.section(QLatin1Char('|'), 0, 0), o.section(QLatin1Char('|'), 1));

    const Run r = runTool(user.settings());
    const QString all = r.lines.join(QLatin1Char('\n'));
    QVERIFY2(!r.ok, qPrintable(all));
    // Every script table must have exactly one line: its expected line where the data names it,
    // otherwise the already-matching line.
    for (const QString& table : scriptTables()) {
        const QStringList lines = linesOf(r, table);
        const QString said = expected.value(table, table + QStringLiteral(": már megfelel a sémának"));
        QVERIFY2(lines.size() == 1 && lines.first().startsWith(said), qPrintable(table + QStringLiteral(" in\n") + all));
    }
    QVERIFY2(r.lines.last().startsWith(summary), qPrintable(r.lines.last()));
    // A missing right or another definition is not something a later run mends by itself.
    QVERIFY2(!all.contains(QStringLiteral("következő futás")), qPrintable(all));
}

void UpgradeTest::serverLostMidRunLeavesTheRestNotReached()
{
    // The test runs on a server of its own, so killing it does not disturb other databases.
    PrivateServer server;
    OldDatabase old(server.settings());
    TestDb& db = old.db;
    const QStringList tables = scriptTables();
    const qsizetype at = tables.indexOf(QStringLiteral("kabito"));
    // kabito must be neither the first nor the last script table, so there are tables both before
    // and after the interruption to check.
    QVERIFY(at > 0 && at + 1 < tables.size());

    // The server is killed while the upgrade's ALTER of kabito waits.
    Run lost;
    runCutAtKabito(db, [&server](qint64) { server.kill(); }, &lost);
    if (QTest::currentTestFailed())
        return;
    const QString all = lost.lines.join(QLatin1Char('\n'));
    // Tables before kabito may report no error, refusal or not-reached line. kabito gets exactly
    // its error line, and each later table exactly the not-reached line.
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QStringList lines = linesOf(lost, tables.at(i));
        QVERIFY2(!lines.isEmpty(), qPrintable(tables.at(i) + QStringLiteral(" in\n") + all));
        if (i < at)
            QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("HIBA|NEM VÁLTOZOTT|nem került sorra"))).isEmpty(),
                     qPrintable(all));
        else if (i == at)
            QVERIFY2(lines.size() == 1 && lines.first().startsWith(QStringLiteral(
                                              "kabito: HIBA, a változtatás megszakadt; a tábla a régi vagy a kész "
                                              "szerkezetű, használható, a következő futás befejezi")),
                     qPrintable(all));
        else
            QCOMPARE(lines, QStringList{tables.at(i) + QStringLiteral(": nem került sorra, mert megszakadt a kapcsolat "
                                                                       "az adatbázissal; a következő futás elvégzi")});
    }
    // The summary counts and lists the unreached tables in script order. With kabito at index 5 of
    // 9 tables, it says 3 and lists indexes 6 to 8 joined by ", ".
    QVERIFY2(lost.lines.last().startsWith(QStringLiteral("Nem teljes: 1 változtatása megszakadt (kabito); %1 nem került "
                                                         "sorra (%2)")
                                              .arg(tables.size() - at - 1)
                                              .arg(tables.mid(at + 1).join(QStringLiteral(", ")))),
             qPrintable(lost.lines.last()));
    QVERIFY(lost.lines.last().contains(QStringLiteral("a következő futás befejezi")));

    // With the server back, the next run does the rest and nothing of the rows changed.
    server.start();
    const Run again = runTool(db.settings());
    QVERIFY2(again.ok, qPrintable(again.lines.join(QLatin1Char('\n'))));
    QCOMPARE(shape(db), shape(old.reference));
    QCOMPARE(checksums(db, old.original), old.before);
}

// Each invalid invocation must exit with code 2 and explain itself on standard error. The cases
// are no argument, a file that does not exist, and a config without sql_db.
void UpgradeTest::unusableConfigChangesNothing()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    IniFile ini;
    // Only sql_host is set, so the config's [db] section lacks sql_db.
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

// Each block has its own fixture. On the old database, the program shows one error naming what is
// missing and the upgrade command with this config's path, yet still connects and lists three
// users at login. After an in-process upgrade, it starts with no error.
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

// Upgrades the old database twice, then checks that the program's slaughter recording, posting and
// casings serial features work on the result.
void UpgradeTest::programWorksOnTheUpgradedDatabase()
{
    ProgramFixture f;
    makeOld(f.db);
    QVERIFY(upgrade(f.db).ok);
    QVERIFY(upgrade(f.db).ok);
    Program& p = f.start();
    const QSqlDatabase db = p.context().db->handle();

    // Slaughter recording: the open delivery's last 60 heads close it.
    const QString serial = QStringLiteral("INTRA.EU.CZ.2023.0001");
    SlaughterBatch batch;
    batch.deliveryId = f.db.scalar(QStringLiteral("SELECT ID FROM beszallitasok WHERE sorsz_intra = :s"),
                                   {{QStringLiteral("s"), serial}});
    batch.date = QStringLiteral("2023-06-15");
    batch.barn = QStringLiteral("4");
    batch.heads = 60;
    batch.range = QStringLiteral("151 - 210");
    // Recording 60 heads brings the delivery to 90 recorded heads and sets levagott to Y. Once it
    // is closed, even one more head is refused with AppError.
    QVERIFY(recordSlaughterBatch(db, batch));
    QCOMPARE(recordedHeads(db, serial), 90);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :s"),
                         {{QStringLiteral("s"), serial}}),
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
    // The window is deleted here, before the fixture is destroyed.
    delete serials;
}

VZ_TEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
