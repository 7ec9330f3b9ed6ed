/*
 * Exercises ListBrowser as a list window drives it. The source is a 6000-row table built once in
 * initTestCase and read through a paged query, bound to a PeriodFilter, into a DataGrid. The
 * dialogs, print capture and window persist across tests. init clears the recorded dialogs and
 * print jobs and resets the period to all of 2024, and cleanup checks that every error announced
 * with expectExactError was raised. The later grid tests build their own tables and windows and
 * compare the grid with plain QTableView behaviour.
 */
#include "CapturePrinting.h"
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"
#include "XlsReadBack.h"
#include "core/AppPaths.h"
#include "output/ListBrowser.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"
#include "ui/PeriodFilter.h"

#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
// This must equal the size of the seq_1_to_6000 sequence the table is filled from in initTestCase.
constexpr int Rows = 6000;
// The named parameters pkezd and pveg are bound from the period at each search.
const QString Select = QStringLiteral("SELECT id, datum, nev, db, sorszam FROM lb_vagas "
                                      "WHERE datum BETWEEN :pkezd AND :pveg");
} // namespace

// The list-window seam as a window uses it: period, search, grid, "XLS mentés", print.
class ListBrowserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // This runs after every test, so an expected error that never appeared fails the test that
    // announced it.
    void cleanup() { m_dialogs.checkExpectedErrors(); }
    void reversedPeriodIsRefused();
    void searchBindsThePeriod();
    void xlsWritesTheWholeListWithProgress();
    void cancelledExportWritesNothing();
    void printUsesTheNamedTemplateOverTheList();
    void nothingSearchedNothingPrinted();
    void ctrlEndShowsTheLastRow();
    void columnWidthsMatchTheItemDelegate();
    void columnsWidenAsRowsAreRead_data();
    void columnsWidenAsRowsAreRead();
    void ctrlEndKeepsTheCurrentCellInViewAsAColumnWidens();
    void gridLinesAreQtsOwn();
    void keysReportTheRowTheyLeave();
    void givingUpASlowSearchLeavesTheWindowUsable();

private:
    // This connection creates and drops tables and counts rows independently of the connection
    // under test.
    TestDb m_testDb;
    // This is the connection the grid and list query through, opened with the test database's
    // settings.
    Database m_db{QStringLiteral("list_browser")};
    RecordingDialogs m_dialogs;
    AppContext m_ctx;
    QTemporaryDir m_dir;
    std::unique_ptr<CapturePrinting> m_printing;
    // The window is the parent of the period filter and grid, so those are destroyed with it.
    std::unique_ptr<FormBase> m_window;
    PeriodFilter* m_period = nullptr;
    DataGrid* m_grid = nullptr;
    ListBrowser* m_list = nullptr;
};

// The dates are seq % 90 days after 2024-01-01. seq 90 gives 2024-01-01 and seq 89 gives
// 2024-03-30, so there are 90 distinct days, each with 66 or 67 rows. db cycles 0 to 49.
void ListBrowserTest::initTestCase()
{
    m_testDb.execScript(QStringLiteral(
        "CREATE TABLE lb_vagas (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, datum VARCHAR(10) NOT NULL,\n"
        "  nev VARCHAR(60) NOT NULL, db INT NOT NULL, sorszam VARCHAR(20) NOT NULL, KEY lb_datum (datum));\n"
        "INSERT INTO lb_vagas (datum, nev, db, sorszam)\n"
        "  SELECT DATE_FORMAT('2024-01-01' + INTERVAL (seq % 90) DAY, '%Y-%m-%d'),\n"
        "         CONCAT('Tenyésztő ', LPAD(seq, 4, '0')), seq % 50, CONCAT(seq, ' - ', seq + 9)\n"
        "  FROM seq_1_to_6000 ORDER BY seq;\n"));
    m_db.open(m_testDb.settings());
    m_ctx.db = &m_db;
    m_ctx.dialogs = &m_dialogs;
    m_printing = std::make_unique<CapturePrinting>(m_dir.path(), &m_dialogs);
    m_ctx.printing = m_printing.get();
    // For the rest of the run, the application directory is the tests' data folder.
    AppPaths::setAppDir(QStringLiteral(VZ_SOURCE_DIR "/tests/output/data"));

    m_window = std::make_unique<FormBase>(m_ctx, QStringLiteral("Form99"));
    auto* column = new QVBoxLayout(m_window.get());
    m_period = new PeriodFilter(
        {QStringLiteral("DateTimePicker1"), QStringLiteral("-tól: "), QStringLiteral("Label1")},
        {QStringLiteral("DateTimePicker2"), QStringLiteral("-ig: "), QStringLiteral("Label2")}, m_window.get());
    m_grid = new DataGrid(QStringLiteral("DBGrid1"), m_dialogs, m_window.get());
    column->addWidget(m_period);
    column->addWidget(m_grid, 1);
    m_list = new ListBrowser(*m_window, *m_grid);
    // The statement is rebuilt at each search, so it always carries the period's current dates.
    // Rows come newest date first, with id descending within a day.
    m_list->setStatement([this] {
        return ListQuery::paged(Select, m_period->params(QStringLiteral("pkezd"), QStringLiteral("pveg")),
                                QStringLiteral("datum DESC, id DESC"));
    });
    // Only the variable "cim" gets a value from the resolver; every other name resolves to an
    // empty string.
    m_list->setReport(QStringLiteral("lista.lrf"), QStringLiteral("ZQuery10"), [](const QString& name) {
        return name == QLatin1String("cim") ? QStringLiteral("Vágási lista") : QString();
    });
    m_list->setXlsOptions({true, true});
    m_window->resize(700, 500);
}

