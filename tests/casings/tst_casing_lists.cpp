/*
 * Exercises the casing list window (Form55) against a shared database seeded once with two buyers
 * and five containers. Before each test the window's static variables, the captured dialogs and
 * the captured print jobs are cleared and a fresh window is opened. Each test sets date pickers
 * and buyer combos, presses a search button, and checks the grid rows, which print buttons are
 * visible, and the static variables the prints read. There are three searches: by buyer (BitBtn1),
 * by issue period (BitBtn3), and by period and buyer (BitBtn5). The prints test pairs each search
 * with its print button.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "casings/CasingListsWindow.h"
#include "ui/DataGrid.h"
#include "ui/PeriodFilter.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

class CasingListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void searchByBuyer();
    void periodIncludesBothEnds();
    void periodAndBuyerWithTotals();
    void periodAndBuyerWithoutMatch();
    void periodFromAfterToRefused();
    void prints_data();
    void prints();

private:
    CasingListsWindow* openWindow();
    // Every lookup goes to m_window, which init opens before each test.
    template <class T> T* control(const char* name) const
    {
        return findControl<T>(m_window, QLatin1String(name));
    }
    // The result keeps the grid's row order, so a comparison also checks the sort.
    QStringList serials() const;
    // The visible print buttons.
    QStringList printButtons() const;
    void setPeriod(const char* from, const char* to, const QDate& first, const QDate& last);

    std::unique_ptr<ProgramFixture> m_f;
    CapturePrinting* m_printing = nullptr;
    // QPointer turns null if the window is destroyed elsewhere, so cleanup never deletes it twice.
    QPointer<CasingListsWindow> m_window;
};

void CasingListsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
    // Seed rows are inserted once. The tests here only search and print, so each one starts from
    // the same data.
    m_f->db.exec(
        QStringLiteral("INSERT INTO bvevo (vneve) VALUES ('Hungaro-Casing Zrt.'), ('DARM-Natur GmbH')"));
    // Rows 120 to 123/23 carry buyers, lezarva and kidatum dates for the searches. 124/23 leaves
    // lezarva, cimzett, kidatum and db empty.
    m_f->db.exec(QStringLiteral(
        "INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, "
        "keszito, db) "
        "VALUES ('120/23', '2023-05-01', 'vékonybél', 'hordó', '2023-05-10', '2024-05-10', 'DARM-Natur "
        "GmbH', "
        "'2023-06-01', 'Kiss Anikó', '40'), "
        "('121/23', '2023-05-12', 'vékonybél', 'hordó', '2023-05-20', '2024-05-20', 'DARM-Natur GmbH', "
        "'2023-06-30', 'Farkas Gábor', '20'), "
        "('122/23', '2023-05-15', 'gyomor', 'láda', '2023-05-25', '2024-05-25', 'Hungaro-Casing Zrt.', "
        "'2023-06-15', '', '15'), "
        "('123/23', '2023-05-15', 'gyomor', 'láda', '2023-05-26', '2024-05-26', 'DARM-Natur GmbH', "
        "'2023-07-01', '', '7'), "
        "('124/23', '2023-06-02', 'csont', 'kád', '', '', '', '', '', '')"));
}

void CasingListsTest::init()
{
    // Search results live in static window variables that outlive any window, so they are reset
    // before each test.
    CasingListsWindow::resetVariables();
    m_f->dialogs.clear();
    m_printing->jobs.clear();
    openWindow();
}

void CasingListsTest::cleanup()
{
    if (m_window)
        m_window->close();
    // If the window is already gone, the pointer is null and delete does nothing.
    delete m_window;
    m_f->dialogs.checkExpectedErrors();
}

CasingListsWindow* CasingListsTest::openWindow()
{
    // The window is created through the registry under its form name. A null cast means the
    // registry holds no form of this type under that name.
    m_window = qobject_cast<CasingListsWindow*>(m_f->program->windows().create(QStringLiteral("Form55")));
    if (!m_window)
        qFatal("Form55 is not registered");
    m_window->show();
    // Waiting for exposure makes the visibility checks on the print buttons meaningful.
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("Form55 was not shown");
    return m_window;
}

QStringList CasingListsTest::serials() const
{
    QStringList out;
    const PagedQueryModel* model = control<DataGrid>("DBGrid1")->queryModel();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->field(r, QStringLiteral("sorszam"));
    return out;
}

QStringList CasingListsTest::printButtons() const
{
    QStringList out;
    // The result keeps this fixed order, so expected lists must name the buttons in it.
    for (const char* name : {"BitBtn2", "BitBtn4", "BitBtn6", "Button1", "Button2"})
        if (control<QPushButton>(name)->isVisible())
            out << QLatin1String(name);
    return out;
}

void CasingListsTest::setPeriod(const char* from, const char* to, const QDate& first, const QDate& last)
{
    control<QDateEdit>(from)->setDate(first);
    control<QDateEdit>(to)->setDate(last);
}

void CasingListsTest::opening()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Listák nyomtatása"));
    for (const char* picker : {"DateTimePicker1", "DateTimePicker2", "DateTimePicker3", "DateTimePicker4"})
        QCOMPARE(control<QDateEdit>(picker)->date(), QDate::currentDate());
    // No print button is visible before a search.
    QCOMPARE(printButtons(), QStringList());
    auto* buyers = control<QComboBox>("DBLookupComboBox2");
    QCOMPARE(buyers->count(), 2);
    // DARM-Natur GmbH comes first although it was inserted second.
    QCOMPARE(buyers->itemText(0), QStringLiteral("DARM-Natur GmbH"));
    // The grid stays empty until a search runs.
    QCOMPARE(control<DataGrid>("DBGrid1")->queryModel()->rowCount(), 0);
}

void CasingListsTest::searchByBuyer()
{
    control<QComboBox>("DBLookupComboBox1")->setCurrentText(QStringLiteral("DARM-Natur GmbH"));
    control<QPushButton>("BitBtn1")->click();
    // DARM-Natur GmbH owns 120, 121 and 123/23. 122/23 belongs to the other buyer and 124/23 has
    // none. The rows come back in reverse serial order.
    QCOMPARE(serials(), (QStringList{"123/23", "121/23", "120/23"}));
    QCOMPARE(printButtons(), QStringList{"BitBtn2"});
    // The buyer search keeps its buyer in the static variable vevo for the print.
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("vevo")), QStringLiteral("DARM-Natur GmbH"));
    auto* grid = control<DataGrid>("DBGrid1");
    // The key column is part of the query but hidden in the grid.
    QVERIFY(grid->isColumnHidden(grid->queryModel()->record().indexOf(QStringLiteral("ID"))));

    // A later search by period shows only its own print button.
    setPeriod("DateTimePicker1", "DateTimePicker2", QDate(2023, 6, 1), QDate(2023, 6, 30));
    control<QPushButton>("BitBtn3")->click();
    QCOMPARE(printButtons(), QStringList{"BitBtn4"});
}

void CasingListsTest::periodIncludesBothEnds()
{
    setPeriod("DateTimePicker1", "DateTimePicker2", QDate(2023, 6, 1), QDate(2023, 6, 30));
    control<QPushButton>("BitBtn3")->click();
    // kidatum decides. 120/23 (06-01) and 121/23 (06-30) sit on the bounds and are kept, 122/23
    // (06-15) lies inside, and 123/23 (07-01) falls outside.
    QCOMPARE(serials(), (QStringList{"122/23", "121/23", "120/23"}));
    // Both bounds are kept as ISO dates in adatum and adatum1.
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("adatum")), QStringLiteral("2023-06-01"));
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("adatum1")), QStringLiteral("2023-06-30"));
}

void CasingListsTest::periodAndBuyerWithTotals()
{
    setPeriod("DateTimePicker3", "DateTimePicker4", QDate(2023, 6, 1), QDate(2023, 6, 30));
    control<QComboBox>("DBLookupComboBox2")->setCurrentText(QStringLiteral("DARM-Natur GmbH"));
    control<QPushButton>("BitBtn5")->click();
    // Only DARM-Natur rows issued in June match, so 123/23 drops out by its 07-01 kidatum.
    QCOMPARE(serials(), (QStringList{"121/23", "120/23"}));
    const PagedQueryModel* model = control<DataGrid>("DBGrid1")->queryModel();
    // meter is not a stored column. It follows db per row: 121/23 with db 20 gives 190, and 120/23
    // with db 40 gives 380.
    QCOMPARE(model->field(0, QStringLiteral("meter")), QStringLiteral("190"));
    QCOMPARE(model->field(1, QStringLiteral("meter")), QStringLiteral("380"));
    // Only this search shows three print buttons.
    QCOMPARE(printButtons(), (QStringList{"BitBtn6", "Button1", "Button2"}));
    // min and max are the earliest and latest lezarva of the found rows (05-10 and 05-20). ossz is
    // the sum of db: 40 + 20 = 60.
    const QStringList expected = {"bdatum=2023-06-01", "bdatum1=2023-06-30", "bvevo=DARM-Natur GmbH",
                                  "min=2023-05-10",    "max=2023-05-20",     "ossz=60"};
    QStringList actual;
    for (const char* name : {"bdatum", "bdatum1", "bvevo", "min", "max", "ossz"})
        actual << QLatin1String(name) + QLatin1Char('=') + CasingListsWindow::variable(QLatin1String(name));
    QCOMPARE(actual, expected);
    // Variables are answered by their exact name only.
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("Ossz")), QString());
}

void CasingListsTest::periodAndBuyerWithoutMatch()
{
    setPeriod("DateTimePicker3", "DateTimePicker4", QDate(2022, 1, 1), QDate(2022, 12, 31));
    control<QComboBox>("DBLookupComboBox2")->setCurrentText(QStringLiteral("Hungaro-Casing Zrt."));
    control<QPushButton>("BitBtn5")->click();
    // No row of that buyer was issued in 2022.
    QCOMPARE(serials(), QStringList());
    // With no rows, the aggregates are empty strings, not zero.
    for (const char* name : {"min", "max", "ossz"})
        QCOMPARE(CasingListsWindow::variable(QLatin1String(name)), QString());
    // The inputs are stored even when nothing matched.
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("bdatum")), QStringLiteral("2022-01-01"));
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("bvevo")), QStringLiteral("Hungaro-Casing Zrt."));
}

void CasingListsTest::periodFromAfterToRefused()
{
    setPeriod("DateTimePicker3", "DateTimePicker4", QDate(2023, 6, 1), QDate(2023, 6, 30));
    // This valid search runs first, so the refused one has state that it must leave alone.
    control<QPushButton>("BitBtn5")->click();
    const QString total = CasingListsWindow::variable(QStringLiteral("ossz"));
    setPeriod("DateTimePicker3", "DateTimePicker4", QDate(2023, 6, 30), QDate(2023, 6, 1));
    // The error must carry exactly the text PeriodFilter builds for these two dates.
    m_f->dialogs.expectExactError(PeriodFilter::reversedText(QDate(2023, 6, 30), QDate(2023, 6, 1)));
    control<QPushButton>("BitBtn5")->click();
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    // Nothing of the last search changed.
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("ossz")), total);
    QCOMPARE(printButtons(), (QStringList{"BitBtn6", "Button1", "Button2"}));

    // Resetting first shows that the refused period search sets no variable of its own, while the
    // buttons of the last successful search stay.
    CasingListsWindow::resetVariables();
    setPeriod("DateTimePicker1", "DateTimePicker2", QDate(2023, 6, 30), QDate(2023, 6, 1));
    m_f->dialogs.expectExactError(PeriodFilter::reversedText(QDate(2023, 6, 30), QDate(2023, 6, 1)));
    control<QPushButton>("BitBtn3")->click();
    QCOMPARE(printButtons(), (QStringList{"BitBtn6", "Button1", "Button2"}));
    QCOMPARE(CasingListsWindow::variable(QStringLiteral("adatum")), QString());
}

void CasingListsTest::prints_data()
{
    // Each row names a search button, the print button that goes with it, and fragments the
    // captured print must contain.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("buyer") << "BitBtn1"
                           << "BitBtn2"
                           << QStringList{"DARM-Natur GmbH", "120/23", "121/23", "123/23", "Kiss Anikó"};
    // The period list shows the range and every row issued in it, including the other buyer's
    // 122/23.
    QTest::newRow("period") << "BitBtn3"
                            << "BitBtn4"
                            << QStringList{"2023-06-01 - 2023-06-30", "120/23", "122/23",
                                           "Hungaro-Casing Zrt."};
    // This print shows the lezarva range (min to max), the total 60 and the meter values.
    QTest::newRow("period and buyer")
        << "BitBtn5"
        << "BitBtn6" << QStringList{"DARM-Natur GmbH", "2023-05-10 - 2023-05-20", "60", "380", "190"};
    // Button1 and Button2 print other layouts from the same period-and-buyer search.
    QTest::newRow("batch list") << "BitBtn5"
                                << "Button1"
                                << QStringList{"Batch list", "DARM-Natur GmbH", "120/23", "121/23", "60"};
    QTest::newRow("declaration") << "BitBtn5"
                                 << "Button2"
                                 << QStringList{"DECLARATION", "DARM-Natur GmbH", "2023-05-10", "120/23",
                                                "60"};
}

// Each print shows the list of its own search with that search's variables.
void CasingListsTest::prints()
{
    QFETCH(QString, search);
    QFETCH(QString, button);
    QFETCH(QStringList, texts);
    // Every input is set, so whichever search the row names has its data. The print must still
    // show only that search's list.
    control<QComboBox>("DBLookupComboBox1")->setCurrentText(QStringLiteral("DARM-Natur GmbH"));
    control<QComboBox>("DBLookupComboBox2")->setCurrentText(QStringLiteral("DARM-Natur GmbH"));
    setPeriod("DateTimePicker1", "DateTimePicker2", QDate(2023, 6, 1), QDate(2023, 6, 30));
    setPeriod("DateTimePicker3", "DateTimePicker4", QDate(2023, 6, 1), QDate(2023, 6, 30));
    findControl<QPushButton>(m_window, search)->click();
    findControl<QPushButton>(m_window, button)->click();
    // Exactly one job is expected, and it must be a preview rather than printer output.
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    // Each expected fragment may appear anywhere in the captured text.
    const QString text = m_printing->lastText();
    for (const QString& t : std::as_const(texts))
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + text));
}

VZ_TEST_MAIN(CasingListsTest)
#include "tst_casing_lists.moc"
