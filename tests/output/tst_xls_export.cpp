/*
 * Tests the export of a paged list to an .xls file. It checks that every row of the query is
 * written whatever the grid has loaded or selected, and how the saved name and the success message
 * are formed. It checks that cancelling, an unwritable target or temporary folder, an unsearched
 * list and a database error each end with no file and no success message. It also checks that the
 * byte-level and QVariant-level row readers produce identical workbooks. initTestCase builds the
 * tables once and creates the form and grid; init gives each test a fresh temporary folder, clears
 * the recorded dialogs and points the grid back at xls_proba. Answers to the save dialog are
 * queued before each call, and cleanup checks that every error a test announced was actually
 * shown.
 */
#include "FileFaults.h"
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"
#include "XlsReadBack.h"
#include "output/XlsExport.h"
#include "output/XlsWriter.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {
// The first test checks that the model holds only PagedQueryModel::FirstPage rows before
// exporting, so the export itself must fetch the rest to reach 450.
constexpr int ListRows = 450; // more than the grid's first page

// Paged query over xls_proba with no bound parameters, ordered by id, so file rows come out in the
// order expectedRow numbers them.
const ListQuery kList = ListQuery::paged(QStringLiteral("SELECT * FROM xls_proba"), {}, QStringLiteral("id"));

// What each row of xls_proba holds, as the file must show it: numbers in the numeric
// columns, text elsewhere ("00012" stays text), nothing for NULL and ''.
QVector<QVariant> expectedRow(int i)
{
    // The branches mirror the CASE in the INSERT, in the same order. 5 is tested before 7 and 11,
    // so i=35 and i=55 give '' (no value) and i=77 gives NULL rather than the long text.
    QVariant note;
    if (i % 5 == 0)
        note = QVariant(); // ''
    else if (i % 7 == 0)
        note = QVariant(); // NULL
    else if (i % 11 == 0)
        note = QString(QStringLiteral("ő hosszú megjegyzés, ű € ").repeated(12));
    else
        note = QStringLiteral("megj. %1").arg(i);
    // Every 13th name is NULL, for example i=26, which leaves the cell empty.
    const QVariant name = i % 13 == 0 ? QVariant() : QVariant(QStringLiteral("Árvíztűrő Kft. %1").arg(i));
    // kod is zero-padded to five digits and expected as text (i=12 gives "00012"). nagy is i*1e12,
    // at most 4.5e14 for i=450, so it is exact as a double. The date is expected as text.
    return {double(i), name,
            i * 1.25,  QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
            i / 8.0,   double(i % 100),
            i * 1e12,  QStringLiteral("2023-06-14"),
            note};
}

// One sheet: a header row of the column names followed by ListRows data rows, 451 rows in all.
QVector<XlsExpectedSheet> expectedList()
{
    QVector<QVector<QVariant>> rows{{QStringLiteral("id"), QStringLiteral("nev"), QStringLiteral("suly"),
                                     QStringLiteral("kod"), QStringLiteral("arany"), QStringLiteral("kicsi"),
                                     QStringLiteral("nagy"), QStringLiteral("datum"),
                                     QStringLiteral("megjegyzes")}};
    for (int i = 1; i <= ListRows; ++i)
        rows.append(expectedRow(i));
    return {{QStringLiteral("Munka1"), rows}};
}

