#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"
#include "XlsReadBack.h"
#include "output/XlsExport.h"
#include "output/XlsWriter.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {
constexpr int ListRows = 450; // more than the grid's first page

const ListQuery kList = ListQuery::paged(QStringLiteral("SELECT * FROM xls_proba"), {}, QStringLiteral("id"));

// What each row of xls_proba holds, as the file must show it: numbers in the numeric
// columns, text elsewhere ("00012" stays text), nothing for NULL and ''.
QVector<QVariant> expectedRow(int i)
{
    QVariant note;
    if (i % 5 == 0)
        note = QVariant(); // ''
    else if (i % 7 == 0)
        note = QVariant(); // NULL
    else if (i % 11 == 0)
        note = QString(QStringLiteral("ő hosszú megjegyzés, ű € ").repeated(12));
    else
        note = QStringLiteral("megj. %1").arg(i);
    const QVariant name = i % 13 == 0 ? QVariant() : QVariant(QStringLiteral("Árvíztűrő Kft. %1").arg(i));
    return {double(i), name,
            i * 1.25,  QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
            i / 8.0,   double(i % 100),
            i * 1e12,  QStringLiteral("2023-06-14"),
            note};
}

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
} // namespace

class XlsExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void writesEveryRowWhicheverRowIsSelected();
    void fileName_data();
    void fileName();
    void cancelDoesNothing();
    void unwritableFileIsReported();
    void listNotSearchedYet();
    void databaseErrorIsReported();
    void speed();

private:
    QStringList writtenFiles() const;

    TestDb m_testDb;
    Database m_db{QStringLiteral("xls_export")};
    RecordingDialogs m_dialogs;
    AppContext m_ctx;
    std::unique_ptr<FormBase> m_window;
    std::unique_ptr<DataGrid> m_grid;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void XlsExportTest::initTestCase()
{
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
    QCOMPARE(m_testDb.count(QStringLiteral("xls_proba")), ListRows);
    m_db.open(m_testDb.settings());
    m_ctx.db = &m_db;
    m_ctx.dialogs = &m_dialogs;
    m_window = std::make_unique<FormBase>(m_ctx, QStringLiteral("Form2"));
    m_grid = std::make_unique<DataGrid>(QStringLiteral("DBGrid1"), m_dialogs, m_window.get());
}

void XlsExportTest::init()
{
    m_dialogs.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_grid->setQuery(m_ctx.sql(), kList);
}

QStringList XlsExportTest::writtenFiles() const
{
    return QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

void XlsExportTest::writesEveryRowWhicheverRowIsSelected()
{
    m_grid->selectRow(5);
    QCOMPARE(m_grid->currentRow(), 5);
    QCOMPARE(m_grid->queryModel()->rowCount(), PagedQueryModel::FirstPage);
    const QString path = m_dir->filePath(QStringLiteral("beszallitasok.xls"));
    m_dialogs.saveFiles.enqueue(path);

    QVERIFY(saveGridAsXls(*m_window, *m_grid->queryModel()));

    QCOMPARE(m_dialogs.errors, QStringList());
    QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült!")});
    QVERIFY(m_dialogs.fileDialogFilters.value(0).contains(QStringLiteral("*.xls")));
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

    QTest::newRow("as the dialog returns it") << "lista" << false << false << "lista";
    QTest::newRow("dialog name with .xls") << "lista.xls" << false << true << "lista.xls";
    QTest::newRow("window appends .xls") << "lista" << true << true << "lista.xls";
    QTest::newRow("no second .xls") << "lista.xls" << true << true << "lista.xls";
    QTest::newRow("no second .XLS") << "lista.XLS" << true << false << "lista.XLS";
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
    QCOMPARE(m_dialogs.messages, QStringList{namesFile ? QStringLiteral("XLS mentése sikerült! \r") + path
                                                       : QStringLiteral("XLS mentése sikerült!")});
    const XlsBook book = readWithFreeXl(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.value(0).rows.size(), ListRows + 1);
}

void XlsExportTest::cancelDoesNothing()
{
    QVERIFY(!saveGridAsXls(*m_window, *m_grid->queryModel(), {true, true}));
    QCOMPARE(m_dialogs.fileDialogFilters.size(), 1);
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(m_dialogs.errors, QStringList());
    QCOMPARE(writtenFiles(), QStringList());
}

void XlsExportTest::unwritableFileIsReported()
{
    const QString path = m_dir->filePath(QStringLiteral("nincs ilyen mappa/lista.xls"));
    m_dialogs.saveFiles.enqueue(path);
    QVERIFY(!saveGridAsXls(*m_window, *m_grid->queryModel()));
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors[0].startsWith(QStringLiteral("A(z) \"%1\" fájl nem írható: ").arg(path)),
             qPrintable(m_dialogs.errors[0]));
    QCOMPARE(writtenFiles(), QStringList());
}

void XlsExportTest::listNotSearchedYet()
{
    PagedQueryModel closed;
    QVERIFY(!saveGridAsXls(*m_window, closed));
    QCOMPARE(m_dialogs.errors, QStringList{QStringLiteral("Nincs mit menteni: előbb kérdezze le a listát!")});
    QCOMPARE(m_dialogs.fileDialogFilters, QStringList());
    QCOMPARE(m_dialogs.messages, QStringList());
}

void XlsExportTest::databaseErrorIsReported()
{
    m_testDb.exec(QStringLiteral("CREATE TABLE xls_eltunik AS SELECT * FROM xls_proba"));
    PagedQueryModel list;
    list.setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("SELECT * FROM xls_eltunik"), {}, QStringLiteral("id")));
    m_testDb.exec(QStringLiteral("DROP TABLE xls_eltunik"));
    m_dialogs.saveFiles.enqueue(m_dir->filePath(QStringLiteral("lista.xls")));

    QVERIFY(!saveGridAsXls(*m_window, list));
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors[0].contains(QStringLiteral("xls_eltunik")), qPrintable(m_dialogs.errors[0]));
    QCOMPARE(writtenFiles(), QStringList());
}

// Rows per second from MariaDB to the file through the button's path, 100 000 deliveries.
// Run with VZ_XLS_BENCH=1.
void XlsExportTest::speed()
{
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
    QCOMPARE(m_testDb.count(QStringLiteral("beszallitasok")), total);
    m_grid->setQuery(m_ctx.sql(), ListQuery::paged(QStringLiteral("Select * from beszallitasok"), {},
                                                   QStringLiteral("datum, ora, ID")));
    const QString path = m_dir->filePath(QStringLiteral("osszes.xls"));
    m_dialogs.saveFiles.enqueue(path);

    QElapsedTimer timer;
    timer.start();
    int read = 0;
    m_grid->queryModel()->forEachRow([&read](const QVector<QVariant>&) { ++read; });
    const qint64 readMs = timer.restart();
    QCOMPARE(read, total);
    QVERIFY(saveGridAsXls(*m_window, *m_grid->queryModel()));
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    qInfo("XLS mentés: %d rows x 19 columns from MariaDB in %lld ms = %lld rows/s, file %lld bytes "
          "(reading the rows alone: %lld ms)",
          total, ms, qint64(total) * 1000 / ms, QFileInfo(path).size(), readMs);
    QCOMPARE(m_dialogs.errors, QStringList());
    const XlsBook book = readWithFreeXl(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 2);
    QCOMPARE(book.sheets[0].rows.size() + book.sheets[1].rows.size(), total + 2);
}

VZ_TEST_MAIN(XlsExportTest)
#include "tst_xls_export.moc"