void ListBrowserTest::init()
{
    m_dialogs.clear();
    m_printing->jobs.clear();
    // This period covers every generated date, so a search here finds all Rows rows.
    m_period->setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
}

void ListBrowserTest::reversedPeriodIsRefused()
{
    // The grid is cleared first, so the inactive model checked below proves the refused search ran
    // nothing.
    m_grid->clear();
    m_period->setPeriod(QDate(2024, 3, 2), QDate(2024, 3, 1));
    // The error text names the reversed dates. The check on errors[0] below relies on the first
    // date appearing in it.
    m_dialogs.expectExactError(PeriodFilter::reversedText(QDate(2024, 3, 2), QDate(2024, 3, 1)));
    QVERIFY(!m_list->search());
    QVERIFY(m_dialogs.errors[0].contains(QStringLiteral("2024-03-02")));
    QVERIFY(!m_grid->queryModel()->isActive());

    // One day is a period.
    m_period->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 1));
    QVERIFY(m_list->search());
    // A one-day period returns that day's 66 or 67 rows, counted on the server for comparison.
    QCOMPARE(m_grid->queryModel()->rowCount(), m_testDb.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM lb_vagas WHERE datum = '2024-03-01'")).toInt());
}

void ListBrowserTest::searchBindsThePeriod()
{
    m_period->setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
    QVERIFY(m_list->search());
    const PagedQueryModel* model = m_grid->queryModel();
    // The dates are bound as ISO strings, matching the VARCHAR datum column.
    QCOMPARE(model->params(),
             (SqlParams{{QStringLiteral("pkezd"), QStringLiteral("2024-02-01")},
                        {QStringLiteral("pveg"), QStringLiteral("2024-02-29")}}));
    // 2024 is a leap year, so under datum DESC the first row is February 29.
    QCOMPARE(model->field(0, QStringLiteral("datum")), QStringLiteral("2024-02-29"));
    // In paged mode the total is counted after the first page arrives, so the count is waited for.
    QTRY_VERIFY(model->isCountKnown());
    const int february =
        m_testDb.scalar(QStringLiteral("SELECT COUNT(*) FROM lb_vagas WHERE datum LIKE '2024-02%'")).toInt();
    QCOMPARE(model->rowCount(), february);
    QCOMPARE(model->field(february - 1, QStringLiteral("datum")), QStringLiteral("2024-02-01"));
}