// Every column type a list may show, NULLs, numbers at the edge of a double's exact range,
// dates a QDate cannot hold, Hungarian text (16-bit), Latin-1 text (8-bit), texts of 255
// and 256 characters and past a cell's limit, bytes that are not UTF-8; 70 001 rows, so
// the file goes on in a second sheet and the reader goes through several chunks by key.
const QString kTypesTable = QStringLiteral(
    "CREATE TABLE xls_tipusok (\n"
    "  id INT NOT NULL PRIMARY KEY, nev VARCHAR(300) NULL, rovid CHAR(3) NULL, ertek DECIMAL(12,3) NULL,\n"
    "  arany DOUBLE NULL, tort FLOAT NULL, kicsi TINYINT UNSIGNED NULL, szam BIGINT NULL,\n"
    "  nagy BIGINT UNSIGNED NULL, ev YEAR NULL, nap DATE NULL, ido DATETIME NULL, pontos DATETIME(6) NULL,\n"
    "  bejegyzes TIMESTAMP NULL, tartam TIME NULL, szoveg MEDIUMTEXT NULL, nyers VARBINARY(20) NULL,\n"
    "  fajta ENUM('B', 'K') NULL);\n"
    "INSERT INTO xls_tipusok\n"
    "  SELECT seq,\n"
    "    CASE seq % 9 WHEN 0 THEN NULL WHEN 1 THEN CONCAT('Árvíztűrő tükörfúrógép ', seq)\n"
    "      WHEN 2 THEN CONCAT('Kovács és Társa Kft. ', seq) WHEN 3 THEN ''\n"
    "      WHEN 4 THEN REPEAT('ő', 255) WHEN 5 THEN REPEAT('á', 256) WHEN 6 THEN CONCAT('Emoji 🐖 ', seq)\n"
    "      WHEN 7 THEN CONCAT(CHAR(0xEF, 0xBB, 0xBF USING utf8mb4), 'bom') ELSE CONCAT('ABC-', seq) END,\n"
    "    IF(seq % 5 = 0, NULL, LPAD(seq % 1000, 3, '0')),\n"
    "    IF(seq % 7 = 0, NULL, seq * 1.125 - 40000),\n"
    "    CASE seq % 6 WHEN 0 THEN NULL WHEN 1 THEN 0.1 + 0.2 WHEN 2 THEN seq / 7 WHEN 3 THEN -0.0\n"
    "      WHEN 4 THEN 1.7976931348623157e308 ELSE seq * 1e-9 END,\n"
    "    IF(seq % 4 = 0, NULL, seq / 3),\n"
    "    IF(seq % 8 = 0, NULL, seq % 256),\n"
    "    CASE seq % 5 WHEN 0 THEN NULL WHEN 1 THEN 9007199254740992 WHEN 2 THEN 9007199254740993\n"
    "      WHEN 3 THEN -9223372036854775808 ELSE seq - 35000 END,\n"
    "    CASE seq % 3 WHEN 0 THEN NULL WHEN 1 THEN 18446744073709551615 ELSE seq END,\n"
    "    IF(seq % 10 = 0, NULL, 1901 + seq % 200),\n"
    "    CASE seq % 4 WHEN 0 THEN NULL WHEN 1 THEN '0000-00-00' WHEN 2 THEN '2023-06-00'\n"
    "      ELSE '2018-01-01' + INTERVAL (seq % 2000) DAY END,\n"
    "    CASE seq % 3 WHEN 0 THEN NULL WHEN 1 THEN '0000-00-00 00:00:00'\n"
    "      ELSE '2018-01-01 05:00:00' + INTERVAL seq MINUTE END,\n"
    "    IF(seq % 2 = 0, NULL, '2023-06-14 10:11:12' + INTERVAL seq * 1001 MICROSECOND),\n"
    "    IF(seq % 3 = 0, NULL, '2020-03-29 01:30:00' + INTERVAL seq SECOND),\n"
    "    CASE seq % 4 WHEN 0 THEN NULL WHEN 1 THEN '100:00:00' WHEN 2 THEN '-838:59:59' ELSE SEC_TO_TIME(seq) END,\n"
    "    CASE WHEN seq % 20000 = 1 THEN REPEAT('Hosszú szöveg, ű. ', 2000)\n"
    "      WHEN seq % 3 = 0 THEN NULL\n"
    "      ELSE CONCAT('megjegyzés ', seq % 50) END,\n"
    "    CASE seq % 4 WHEN 0 THEN NULL WHEN 1 THEN X'FF41' WHEN 2 THEN X'C3A1' ELSE X'41424300' END,\n"
    "    IF(seq % 3 = 0, NULL, IF(seq % 2 = 0, 'B', 'K'))\n"
    "  FROM (SELECT CAST(seq AS SIGNED) AS seq FROM seq_1_to_70001) AS s;\n");
