#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"
#include "core/ListQuery.h"
#include "ui/DataGrid.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr int Rows = 3000;
// Row 2990's supplier, the longest of the list (108 characters); the names run from 9.
const QString Longest = QStringLiteral("Kovács és Társa Mezőgazdasági Termelő, Szolgáltató és Kereskedelmi "
                                       "Korlátolt Felelősségű Társaság, Sárbogárd");
const QString Address = QStringLiteral("Sárbogárd-Rétszilas, Petőfi Sándor utca 112., 2. épület");
// The weights list's columns; the supplier and its address are the long texts.
const QString Select = QStringLiteral("SELECT ID, datum, sorsz_intra, tenyeszet, cim, db, kg FROM dg_suly");
constexpr int Supplier = 3;
constexpr int Place = 4;

// A grid whose cells can be measured as Qt's item delegate lays them out.
class ProbedGrid : public DataGrid {
public:
    using DataGrid::DataGrid;
    // The width the delegate needs to draw the cell's text uncut.
    int textWidth(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return itemDelegateForIndex(index)->sizeHint(option, index).width();
    }
    bool isCut(const QModelIndex& index) const { return textWidth(index) > visualRect(index).width(); }
};

// What is wrong with the columns as the grid shows them: "" when each is in view, the last one
// reaching the edge (or, when they cannot all fit, a horizontal scroll bar reaches them), and
// no cell in view outside the long texts' columns is cut.
QString columnFault(const ProbedGrid& grid)
{
    const QHeaderView* header = grid.horizontalHeader();
    const int width = grid.viewport()->width();
    const int columns = grid.model()->columnCount();
    if (grid.horizontalScrollBar()->maximum() == 0) {
        for (int c = 0; c < columns; ++c) {
            const int x = grid.columnViewportPosition(c);
            if (x < 0 || x + grid.columnWidth(c) > width)
                return QStringLiteral("column %1 at %2, %3 wide, in a grid %4 wide")
                    .arg(c)
                    .arg(x)
                    .arg(grid.columnWidth(c))
                    .arg(width);
        }
        if (header->length() != width)
            return QStringLiteral("the columns end at %1 in a grid %2 wide").arg(header->length()).arg(width);
    } else if (!grid.horizontalScrollBar()->isVisible() || header->length() <= width) {
        return QStringLiteral("a scroll bar to %1 over columns %2 wide in a grid %3 wide")
            .arg(grid.horizontalScrollBar()->maximum())
            .arg(header->length())
            .arg(width);
    }
    const PagedQueryModel* model = grid.queryModel();
    const int top = grid.rowAt(0);
    int bottom = grid.rowAt(grid.viewport()->height() - 1);
    if (bottom < 0)
        bottom = model->rowCount() - 1;
    for (int row = std::max(top, 0); row <= bottom; ++row) {
        if (!model->isLoaded(row))
            continue;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(row, c);
            if (c != Supplier && c != Place && grid.isCut(index))
                return QStringLiteral("\"%1\" cut: %2 wide, needs %3")
                    .arg(model->data(index).toString())
                    .arg(grid.visualRect(index).width())
                    .arg(grid.textWidth(index));
        }
    }
    return {};
}

// The rows in view read and measured.
bool settle(const ProbedGrid& grid)
{
    const PagedQueryModel* model = grid.queryModel();
    const auto shownRead = [&] {
        const int top = std::max(grid.rowAt(0), 0);
        int bottom = grid.rowAt(grid.viewport()->height() - 1);
        if (bottom < 0)
            bottom = model->rowCount() - 1;
        return model->isLoaded(top) && model->isLoaded(bottom);
    };
    if (!QTest::qWaitFor(shownRead))
        return false;
    QCoreApplication::processEvents();
    return true;
}

QString tooltipAt(ProbedGrid& grid, const QModelIndex& index)
{
    const QPoint at = grid.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

// The grid's columns while the user scrolls through a list whose texts run from a few characters
// to a hundred deep down: the grid stays still under the user.
class DataGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { m_dialogs.checkExpectedErrors(); }
    void scrollingKeepsEveryColumnInView_data();
    void scrollingKeepsEveryColumnInView();
    void columnsFitTheGridAsItIsResized();

private:
    TestDb m_testDb;
    Database m_db{QStringLiteral("data_grid")};
    RecordingDialogs m_dialogs;
};

void DataGridTest::initTestCase()
{
    // A longer address at 1 300, longer weights from 2 000, longer suppliers at 900, 1 800, 2 990.
    m_testDb.execScript(
        QStringLiteral(
            "CREATE TABLE dg_suly (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, datum VARCHAR(10) NOT NULL,\n"
            "  sorsz_intra VARCHAR(100) NOT NULL, tenyeszet VARCHAR(255) NOT NULL,\n"
            "  cim VARCHAR(255) NOT NULL,\n"
            "  db VARCHAR(20) NOT NULL, kg VARCHAR(40) NOT NULL);\n"
            "INSERT INTO dg_suly (datum, sorsz_intra, tenyeszet, cim, db, kg)\n"
            "  SELECT DATE_FORMAT('2024-01-01' + INTERVAL (seq DIV 20) DAY, '%Y-%m-%d'),\n"
            "         CONCAT(seq, ' - ', seq + 9),\n"
            "         CASE seq WHEN 900 THEN LEFT('%1', 45) WHEN 1800 THEN LEFT('%1', 70)\n"
            "                  WHEN 2990 THEN '%1'\n"
            "                  ELSE CONCAT('Kis Pál ', seq % 10) END,\n"
            "         IF(seq = 1300, '%2', 'Pécs'), seq % 90 + 10,\n"
            "         IF(seq >= 2000, CONCAT(seq * 517, '.25'), seq % 900 + 100)\n"
            "  FROM seq_1_to_%3 ORDER BY seq;\n")
            .arg(Longest, Address)
            .arg(Rows));
    QCOMPARE(Longest.size(), 108);
    m_db.open(m_testDb.settings());
}