void ListBrowserTest::xlsWritesTheWholeListWithProgress()
{
    QVERIFY(m_list->search());
    // A row is selected to show that the export ignores the selection.
    m_grid->selectRow(3);
    const QString path = m_dir.filePath(QStringLiteral("lista"));
    m_dialogs.saveFiles.enqueue(path);
    QVERIFY(m_list->saveXls());
    // The chosen path has no extension, so ".xls" is appended to it in the success message.
    QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \r") + path + QStringLiteral(".xls")});
    QCOMPARE(m_dialogs.progresses.size(), 1);
    QVERIFY(m_dialogs.progresses[0].steps >= 2);
    // Progress is reported at multiples of 2000 rows: 6000 - 6000 % 2000 = 6000. With 6500 rows
    // the last report would be 6000.
    QCOMPARE(m_dialogs.progresses[0].lastDone, qint64(Rows - Rows % 2000));
    QVERIFY(m_dialogs.progresses[0].finished);

    const XlsBook book = readWithFreeXl(path + QStringLiteral(".xls"));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 1);
    // This is one header row plus every data row, not only the pages read into the grid.
    QCOMPARE(book.sheets[0].rows.size(), Rows + 1);
    // In the list's order, whatever row the grid had selected.
    QCOMPARE(book.sheets[0].rows[1].value(1).text, QStringLiteral("2024-03-30"));
    QCOMPARE(book.sheets[0].rows[Rows].value(1).text, QStringLiteral("2024-01-01"));
}

void ListBrowserTest::cancelledExportWritesNothing()
{
    QVERIFY(m_list->search());
    const QString path = m_dir.filePath(QStringLiteral("megszakitott.xls"));
    m_dialogs.saveFiles.enqueue(path);
    // Cancelling at the first progress step happens after the export has started writing.
    m_dialogs.cancelAtStep = 1;
    QVERIFY(!m_list->saveXls());
    QCOMPARE(m_dialogs.messages, QStringList());
    QVERIFY(m_dialogs.progresses.value(0).cancelled);
    // No partial file is left behind after a cancel.
    QVERIFY(!QFile::exists(path));
}

void ListBrowserTest::printUsesTheNamedTemplateOverTheList()
{
    m_period->setPeriod(QDate(2024, 3, 30), QDate(2024, 3, 30));
    QVERIFY(m_list->search());
    // guard reports whether the action ran without raising an error; the no-search test below
    // expects false.
    QVERIFY(m_window->guard([this] { m_list->preview(); }));
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    const QString text = m_printing->lastText();
    // This is the page heading, which carries the title the resolver returned for "cim".
    QVERIFY(text.contains(QStringLiteral("Tarnoval Kft. - Vágási lista")));
    const QString first = m_grid->queryModel()->field(0, QStringLiteral("nev"));
    QVERIFY2(text.contains(first), qPrintable(first));
}

void ListBrowserTest::nothingSearchedNothingPrinted()
{
    // With the grid cleared there is no active query, so preview must refuse before any job is
    // made.
    m_grid->clear();
    m_dialogs.expectExactError(QStringLiteral("Nincs mit nyomtatni: előbb kérdezze le a listát!"));
    QVERIFY(!m_window->guard([this] { m_list->preview(); }));
    QCOMPARE(m_printing->jobs.size(), 0);
}

// Ctrl+End counts the list at once and shows its last row, read from the end backwards.
void ListBrowserTest::ctrlEndShowsTheLastRow()
{
    QVERIFY(m_list->search());
    PagedQueryModel* model = m_grid->queryModel();
    // A fresh paged search has not yet counted its rows.
    QVERIFY(!model->isCountKnown());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(model->isCountKnown());
    QCOMPARE(model->rowCount(), Rows);
    QCOMPARE(m_grid->currentRow(), Rows - 1);
    QCOMPARE(m_grid->currentField(QStringLiteral("datum")), QStringLiteral("2024-01-01"));
    QCOMPARE(m_grid->currentField(QStringLiteral("id")),
             m_testDb.scalar(QStringLiteral("SELECT MIN(id) FROM lb_vagas WHERE datum = '2024-01-01'")));
    // The rows in between were never read.
    QVERIFY(!model->isLoaded(Rows / 2));
    // The rows now in view load asynchronously, so the middle visible row is waited for.
    QTRY_VERIFY(model->isLoaded(m_grid->rowAt(m_grid->viewport()->height() / 2)));
    QCOMPARE(m_grid->verticalScrollBar()->value(), m_grid->verticalScrollBar()->maximum());
    m_window->hide();
}


namespace {
// The widths Qt's own item delegate gives, next to the grid's.
class MeasuredGrid : public DataGrid {
public:
    using DataGrid::DataGrid;
    // The qualified call skips any override in DataGrid and gives QTableView's own measure.
    int delegateWidth(int column) const { return QTableView::sizeHintForColumn(column); }
};
} // namespace