// Must match the seq_1_to_70001 source in kTypesTable; it is the expected count for the full-table
// data row.
constexpr int kTypesRows = 70001;

// Returns true for each step whatever the count and shows nothing, so workbookOf can write without
// a progress box.
class QuietProgress : public Progress {
public:
    bool step(qint64) override { return true; }
};

// Builds a writer from the list's columns and asks writeListRows to read with `how`. It stores the
// reader that was actually used in *went and saves the workbook into memory. A failed save is only
// logged, and whatever the buffer holds is returned, which is why callers check for non-empty
// bytes.
QByteArray workbookOf(const PagedQueryModel& list, XlsRows how, XlsRows* went)
{
    XlsWriter writer(xlsColumnsOf(list));
    QuietProgress progress;
    *went = writeListRows(list, writer, progress, how);
    QBuffer out;
    // The writer saves to an opened device; the buffer is opened here so save can write into it.
    out.open(QIODevice::ReadWrite);
    if (!writer.save(out))
        qWarning("%s", qPrintable(writer.errorString()));
    return out.data();
}
} // namespace

class XlsExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // Runs after each test, so an error announced with expectError or expectExactError but never
    // shown fails that test.
    void cleanup() { m_dialogs.checkExpectedErrors(); }
    void writesEveryRowWhicheverRowIsSelected();
    void fileName_data();
    void fileName();
    void cancelDoesNothing();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void listNotSearchedYet();
    void databaseErrorIsReported();
    void bytesWriteWhatVariantsWrite_data();
    void bytesWriteWhatVariantsWrite();
    void otherColumnTypesGoThroughVariants();
    void cancelStopsTheReading();
    void speed();

private:
    // Lists files and folders but not . and .., so a leftover temporary file or half-written
    // target shows up in the comparisons.
    QStringList writtenFiles() const;

    TestDb m_testDb;
    // Opened in initTestCase with the test database's settings and handed to the form through
    // m_ctx.
    Database m_db{QStringLiteral("xls_export")};
    RecordingDialogs m_dialogs;
    AppContext m_ctx;
    // The grid is created with this window as its parent; saveGridAsXls is called on this window.
    std::unique_ptr<FormBase> m_window;
    std::unique_ptr<DataGrid> m_grid;
    // Replaced in init, so each test starts with an empty folder and the previous one is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // 16 KiB disk for the full-disk cases; if it did not mount, those cases are skipped with its
    // error.
    std::unique_ptr<SmallDisk> m_smallDisk;
};

