/*
 * Tests the delivery detail sheet that a double click on the intake window's delivery list fills
 * and shows. The fixture loads the supplier and delivery data once; each test gets a freshly
 * created and shown intake window, and cleanup deletes it, closes the sheet and checks that every
 * expected error dialog came. The sheet is never created here: it is fetched from the window
 * registry as its current instance, so it exists before any double click and is the same object
 * across tests. The data-driven fill compares every label of ValueLabels, by index, with the
 * expected values and the batch grid's rows.
 */
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/DeliveryDetailWindow.h"
#include "intake/IntakeWindow.h"
#include "ui/DataGrid.h"
#include "ui/Opener.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QTimer>

namespace {
// Counts how often a window is blocked by a modal one and unblocked again.
class BlockWatch : public QObject {
public:
    // Raised on WindowBlocked and lowered on WindowUnblocked, so a value above zero means the
    // window is blocked by a modal one right now.
    int blocked = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            ++blocked;
        else if (event->type() == QEvent::WindowUnblocked)
            --blocked;
        // Returning false lets every event reach the watched window unchanged.
        return false;
    }
};

// The order here is the order of the "values" column in fill_data: entry i of each is compared.
const QStringList ValueLabels = {"Label2",  "Label15", "Label5",  "Label6",  "Label8",  "Label10",
                                 "Label25", "Label12", "Label18", "Label21", "Label22", "Label17",
                                 "Label37", "Label27", "Label29", "Label31", "Label35", "Label33"};
} // namespace

class DetailSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void preCreatedAndOnTop();
    void fill_data();
    void fill();
    void emptyList();
    void usableOverTheModalIntake();

private:
    // Returns the registry's current instance, or null if there is none; preCreatedAndOnTop checks
    // that it exists.
    DeliveryDetailWindow* sheet() const
    {
        return m_f->program->windows().current<DeliveryDetailWindow>(QStringLiteral("Form27"));
    }
    QString value(const QString& label) const { return sheet()->findChild<QLabel*>(label)->text(); }
    DataGrid* deliveries() const { return m_intake->findChild<DataGrid*>(QStringLiteral("DBGrid1")); }
    // The same object name as the delivery list's grid, told apart only by searching inside the
    // sheet rather than the intake window.
    DataGrid* batches() const { return sheet()->findChild<DataGrid*>(QStringLiteral("DBGrid1")); }
    // A double click on the delivery list, on the given row (or below the rows).
    void doubleClick(int row);
    QStringList batchRows() const;

    std::unique_ptr<ProgramFixture> m_f;
    QPointer<IntakeWindow> m_intake;
};

void DetailSheetTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/intake/data/intake_suppliers.sql"));
    m_f->db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/intake/data/intake_deliveries.sql"));
    m_f->start();
}

void DetailSheetTest::init()
{
    m_intake = qobject_cast<IntakeWindow*>(m_f->program->windows().create(QStringLiteral("Form10")));
    m_intake->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_intake));
}

void DetailSheetTest::cleanup()
{
    delete m_intake;
    // Relies on the sheet still existing after the intake window is deleted.
    sheet()->close();
    m_f->dialogs.checkExpectedErrors();
}