void ListBrowserTest::columnWidthsMatchTheItemDelegate()
{
    MeasuredGrid grid(QStringLiteral("DBGrid9"), m_dialogs);
    grid.resize(900, 400);
    // The two rows cover an empty string, accented and wide letters, a long repeated text and a
    // NULL, so each width rule is hit.
    const QString select = QStringLiteral(
        "SELECT '' AS ures, '1' AS szam, 'Kovács Ödön' AS nev, 'ŐŰőű árvíztűrő tükörfúrógép' AS ekezet, "
        "'2024-01-05' AS datum, REPEAT('Hosszú szöveg, ', 8) AS hosszu, NULL AS semmi "
        "UNION ALL SELECT 'x', '123 456', 'Él', 'W', '1999-12-31', 'rövid', 'M'");
    // Widths are measured both hidden and shown, since a hidden widget may lay out differently.
    for (bool shown : {false, true}) {
        grid.setVisible(shown);
        grid.setQuery(m_db.handle(), ListQuery::whole(select, {}));
        for (int c = 0; c < grid.queryModel()->columnCount(); ++c) {
            const QString column = grid.queryModel()->record().fieldName(c);
            // A difference of 1 pixel is allowed for rounding between the two measures.
            QVERIFY2(std::abs(grid.sizeHintForColumn(c) - grid.delegateWidth(c)) <= 1,
                     qPrintable(QStringLiteral("%1 (shown %2): %3 against %4")
                                    .arg(column)
                                    .arg(shown)
                                    .arg(grid.sizeHintForColumn(c))
                                    .arg(grid.delegateWidth(c))));
            // No column may be narrower than what its header text needs.
            QVERIFY(grid.columnWidth(c) >= grid.horizontalHeader()->sectionSizeHint(c));
        }
    }
}

void ListBrowserTest::columnsWidenAsRowsAreRead_data()
{
    QTest::addColumn<bool>("paged");
    QTest::newRow("read by pages") << true;
    QTest::newRow("read whole") << false;
}

// A column is as wide as the widest text of the rows shown so far: a long name deep in the list
// widens it when it comes into view (read then, or read whole with the rest long before), and
// the last column reaches the grid's edge.
void ListBrowserTest::columnsWidenAsRowsAreRead()
{
    QFETCH(bool, paged);
    // The long name is stored at seq 2500, which is row index 2499 in id order.
    const QString longest = QStringLiteral("Velké Meziříčí, Nové Město na Moravě");
    m_testDb.execScript(QStringLiteral(
        "CREATE OR REPLACE TABLE lb_nevek (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, nev VARCHAR(80) NOT NULL,"
        " db INT NOT NULL);\n"
        "INSERT INTO lb_nevek (nev, db) SELECT IF(seq = 2500, '%1', CONCAT('Név ', seq)), seq\n"
        "  FROM seq_1_to_3000 ORDER BY seq;\n").arg(longest));
    QWidget window;
    auto* grid = new DataGrid(QStringLiteral("DBGrid8"), m_dialogs, &window);
    (new QVBoxLayout(&window))->addWidget(grid);
    window.resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString select = QStringLiteral("SELECT nev, db, id FROM lb_nevek");
    grid->setQuery(m_db.handle(),
                   (paged ? ListQuery::paged(select, {}, QStringLiteral("id"))
                          : ListQuery::whole(select + QStringLiteral(" ORDER BY id"), {}))
                       .hidingColumns({QStringLiteral("id")}));
    const PagedQueryModel* model = grid->queryModel();
    const int needed = QFontMetrics(grid->font()).horizontalAdvance(longest);
    // The long row has not come into view yet, so column 0 must still be too narrow for it.
    QVERIFY(grid->columnWidth(0) < needed);
    // The last visible column is stretched, so the header spans at least the viewport.
    QVERIFY(grid->horizontalHeader()->length() >= grid->viewport()->width());

    QTRY_VERIFY(model->isCountKnown());
    // Centering row 2499 brings the long name into view and, in paged mode, makes it be read.
    grid->scrollTo(model->index(2499, 0), QAbstractItemView::PositionAtCenter);
    QTRY_VERIFY(model->isLoaded(2499));
    QTRY_VERIFY2(grid->columnWidth(0) > needed, qPrintable(QString::number(grid->columnWidth(0))));
    QVERIFY(grid->horizontalHeader()->length() >= grid->viewport()->width());

    // A column the user narrowed stays so while no wider text comes.
    grid->horizontalHeader()->resizeSection(0, 80);
    grid->scrollToTop();
    QTRY_VERIFY(model->isLoaded(0));
    // The wait gives any late widening a chance to happen. Row 0's short names must leave the
    // 80-pixel width alone.
    QTest::qWait(50);
    QCOMPARE(grid->columnWidth(0), 80);
    // The table is dropped only when every check passed, so CREATE OR REPLACE at the start absorbs
    // a table a failed run left behind.
    m_testDb.exec(QStringLiteral("DROP TABLE lb_nevek"));
}