void XlsExportTest::initTestCase()
{
    // The values here are what expectedRow mirrors; changing one side without the other breaks the
    // read-back comparison.
    m_testDb.execScript(QStringLiteral(
        "CREATE TABLE xls_proba (\n"
        "  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, nev VARCHAR(100) NULL, suly DECIMAL(10,2) NULL,\n"
        "  kod VARCHAR(20) NULL, arany DOUBLE NULL, kicsi TINYINT NULL, nagy BIGINT NULL, datum DATE NULL,\n"
        "  megjegyzes TEXT NULL);\n"
        "INSERT INTO xls_proba (nev, suly, kod, arany, kicsi, nagy, datum, megjegyzes)\n"
        "  SELECT IF(seq % 13 = 0, NULL, CONCAT('Árvíztűrő Kft. ', seq)), seq * 1.25, LPAD(seq, 5, '0'),\n"
        "         seq / 8, seq % 100, seq * 1000000000000, '2023-06-14',\n"
        "         CASE WHEN seq % 5 = 0 THEN '' WHEN seq % 7 = 0 THEN NULL\n"
        "              WHEN seq % 11 = 0 THEN REPEAT('ő hosszú megjegyzés, ű € ', 12)\n"
        "              ELSE CONCAT('megj. ', seq) END\n"
        "  FROM seq_1_to_450 ORDER BY seq;\n"));
    // Guards the fixture: every later row count assumes exactly ListRows rows.
    QCOMPARE(m_testDb.count(QStringLiteral("xls_proba")), ListRows);
    m_testDb.execScript(kTypesTable);
    m_db.open(m_testDb.settings());
    m_ctx.db = &m_db;
    m_ctx.dialogs = &m_dialogs;
    m_window = std::make_unique<FormBase>(m_ctx, QStringLiteral("Form2"));
    m_grid = std::make_unique<DataGrid>(QStringLiteral("DBGrid1"), m_dialogs, m_window.get());
    QVERIFY(giveUpRootFileOverride());
    // 16 * 1024 = 16384 bytes, small enough for one list export to fill it.
    m_smallDisk = std::make_unique<SmallDisk>(16 * 1024);
}

void XlsExportTest::init()
{
    m_dialogs.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    // Reset for every test because the tmpfull, cancel and speed tests point the grid at other
    // tables.
    m_grid->setQuery(m_ctx.sql(), kList);
}


QStringList XlsExportTest::writtenFiles() const
{
    return QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

void XlsExportTest::writesEveryRowWhicheverRowIsSelected()
{
    // A row other than the first is selected to show the export neither starts from the selection
    // nor moves it.
    m_grid->selectRow(5);
    QCOMPARE(m_grid->currentRow(), 5);
    QCOMPARE(m_grid->queryModel()->rowCount(), PagedQueryModel::FirstPage);
    const QString path = m_dir->filePath(QStringLiteral("beszallitasok.xls"));
    // Queued as the answer the save dialog gives.
    m_dialogs.saveFiles.enqueue(path);

    QVERIFY(saveGridAsXls(*m_window, *m_grid->queryModel()));

    QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült!")});
    // The progress box is gone before the message says the file is saved.
    QCOMPARE(m_dialogs.progresses.size(), 1);
    // On failure, the dialogs shown over the progress box are printed joined by '|'.
    QVERIFY2(m_dialogs.progresses[0].shownOver.isEmpty(),
             qPrintable(m_dialogs.progresses[0].shownOver.join(QLatin1Char('|'))));
    // The save dialog must offer an *.xls filter.
    QVERIFY(m_dialogs.fileDialogFilters.value(0).contains(QStringLiteral("*.xls")));
    // An empty string means the file read back matches expectedList cell for cell.
    const QString difference = readBackDifference(path, expectedList());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The grid is left as it was.
    QCOMPARE(m_grid->currentRow(), 5);
}

void XlsExportTest::fileName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("appendXls");
    QTest::addColumn<bool>("namesFile");
    QTest::addColumn<QString>("written");

    // Rows: the typed name, whether .xls is appended, whether the success message names the file,
    // and the file expected on disk.
    QTest::newRow("as the dialog returns it") << "lista" << false << false << "lista";
    QTest::newRow("dialog name with .xls") << "lista.xls" << false << true << "lista.xls";
    QTest::newRow("window appends .xls") << "lista" << true << true << "lista.xls";
    QTest::newRow("no second .xls") << "lista.xls" << true << true << "lista.xls";
    // Appending skips a name already ending in .XLS, whatever the case, so no second extension is
    // added.
    QTest::newRow("no second .XLS") << "lista.XLS" << true << false << "lista.XLS";
    // Only an .xls ending counts, so lista.2023 gets .xls appended.
    QTest::newRow("other extension") << "lista.2023" << true << true << "lista.2023.xls";
}