void DetailSheetTest::doubleClick(int row)
{
    DataGrid* list = deliveries();
    // With no row given, the click goes 20 px in and 5 px above the viewport's bottom, below the
    // rows when the list is empty, as in emptyList.
    QPoint at(20, list->viewport()->height() - 5);
    if (row >= 0) {
        // Column 1 of the row; the row is scrolled into view first so its rect is on screen.
        const QModelIndex index = list->queryModel()->index(row, 1);
        list->scrollTo(index);
        at = list->visualRect(index).center();
    }
    // A widget's double click event comes without the press that picks the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList DetailSheetTest::batchRows() const
{
    QStringList rows;
    const PagedQueryModel* model = batches()->queryModel();
    // One string per batch, "datum|db|sorszam"; for example year-01-13|15|26-40 in the first fill
    // row.
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->field(r, QStringLiteral("datum")) + QLatin1Char('|') +
                    model->field(r, QStringLiteral("db")) + QLatin1Char('|') +
                    model->field(r, QStringLiteral("sorszam"));
    return rows;
}

void DetailSheetTest::preCreatedAndOnTop()
{
    DeliveryDetailWindow* s = sheet();
    QVERIFY(s);
    QVERIFY(!s->isVisible());
    QCOMPARE(s->windowTitle(), QStringLiteral("Részletes beszállítás adatlap"));
    // The sheet must stay on top, have no parent widget and keep a fixed size.
    QVERIFY(s->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!s->parentWidget());
    QCOMPARE(s->size(), QSize(903, 451));
    for (const QString& label : ValueLabels) {
        QLabel* l = s->findChild<QLabel*>(label);
        QVERIFY2(l, qPrintable(label));
        // Each value label must be both bold and italic.
        QVERIFY(l->font().bold() && l->font().italic());
    }
    QVERIFY(batches());
}

void DetailSheetTest::fill_data()
{
    // Expected dates carry the current year; emptyList shows that moving the stored years makes
    // the list empty.
    const QString year = QString::number(QDate::currentDate().year());
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("values"); // in the order of ValueLabels
    QTest::addColumn<QStringList>("batches");
    QTest::newRow("foreign, two batches newest first")
        << 2 << QStringList{"1",  "11",     year + "-01-10", "9",       "Brno Agro s.r.o.", "Brno", "Külföld",
                            "40", "4630.5", "ABC-123",       "XYZ-987", "INTRA.EU.CZ_1",    "1 3",  "Nem",
                            "CZ", "Nem",    "Integra Kft.",  "Igen"}
        << QStringList{year + "-01-13|15|26-40", year + "-01-11|25|1-25"};
    QTest::newRow("contract household, no batch yet") << 1 << QStringList{"2",
                                                                          "101",
                                                                          year + "-01-12",
                                                                          "6",
                                                                          "Szabó Péter",
                                                                          "Felsőfalu",
                                                                          "Belföld",
                                                                          "12",
                                                                          "",
                                                                          "KLM-456",
                                                                          "",
                                                                          "4711",
                                                                          "2",
                                                                          "Igen",
                                                                          "Pest",
                                                                          "Igen",
                                                                          "-",
                                                                          "Nem"}
                                                      << QStringList{};
    // Values the sheet has no word for are shown as stored.
    QTest::newRow("unknown flag values")
        << 0 << QStringList{"3", "9", year + "-01-12", "10", "Furcsa Sor", "Sehol", "X", "1", "",
                            "",  "",  "4712",          "",   "x",          "",      "?", "",  "Q"}
        << QStringList{};
}

void DetailSheetTest::fill()
{
    QFETCH(int, row);
    QFETCH(QStringList, values);
    QFETCH(QStringList, batches);
    // Three deliveries come from the loaded data, and the rows 0 to 2 of fill_data index into
    // them.
    QCOMPARE(deliveries()->queryModel()->rowCount(), 3);
    doubleClick(row);
    QVERIFY(sheet()->isVisible());
    for (int i = 0; i < ValueLabels.size(); ++i)
        QVERIFY2(value(ValueLabels[i]) == values[i],
                 qPrintable(ValueLabels[i] + QStringLiteral(": ") + value(ValueLabels[i])));
    QCOMPARE(batchRows(), batches);
    // The batch grid shows exactly three columns, whatever the row count.
    QCOMPARE(this->batches()->queryModel()->columnCount(), 3);
}

void DetailSheetTest::emptyList()
{
    // %1 becomes '-' or '+': CONCAT(SUBSTRING(datum,1,4) - 100, SUBSTRING(datum,5)) turns
    // 2025-01-12 into 1925-01-12, and '+' later puts it back.
    const QString shift =
        QStringLiteral("UPDATE beszallitasok SET datum = CONCAT(SUBSTRING(datum, 1, 4) %1 100, "
                       "SUBSTRING(datum, 5))");
    m_f->db.exec(shift.arg(QLatin1Char('-')));
    // The intake window is recreated so that its list is read again from the shifted data.
    delete m_intake;
    init();
    QCOMPARE(deliveries()->queryModel()->rowCount(), 0);
    doubleClick(-1);
    QVERIFY(sheet()->isVisible());
    for (const QString& label : ValueLabels)
        QCOMPARE(value(label), label == QLatin1String("Label27") ? QStringLiteral("Nem") : QString());
    QCOMPARE(batches()->queryModel()->rowCount(), 0);
    m_f->db.exec(shift.arg(QLatin1Char('+')));
}

void DetailSheetTest::usableOverTheModalIntake()
{
    // Opened as the ribbon opens it: modal, new at each opening.
    delete m_intake;
    // The watch goes on the sheet before the intake opens, so every block and unblock from the
    // modal is counted.
    BlockWatch watch;
    sheet()->installEventFilter(&watch);
    bool shown = false;
    // The defaults fail the checks below, so an early return from the timer leaves the test
    // failing.
    bool wasBlocked = true;
    int pickedBatch = -1;
    // showTitledForm does not return while the modal intake runs, so the steps are queued with a
    // zero timer and run from inside its event loop; closing the intake at the end lets
    // showTitledForm return.
    QTimer::singleShot(0, this, [&] {
        m_intake = m_f->program->windows().current<IntakeWindow>(QStringLiteral("Form10"));
        QWidget* modal = QApplication::activeModalWidget();
        // If a different window or none is modal, any modal one is closed so that the loop ends.
        if (!m_intake || modal != m_intake) {
            if (modal)
                modal->close();
            return;
        }
        doubleClick(2);
        shown = QTest::qWaitForWindowExposed(sheet());
        wasBlocked = watch.blocked > 0;
        // A click through the window system, which drops input to blocked windows.
        DataGrid* grid = batches();
        // The second batch row's centre, mapped from the grid's viewport into sheet coordinates,
        // since the click is sent to the sheet's QWindow.
        const QRect second = grid->visualRect(grid->queryModel()->index(1, 0));
        QTest::mouseClick(sheet()->windowHandle(), Qt::LeftButton, {},
                          grid->viewport()->mapTo(sheet(), second.center()));
        // This is 1 only if the click reached the grid.
        pickedBatch = grid->currentRow();
        m_intake->close();
    });
    showTitledForm(m_f->program->context(), OpenSpec::fresh(QStringLiteral("Form10"))
                                                .withCaption(QStringLiteral("Bárca rögzítés"))
                                                .withBand(QStringLiteral(" -= Bárca rögzítés =- ")));
    // Removed before the watch goes out of scope at the end of the function.
    sheet()->removeEventFilter(&watch);
    QVERIFY(shown);
    QVERIFY(!wasBlocked);
    QCOMPARE(pickedBatch, 1);
}

VZ_TEST_MAIN(DetailSheetTest)
#include "tst_detailsheet.moc"