// A long farm name in the last row widens its column, into the room the other columns leave,
// only once Ctrl+End has brought that row into view; the current cell (the last row's last
// column) stays in view after the widening.
void ListBrowserTest::ctrlEndKeepsTheCurrentCellInViewAsAColumnWidens()
{
    const QString longest = QStringLiteral("Kovács és Társa Mezőgazdasági Termelő és Szolgáltató Kft., "
                                           "Sárbogárd-Rétszilas 2.telep");
    // The length is pinned so the name keeps being wide enough to force a widening.
    QCOMPARE(longest.size(), 86);
    m_testDb.execScript(
        QStringLiteral(
            "CREATE OR REPLACE TABLE lb_beszall (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, datum "
            "VARCHAR(10) NOT NULL,"
            " ora INT NOT NULL, tenyeszet VARCHAR(100) NOT NULL, db INT NOT NULL, kg VARCHAR(10) NOT NULL);\n"
            "INSERT INTO lb_beszall (datum, ora, tenyeszet, db, kg)\n"
            "  SELECT '2024-03-01', seq % 24, IF(seq = 3000, '%1', CONCAT('Telep ', seq)), seq % 90, "
            "'12345'\n"
            "  FROM seq_1_to_3000 ORDER BY seq;\n")
            .arg(longest));
    QWidget window;
    auto* grid = new DataGrid(QStringLiteral("DBGrid1"), m_dialogs, &window);
    (new QVBoxLayout(&window))->addWidget(grid);
    window.resize(420, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    grid->setQuery(m_db.handle(),
                   ListQuery::paged(QStringLiteral("SELECT * FROM lb_beszall"), {}, QStringLiteral("ID")));
    const PagedQueryModel* model = grid->queryModel();
    // Column 3 is tenyeszet, counting ID, datum, ora, tenyeszet, db and kg from 0.
    const int first = grid->columnWidth(3);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    // The current row moves to the last row at once, before that row's data is read.
    QCOMPARE(grid->currentRow(), 2999);
    QTRY_VERIFY(model->isLoaded(2999));
    QTRY_VERIFY2(grid->columnWidth(3) > first, qPrintable(QString::number(grid->columnWidth(3))));
    const QModelIndex current = grid->currentIndex();
    // Column 5, kg, is the last column, the one pushed right when tenyeszet widens.
    QCOMPARE(current.column(), 5);
    // The whole current cell must lie inside the viewport, and the message gives its position if
    // it does not.
    QTRY_VERIFY2(grid->viewport()->rect().contains(grid->visualRect(current)),
                 qPrintable(QStringLiteral("cell at %1, %2 wide, viewport %3 wide")
                                .arg(grid->visualRect(current).x())
                                .arg(grid->visualRect(current).width())
                                .arg(grid->viewport()->width())));
    m_testDb.exec(QStringLiteral("DROP TABLE lb_beszall"));
}

// The grid fills its lines in itself rather than letting Qt stroke them: the pixels are those of
// a plain QTableView's grid over the same cells, the last column stretched to the edge, scrolled
// or not.
void ListBrowserTest::gridLinesAreQtsOwn()
{
    QWidget window;
    window.resize(920, 320);
    auto* grid = new DataGrid(QStringLiteral("DBGrid7"), m_dialogs, &window);
    auto* plain = new QTableView(&window);
    // The two views stand side by side, each 450 by 300, so their viewports grab to images of the
    // same size.
    grid->setGeometry(0, 0, 450, 300);
    plain->setGeometry(460, 0, 450, 300);
    grid->setQuery(m_db.handle(), ListQuery::paged(QStringLiteral("SELECT id, datum, nev, db, sorszam FROM lb_vagas"),
                                                   {}, QStringLiteral("id"))
                                      .hidingColumns({QStringLiteral("id")}));
    // Both views share one model, so they draw the same cell texts.
    plain->setModel(grid->model());
    plain->setFont(grid->font());
    // These settings copy the grid's look, so only the line drawing can differ.
    plain->setAlternatingRowColors(true);
    plain->verticalHeader()->setVisible(false);
    plain->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    plain->horizontalHeader()->setStretchLastSection(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Hidden columns and widths are copied after the window is shown, from the widths the grid
    // then has.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        plain->setColumnHidden(c, grid->isColumnHidden(c));
        plain->setColumnWidth(c, grid->columnWidth(c));
    }
    // The selection is cleared so that no highlighted row makes the images differ.
    grid->selectionModel()->clear();
    for (int row : {0, 37}) {
        grid->verticalScrollBar()->setValue(row);
        plain->verticalScrollBar()->setValue(row);
        // The bottom visible row must be loaded, so no placeholder cells are grabbed.
        QTRY_VERIFY(grid->queryModel()->isLoaded(grid->rowAt(grid->viewport()->height() - 1)));
        QCoreApplication::processEvents();
        const QImage ours = grid->viewport()->grab().toImage();
        const QImage qts = plain->viewport()->grab().toImage();
        QCOMPARE(ours.size(), qts.size());
        // Every pixel must match, both at the top and when scrolled to row 37.
        QVERIFY2(ours == qts, qPrintable(QStringLiteral("scrolled to row %1").arg(row)));
    }
}

// Windows whose fields follow the grid's row take every key, on press and on release, as a
// pick of the row the grid is on after that key.
void ListBrowserTest::keysReportTheRowTheyLeave()
{
    QVERIFY(m_list->search());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_grid->setFocus();
    m_grid->selectRow(0);
    QSignalSpy keyed(m_grid, &DataGrid::cellKeyed);
    QSignalSpy clicked(m_grid, &DataGrid::cellClicked);

    // A press reports row 1, the row the grid is on after moving down from row 0.
    QTest::keyPress(m_grid, Qt::Key_Down);
    QCOMPARE(keyed.size(), 1);
    QCOMPARE(keyed[0][0].toInt(), 1);
    // The release reports the same row again, giving one signal per press and one per release.
    QTest::keyRelease(m_grid, Qt::Key_Down);
    QCOMPARE(keyed.size(), 2);
    QCOMPARE(keyed[1][0].toInt(), 1);

    // A key that moves to no other row still reports the row.
    QTest::keyClick(m_grid, Qt::Key_Right);
    QCOMPARE(keyed.size(), 4);
    QCOMPARE(keyed[3][0].toInt(), 1);

    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {},
                      m_grid->visualRect(m_grid->queryModel()->index(2, 1)).center());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(keyed.size(), 4);
    m_window->hide();
}