void XlsExportTest::fileName()
{
    QFETCH(QString, typed);
    QFETCH(bool, appendXls);
    QFETCH(bool, namesFile);
    QFETCH(QString, written);

    m_dialogs.saveFiles.enqueue(m_dir->filePath(typed));
    SaveXlsOptions options;
    options.appendXls = appendXls;
    options.namesFile = namesFile;
    QVERIFY(saveGridAsXls(*m_window, *m_grid->queryModel(), options));

    QCOMPARE(writtenFiles(), QStringList{written});
    const QString path = m_dir->filePath(written);
    // With namesFile the message is the success text, a space and a carriage return, followed by
    // the full path.
    QCOMPARE(m_dialogs.messages, QStringList{namesFile ? QStringLiteral("XLS mentése sikerült! \r") + path
                                                       : QStringLiteral("XLS mentése sikerült!")});
    const XlsBook book = readWithFreeXl(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // ListRows data rows plus the header row.
    QCOMPARE(book.sheets.value(0).rows.size(), ListRows + 1);
}

void XlsExportTest::cancelDoesNothing()
{
    // No path is queued for the save dialog; the test expects that one dialog to be shown and
    // nothing after it.
    QVERIFY(!saveGridAsXls(*m_window, *m_grid->queryModel(), {true, true}));
    QCOMPARE(m_dialogs.fileDialogFilters.size(), 1);
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(writtenFiles(), QStringList());
}

void XlsExportTest::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("where");   // the target's folder, or the temporary folder that fills up
    QTest::addColumn<QString>("message"); // %1: the target, %2: the folder
    // %1 is replaced by the target path and %2 by the folder before the error is expected.
    const QString target = QStringLiteral("A(z) \"%1\" fájl nem írható: ");
    const QString full = QStringLiteral("megtelt a lemez (nincs több szabad hely a(z) \"%2\" mappában)");
    QTest::newRow("target folder missing")
        << "missing" << target + QStringLiteral("a(z) \"%2\" mappa nem létezik");
    QTest::newRow("target folder without write right")
        << "readonly" << target + QStringLiteral("nincs írási jog a(z) \"%2\" mappához");
    // The full-disk case puts the target folder on the small disk.
    QTest::newRow("target folder full") << "full" << target + full;
    // Here the target is writable and only the temporary folder fills up, so the message names the
    // temporary file.
    QTest::newRow("temporary folder full")
        << "tmpfull" << QStringLiteral("Az XLS mentéséhez használt átmeneti fájl nem írható: ") + full;
}