void DataGridTest::scrollingKeepsEveryColumnInView_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("PageDown") << QStringLiteral("PageDown");
    QTest::newRow("wheel") << QStringLiteral("wheel");
    QTest::newRow("Ctrl+End") << QStringLiteral("Ctrl+End");
}

// Scrolled to the end by pages, by the wheel or at once, with the cursor in the last column:
// every column stays in view, none cut below its numbers, the cursor's cell in view without a
// sideways jump; the supplier's column widens into the room the others leave, and the longest
// name is cut with its whole text in the tooltip.
void DataGridTest::scrollingKeepsEveryColumnInView()
{
    QFETCH(QString, way);
    QWidget window;
    auto* grid = new ProbedGrid(QStringLiteral("DBGrid1"), m_dialogs, &window);
    (new QVBoxLayout(&window))->addWidget(grid);
    window.resize(760, 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    grid->setQuery(m_db.handle(), ListQuery::paged(Select, {}, QStringLiteral("ID")));
    const PagedQueryModel* model = grid->queryModel();
    QTRY_VERIFY(model->isCountKnown());
    QVERIFY(settle(*grid));
    QVERIFY2(columnFault(*grid).isEmpty(), qPrintable(columnFault(*grid)));
    const int firstWidth = grid->columnWidth(Supplier);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End);
    QCOMPARE(grid->currentIndex().column(), 6);
    QScrollBar* rows = grid->verticalScrollBar();
    for (int step = 1; rows->value() < rows->maximum(); ++step) {
        QVERIFY(step <= Rows);
        if (way == QLatin1String("PageDown")) {
            QTest::keyClick(grid, Qt::Key_PageDown);
        } else if (way == QLatin1String("wheel")) {
            const QPoint at = grid->viewport()->rect().center();
            QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), {}, {0, -4 * 120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grid->viewport(), &wheel);
        } else {
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        }
        QVERIFY(settle(*grid));
        const QString fault = columnFault(*grid);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(fault)));
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        const QRect cell = grid->visualRect(grid->currentIndex());
        QVERIFY2(cell.left() >= 0 && cell.right() < grid->viewport()->width(),
                 qPrintable(QStringLiteral("step %1: the cursor's cell from %2 to %3 in a grid %4 wide")
                                .arg(step)
                                .arg(cell.left())
                                .arg(cell.right())
                                .arg(grid->viewport()->width())));
        if (way != QLatin1String("wheel"))
            QVERIFY(grid->viewport()->rect().contains(cell));
    }
    QVERIFY2(grid->columnWidth(Supplier) > firstWidth,
             qPrintable(QStringLiteral("%1, first %2").arg(grid->columnWidth(Supplier)).arg(firstWidth)));

    const QModelIndex longest = model->index(2989, Supplier);
    QCOMPARE(model->data(longest).toString(), Longest);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(longest)));
    QVERIFY(grid->isCut(longest));
    QCOMPARE(tooltipAt(*grid, longest), Longest);
    // A text shown whole has no tooltip.
    const QModelIndex weight = model->index(2989, 6);
    QVERIFY(!grid->isCut(weight));
    tooltipAt(*grid, weight);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// Columns sized to their content at first show, within the grid; a grid too narrow for the
// numbers and the start of each long text scrolls sideways; a wider one gives the long texts
// their room again.
void DataGridTest::columnsFitTheGridAsItIsResized()
{
    QWidget window;
    auto* grid = new ProbedGrid(QStringLiteral("DBGrid1"), m_dialogs, &window);
    (new QVBoxLayout(&window))->addWidget(grid);
    window.resize(760, 360);
    // The list's last rows, the longest name among them, read before the grid is shown.
    grid->setQuery(m_db.handle(),
                   ListQuery::whole(Select + QStringLiteral(" WHERE ID > 2980 ORDER BY ID"), {}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QModelIndex longest = grid->queryModel()->index(9, Supplier);
    QCOMPARE(grid->queryModel()->data(longest).toString(), Longest);
    for (int width : {760, 300, 1400, 760}) {
        window.resize(width, 360);
        QVERIFY(settle(*grid));
        const QString fault = columnFault(*grid);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 wide: %2").arg(width).arg(fault)));
        const bool scrolls = grid->horizontalScrollBar()->maximum() > 0;
        QCOMPARE(scrolls, width == 300);
        if (scrolls) {
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
            QCOMPARE(grid->columnViewportPosition(6) + grid->columnWidth(6), grid->viewport()->width());
            grid->horizontalScrollBar()->setValue(0);
        }
        QCOMPARE(grid->isCut(longest), width != 1400);
    }
}

VZ_TEST_MAIN(DataGridTest)
#include "tst_datagrid.moc"