// A search whose statement the server works on for long: "Mégse" in the wait's progress ends
// the statement on the server, says nothing, and the window searches again at once.
void ListBrowserTest::givingUpASlowSearchLeavesTheWindowUsable()
{
    QVERIFY(m_list->search());
    const int shown = m_grid->queryModel()->rowCount();
    // This counts the server statements running the sleep, leaving out the counting query itself,
    // which contains the same text.
    const auto running = [this] {
        return m_testDb.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                              "WHERE INFO LIKE '%SLEEP(60.5)%' "
                                              "AND INFO NOT LIKE '%PROCESSLIST%'"))
            .toInt();
    };
    m_dialogs.cancelReadAtStep = 40; // about two seconds into the wait
    // The cancelled read makes guard report failure, although no error dialog is shown.
    QVERIFY(!m_window->guard([this] {
        m_grid->setQuery(m_db.handle(), ListQuery::whole(QStringLiteral(
                                            "SELECT id FROM lb_vagas WHERE id = 1 AND SLEEP(60.5) = 0")));
    }));
    QVERIFY(m_dialogs.readWaits.last().cancelled);
    QVERIFY(m_dialogs.readWaits.last().finished);
    // Giving up raises no error for the user.
    QCOMPARE(m_dialogs.errors, QStringList());
    // Gone from the server long before its minute.
    QTRY_COMPARE_WITH_TIMEOUT(running(), 0, 30000);

    m_dialogs.cancelReadAtStep = 0;
    // After the cancel, the window's own search works again and shows the same number of rows as
    // before.
    QVERIFY(m_list->search());
    QCOMPARE(m_grid->queryModel()->rowCount(), shown);
}

VZ_TEST_MAIN(ListBrowserTest)
#include "tst_listbrowser.moc"