// A file that cannot be written names its cause; no success message follows and nothing is
// left behind.
void XlsExportTest::unwritableFileIsReported()
{
    QFETCH(QString, where);
    QFETCH(QString, message);
    // Both full-disk cases need the small disk mounted.
    if ((where == QLatin1String("full") || where == QLatin1String("tmpfull")) && !m_smallDisk->mounted())
        QSKIP(qPrintable(m_smallDisk->error()));
    // The default folder is a subfolder that is never created, which gives the missing-folder
    // case.
    QString folder = m_dir->filePath(QStringLiteral("nincs ilyen mappa"));
    if (where == QLatin1String("readonly")) {
        folder = m_dir->filePath(QStringLiteral("csak olvasni"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("csak olvasni")));
        // Owner read and execute only, so no file can be created inside.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (where == QLatin1String("full")) {
        folder = m_smallDisk->path();
    }
    QString path = folder + QStringLiteral("/lista.xls");
    // Saved so TMPDIR can be restored after the export.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    if (where == QLatin1String("tmpfull")) {
        // More records than stay in memory, so the export spools them (texts of up to 255
        // characters: longer ones are kept for the shared string table).
        m_testDb.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS xls_hosszu (id INT NOT NULL PRIMARY "
                                           "KEY, szoveg VARCHAR(300) NOT NULL);\n"
                                           "INSERT IGNORE INTO xls_hosszu SELECT seq, CONCAT(seq, ' ', "
                                           "REPEAT('Kovács és Társa Kft. ', 11))\n"
                                           "  FROM seq_1_to_40000;\n"));
        // 40000 rows of about 240 characters each, far more than the 16 KiB disk holds.
        m_grid->setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("SELECT * FROM xls_hosszu"), {},
                                                       QStringLiteral("id")));
        folder = m_smallDisk->path();
        // The target stays in the writable test folder; only TMPDIR points at the small disk.
        path = m_dir->filePath(QStringLiteral("lista.xls"));
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    m_dialogs.saveFiles.enqueue(path);
    // replace changes message in place, filling in the path and folder of this case.
    m_dialogs.expectExactError(
        message.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), folder));
    const bool saved = saveGridAsXls(*m_window, *m_grid->queryModel());
    // TMPDIR is restored before any check, because a failing QVERIFY returns at once and would
    // leave it pointing at the small disk for later tests.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    QVERIFY(!saved);
    QCOMPARE(m_dialogs.messages, QStringList());
    // The read-only folder created above is the only entry allowed to remain.
    QCOMPARE(writtenFiles(), where == QLatin1String("readonly") ? QStringList{QStringLiteral("csak olvasni")}
                                                                : QStringList());
    // Neither a partial target nor a spooled temporary file may be left on the small disk.
    if (m_smallDisk->mounted())
        QCOMPARE(QDir(m_smallDisk->path()).entryList(QDir::Files), QStringList());
}

void XlsExportTest::listNotSearchedYet()
{
    // A default-constructed model with no query set.
    PagedQueryModel closed;
    m_dialogs.expectExactError(QStringLiteral("Nincs mit menteni: előbb kérdezze le a listát!"));
    QVERIFY(!saveGridAsXls(*m_window, closed));
    // The error comes before the file dialog, so no dialog filter is recorded.
    QCOMPARE(m_dialogs.fileDialogFilters, QStringList());
    QCOMPARE(m_dialogs.messages, QStringList());
}

void XlsExportTest::databaseErrorIsReported()
{
    // The query is set while the table exists, and the table is then dropped, so the export's own
    // reads fail.
    m_testDb.exec(QStringLiteral("CREATE TABLE xls_eltunik AS SELECT * FROM xls_proba"));
    PagedQueryModel list;
    list.setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("SELECT * FROM xls_eltunik"), {}, QStringLiteral("id")));
    m_testDb.exec(QStringLiteral("DROP TABLE xls_eltunik"));
    m_dialogs.saveFiles.enqueue(m_dir->filePath(QStringLiteral("lista.xls")));

    // Only a message containing the table name is required, not an exact text.
    m_dialogs.expectError(QStringLiteral("xls_eltunik"));
    QVERIFY(!saveGridAsXls(*m_window, list));
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(writtenFiles(), QStringList());
}

void XlsExportTest::bytesWriteWhatVariantsWrite_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("rows");

    // The whole types table, 70001 rows, which also spreads over two sheets.
    QTest::newRow("every type, by key") << "SELECT * FROM xls_tipusok" << "id" << QStringList() << kTypesRows;
    // NULLs in the descending text key and a hidden id column.
    QTest::newRow("descending text key with NULLs, a hidden column")
        << "SELECT id, rovid, nev, ertek, nap FROM xls_tipusok WHERE id <= 12000" << "rovid DESC, id DESC"
        << QStringList{QStringLiteral("id")} << 12000;
    // rows 0 skips the read-back count; only byte equality of the two workbooks is checked.
    QTest::newRow("computed columns, a bound parameter")
        << "SELECT id, CONCAT(nev, :pveg) AS nev2, ertek * 2 AS dupla, NULL AS semmi, tartam FROM xls_tipusok "
           "WHERE szoveg LIKE :pminta"
        << "id" << QStringList() << 0;
}

// The file written from the server's bytes is the one the QVariant reads give, byte for
// byte, across every column type and its edge values.
void XlsExportTest::bytesWriteWhatVariantsWrite()
{
    QFETCH(QString, select);
    QFETCH(QString, order);
    QFETCH(QStringList, hidden);
    QFETCH(int, rows);
    // Fails early if the types table is empty, rather than comparing two empty workbooks.
    if (m_testDb.count(QStringLiteral("xls_tipusok")) == 0)
        QFAIL("no fixture");
    // Parameters are bound only for selects with a placeholder; the pveg value itself holds a
    // quote and ':x'.
    const SqlParams params = select.contains(QLatin1Char(':'))
                                 ? SqlParams{{QStringLiteral("pveg"), QStringLiteral(" ':x' – vég")},
                                             {QStringLiteral("pminta"), QStringLiteral("megjegyzés 1%")}}
                                 : SqlParams{};
    PagedQueryModel list;
    list.setQuery(m_ctx.sql(), ListQuery::paged(select, params, order).hidingColumns(hidden));

    // Preset to the opposite reader, so the comparison below proves writeListRows set it.
    XlsRows went = XlsRows::Variants;
    const QByteArray fromBytes = workbookOf(list, XlsRows::Bytes, &went);
    QCOMPARE(went, XlsRows::Bytes);
    const QByteArray fromVariants = workbookOf(list, XlsRows::Variants, &went);
    QCOMPARE(went, XlsRows::Variants);

    QVERIFY(!fromBytes.isEmpty());
    if (fromBytes != fromVariants) {
        // Finds the first differing byte offset for the failure message, along with both sizes.
        qsizetype at = 0;
        while (at < qMin(fromBytes.size(), fromVariants.size()) && fromBytes[at] == fromVariants[at])
            ++at;
        QFAIL(qPrintable(QStringLiteral("the files differ from byte %1 (sizes %2 and %3)")
                             .arg(at)
                             .arg(fromBytes.size())
                             .arg(fromVariants.size())));
    }
    // Each sheet has its own header row, so size - 1 per sheet summed gives the data rows; 70001
    // across two sheets still sums to 70001.
    if (rows > 0) {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(fromBytes);
        file.close();
        const XlsBook book = readWithXlrd(file.fileName());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        int read = 0;
        for (const XlsSheet& sheet : book.sheets)
            read += int(sheet.rows.size()) - 1;
        QCOMPARE(read, rows);
    }
}

// A BIT column is one the byte reader does not hand over: the export reads through QVariants.
void XlsExportTest::otherColumnTypesGoThroughVariants()
{
    m_testDb.execScript(QStringLiteral("CREATE TABLE xls_bit (id INT NOT NULL PRIMARY KEY, jelzo BIT(8) NULL);\n"
                                       "INSERT INTO xls_bit VALUES (1, b'1000001'), (2, NULL);\n"));
    PagedQueryModel list;
    list.setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("SELECT id, jelzo FROM xls_bit"), {}, QStringLiteral("id")));
    // Preset to Bytes, so a Variants result proves the export fell back for the BIT column.
    XlsRows went = XlsRows::Bytes;
    const QByteArray book = workbookOf(list, XlsRows::Bytes, &went);
    QCOMPARE(went, XlsRows::Variants);
    QVERIFY(!book.isEmpty());
}

// Cancelling ends the export at once, even in the middle of a long list: no file, no message.
void XlsExportTest::cancelStopsTheReading()
{
    m_grid->setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("SELECT * FROM xls_tipusok"), {},
                                                   QStringLiteral("id")));
    m_dialogs.saveFiles.enqueue(m_dir->filePath(QStringLiteral("lista.xls")));
    // The test expects progress counted in steps of 2000 rows, so cancelling at the third step
    // leaves lastDone at 3 * 2000 = 6000.
    m_dialogs.cancelAtStep = 3;
    QVERIFY(!saveGridAsXls(*m_window, *m_grid->queryModel()));
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(m_dialogs.progresses.size(), 1);
    QVERIFY(m_dialogs.progresses[0].cancelled);
    QCOMPARE(m_dialogs.progresses[0].lastDone, 3 * 2000);
    QCOMPARE(writtenFiles(), QStringList());
}

// Rows per second from MariaDB to the file through the button's path, 100 000 deliveries.
// Run with VZ_XLS_BENCH=1.
void XlsExportTest::speed()
{
    // Skipped unless VZ_XLS_BENCH is set, since it inserts 100 000 rows.
    if (qEnvironmentVariableIsEmpty("VZ_XLS_BENCH"))
        QSKIP("set VZ_XLS_BENCH=1 to measure");
    const int total = 100000;
    m_testDb.execScript(QStringLiteral(
        "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, "
        "sorsz_intra,\n"
        "    szallas, integrator, levagott, orszag, ht, kg, megye, fert)\n"
        "  SELECT DATE_FORMAT('2018-01-01' + INTERVAL (seq DIV 40) DAY, '%Y-%m-%d'), 5 + seq % 12,\n"
        "         CONCAT('Kovács és Társa Kft. ', seq % 700), CONCAT('7000 Sárbogárd, Fő utca ', seq % 90),\n"
        "         CONCAT('ABC-', LPAD(seq % 1000, 3, '0')), CONCAT('XYZ-', LPAD(seq % 500, 3, '0')),\n"
        "         CAST(80 + seq % 120 AS CHAR), IF(seq % 9 = 0, 'Bérvágás', ''), CONCAT('HU', seq % 5000),\n"
        "         CONCAT('INTRA-', seq), CONCAT('Szállás ', seq % 300), IF(seq % 4 = 0, '-', 'Integrátor "
        "Zrt.'),\n"
        "         'Y', IF(seq % 6 = 0, 'K', 'B'), IF(seq % 17 = 0, 'I', 'N'), CAST(9000 + seq % 4000 AS "
        "CHAR),\n"
        "         'Fejér', IF(seq % 50 = 0, 'I', '')\n"
        "  FROM seq_1_to_100000;\n"));
    // The insert assumes beszallitasok starts empty; the count check catches rows left over from
    // elsewhere.
    QCOMPARE(m_testDb.count(QStringLiteral("beszallitasok")), total);
    m_grid->setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("Select * from beszallitasok"), {},
                                                   QStringLiteral("datum, ora, ID")));
    const QString path = m_dir->filePath(QStringLiteral("osszes.xls"));
    m_dialogs.saveFiles.enqueue(path);

    QElapsedTimer timer;
    timer.start();
    int read = 0;
    // Reading every row alone is timed first, so database time can be told apart from writing
    // time.
    m_grid->queryModel()->forEachRow([&read](const QVector<QVariant>&) { ++read; });
    const qint64 readMs = timer.restart();
    QCOMPARE(read, total);
    QVERIFY(saveGridAsXls(*m_window, *m_grid->queryModel()));
    // At least 1 ms, so the rows-per-second division never divides by zero.
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    qInfo("XLS mentés: %d rows x 19 columns from MariaDB in %lld ms = %lld rows/s, file %lld bytes "
          "(reading the rows alone: %lld ms)",
          total, ms, qint64(total) * 1000 / ms, QFileInfo(path).size(), readMs);
    const XlsBook book = readWithFreeXl(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // An XLS sheet holds at most 65536 rows, so 100 000 rows need a second sheet.
    QCOMPARE(book.sheets.size(), 2);
    // Each of the two sheets starts with a header row, hence total + 2.
    QCOMPARE(book.sheets[0].rows.size() + book.sheets[1].rows.size(), total + 2);
}

VZ_TEST_MAIN(XlsExportTest)
#include "tst_xls_export.moc"
