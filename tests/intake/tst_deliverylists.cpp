/*
 * Checks three list windows that are created by form name through the program's window registry
 * and backed by one shared StatsFixture. The first is a delivery list picked by ribbon band text.
 * The second is a goods-turnover list filtered by a typed period, and the third is an
 * infected-area list filtered by two dates. Every window comes from open(), which records it so
 * cleanup() can close and delete it before checking the dialog log's expected errors. Exports are
 * driven by queuing a path in dialogs.saveFiles before clicking the window's export button, then
 * reading the file back with StatsFixture::xlsRows.
 */
#include "FindControl.h"
#include "StatsFixture.h"
#include "TestApp.h"
#include "intake/DeliveryYearListWindow.h"
#include "intake/InfectedAreaWindow.h"
#include "intake/TurnoverListWindow.h"
#include "shell/RibbonTable.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/PeriodFilter.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The delivery list by year (Form2), the goods-turnover list (Form36) and the
// infected-area list (Form58) over the lists' fixture.
class DeliveryListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void yearFromEveryRibbonBand_data();
    void yearFromEveryRibbonBand();
    void unknownBandListsNothing();
    void sortGroups_data();
    void sortGroups();
    void onlyAnotherWindowResetsTheSort();
    void yearListExport();

    void turnoverPeriods_data();
    void turnoverPeriods();
    void turnoverEnterAndSeparateWindows();
    void turnoverExportAddsNoSecondXls_data();
    void turnoverExportAddsNoSecondXls();

    void infectedAreasAtOpening();
    void infectedAreasRange_data();
    void infectedAreasRange();
    void infectedAreasExport();

private:
    // Creates the window through the registry and casts it to W; an unknown form or a window of
    // another type stops the run. The window is recorded for cleanup, gets its band text before it
    // is shown, then is activated.
    template <class W> W* open(const QString& form, const QString& band = {})
    {
        auto* w = qobject_cast<W*>(m_s->f.program->windows().create(form));
        if (!w)
            qFatal("no window %s", qPrintable(form));
        m_windows << w;
        if (!band.isEmpty())
            w->setBandText(band);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qFatal("window not shown");
        activate(w);
        return w;
    }
    // Sends WindowActivate by hand only when setActiveWindow did not make the window active, so
    // code that reacts to activation runs on every platform the tests use.
    static void activate(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        QEvent event(QEvent::WindowActivate);
        if (!w->isActiveWindow())
            QCoreApplication::sendEvent(w, &event);
    }
    // The list grid is found by its object name, the same in all three windows.
    static DataGrid* grid(QWidget* w) { return findControl<DataGrid>(w, QStringLiteral("DBGrid1")); }
    // The ID column of the grid's query model, as strings in row order.
    static QStringList ids(QWidget* w) { return StatsFixture::column(*grid(w)->queryModel(), QStringLiteral("ID")); }

    // Built once in initTestCase, so every test and every data row reads the same data.
    std::unique_ptr<StatsFixture> m_s;
    // Guarded pointers, so a window destroyed during a test becomes null and is not deleted a
    // second time.
    QList<QPointer<FormBase>> m_windows;
};

void DeliveryListsTest::initTestCase()
{
    m_s = std::make_unique<StatsFixture>();
}

void DeliveryListsTest::init()
{
    // Only messages and errors from the current test are compared.
    m_s->f.dialogs.clear();
}

void DeliveryListsTest::cleanup()
{
    for (const QPointer<FormBase>& w : m_windows)
        if (w) {
            w->close();
            delete w;
        }
    m_windows.clear();
    // Runs after the windows are gone, so anything reported while they close is part of the check.
    m_s->f.dialogs.checkExpectedErrors();
}

void DeliveryListsTest::yearFromEveryRibbonBand_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("expected");
    const QMap<QString, QStringList> byBand = {
        {"-= 2018 =-", {}},
        {"-= 2019 =-", {"1"}},
        {"-= 2020 =-", {}},
        {"-= 2021 =-", {"5", "4", "3", "2"}},
        {"-= 2022 =-", {"6"}},
        {"-= 2023 =-", {"11", "10", "8", "9", "7"}},
        {"-= Összes beszállítás =-", {"11", "10", "8", "9", "7", "6", "5", "4", "3", "2", "1"}},
    };
    int rows = 0;
    // Rows come from the ribbon itself, so every Form2 band gets a row, and a band with no entry
    // in byBand fails the data setup.
    for (const RibbonButtonSpec& b : RibbonTable::buttons())
        if (b.form == QLatin1String("Form2")) {
            QVERIFY2(byBand.contains(b.band), qPrintable(b.band));
            QTest::newRow(qPrintable(b.band)) << b.band << byBand[b.band];
            ++rows;
        }
    // Seven Form2 buttons are expected, so adding or removing a band must also be reflected in
    // byBand.
    QCOMPARE(rows, 7);
}

void DeliveryListsTest::yearFromEveryRibbonBand()
{
    QFETCH(QString, band);
    QFETCH(QStringList, expected);
    auto* w = open<DeliveryYearListWindow>(QStringLiteral("Form2"), band);
    QCOMPARE(w->windowTitle(), QStringLiteral("Beszállítások"));
    QVERIFY(grid(w)->queryModel()->isActive());
    // Every column of the table, ID first.
    QCOMPARE(grid(w)->queryModel()->record().count(), 19);
    QCOMPARE(ids(w), expected);
}

void DeliveryListsTest::unknownBandListsNothing()
{
    // The padded band text does not match any band exactly, so no query is opened, and choosing a
    // sort afterwards does not open one either.
    auto* w = open<DeliveryYearListWindow>(QStringLiteral("Form2"), QStringLiteral(" -= 2021 =- "));
    QVERIFY(!grid(w)->queryModel()->isActive());
    findControl<RadioGroup>(w, QStringLiteral("RadioGroup1"))->setItemIndex(0);
    QVERIFY(!grid(w)->queryModel()->isActive());
}

void DeliveryListsTest::sortGroups_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");
    // RadioGroup1 sorts by date, RadioGroup2 by supplier and RadioGroup3 by plate. Item 0 is
    // ascending and item 1 is descending, and column names the field whose values are compared.
    QTest::newRow("2021 date ascending") << "-= 2021 =-" << "RadioGroup1" << 0 << "ID"
                                         << QStringList{"2", "3", "4", "5"};
    QTest::newRow("2021 date descending") << "-= 2021 =-" << "RadioGroup1" << 1 << "ID"
                                          << QStringList{"5", "4", "3", "2"};
    QTest::newRow("2021 supplier Z to A") << "-= 2021 =-" << "RadioGroup2" << 1 << "tenyeszet"
                                          << QStringList{"Dél Kft.", "Cseh Agro s.r.o.", "Béta Farm Kft.", "Alma Kft."};
    QTest::newRow("2021 plate A to Z") << "-= 2021 =-" << "RadioGroup3" << 0 << "rendszam"
                                       << QStringList{"AB-1234", "ABD-200", "CDE-321", "XYZ-999"};
    // Equal suppliers keep the order of their key.
    QTest::newRow("all suppliers A to Z") << "-= Összes beszállítás =-" << "RadioGroup2" << 0 << "ID"
                                          << QStringList{"1", "3", "6", "8", "11", "2", "7", "4", "5", "10", "9"};
    QTest::newRow("all plates Z to A") << "-= Összes beszállítás =-" << "RadioGroup3" << 1 << "ID"
                                       << QStringList{"3", "9", "10", "5", "7", "2", "11", "8", "6", "1", "4"};
}

void DeliveryListsTest::sortGroups()
{
    QFETCH(QString, band);
    QFETCH(QString, group);
    QFETCH(int, item);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    auto* w = open<DeliveryYearListWindow>(QStringLiteral("Form2"), band);
    findControl<RadioGroup>(w, group)->setItemIndex(item);
    QCOMPARE(StatsFixture::column(*grid(w)->queryModel(), column), expected);
}

void DeliveryListsTest::onlyAnotherWindowResetsTheSort()
{
    auto* w = open<DeliveryYearListWindow>(QStringLiteral("Form2"), QStringLiteral("-= 2021 =-"));
    auto* plates = findControl<RadioGroup>(w, QStringLiteral("RadioGroup3"));
    auto* dates = findControl<RadioGroup>(w, QStringLiteral("RadioGroup1"));
    dates->setItemIndex(0);
    // The plate order, AB-1234, ABD-200, CDE-321 then XYZ-999, maps to IDs 4, 2, 5 and 3.
    plates->setItemIndex(0);
    // Groups are independent: the date choice stays, the list follows the last choice.
    QCOMPARE(dates->itemIndex(), 0);
    QCOMPARE(ids(w), (QStringList{"4", "2", "5", "3"}));

    // A dialog of its own (the save dialog, a message box) comes and goes: nothing resets.
    QDialog own(w);
    own.show();
    QApplication::setActiveWindow(&own);
    // Activation changes arrive through the event loop, so the check polls instead of testing
    // once.
    QTRY_VERIFY(!w->isActiveWindow());
    QApplication::setActiveWindow(w);
    QTRY_VERIFY(w->isActiveWindow());
    QCOMPARE(plates->itemIndex(), 0);
    QCOMPARE(ids(w), (QStringList{"4", "2", "5", "3"}));
    own.close();

    // Another window and back: no choice, default order.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!w->isActiveWindow());
    QApplication::setActiveWindow(w);
    QTRY_VERIFY(w->isActiveWindow());
    // After another top-level window was active, both groups are cleared to -1 and the list
    // returns to its default order, the same as date descending.
    QCOMPARE(plates->itemIndex(), -1);
    QCOMPARE(dates->itemIndex(), -1);
    QCOMPARE(ids(w), (QStringList{"5", "4", "3", "2"}));
}

void DeliveryListsTest::yearListExport()
{
    auto* w = open<DeliveryYearListWindow>(QStringLiteral("Form2"), QStringLiteral("-= 2021 =-"));
    findControl<RadioGroup>(w, QStringLiteral("RadioGroup2"))->setItemIndex(0);
    // The selected row does not shorten the file.
    grid(w)->selectRow(3);
    const QString file = m_s->f.path(QStringLiteral("ev2021.xls"));
    m_s->f.dialogs.saveFiles.enqueue(file);
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    // This window reports success without the file path, unlike the other two exports checked
    // here.
    QCOMPARE(m_s->f.dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült!")});
    const QStringList rows = StatsFixture::xlsRows(file);
    // One header line plus the four 2021 deliveries.
    QCOMPARE(rows.size(), 5);
    QVERIFY2(rows[0].startsWith(QStringLiteral("ID|datum|ora|tenyeszet|cim|rendszam|pot|db|bervagas|kod|sorsz_intra")),
             qPrintable(rows[0]));
    // With suppliers sorted A to Z, Alma Kft. (ID 3) is written first and Dél Kft. (ID 5) last.
    QVERIFY2(rows[1].startsWith(QStringLiteral("3|2021-02-10|9|Alma Kft.|Bóly|XYZ-999|XRD-100|120|Bérvágás")),
             qPrintable(rows[1]));
    QVERIFY2(rows[4].startsWith(QStringLiteral("5|2021-05-20|11|Dél Kft.")), qPrintable(rows[4]));
    // The export did not reload the list.
    QCOMPARE(findControl<RadioGroup>(w, QStringLiteral("RadioGroup2"))->itemIndex(), 0);
}

void DeliveryListsTest::turnoverPeriods_data()
{
    QTest::addColumn<QString>("period");
    // The period may be a year, a year-month or a full day, and an empty period lists every
    // delivery. The expected rows are grouped by county, then supplier, then date.
    QTest::addColumn<QStringList>("rows"); // datum|megye|beszallito|db|kg
    QTest::newRow("2023-05") << "2023-05"
                             << QStringList{"2023-05-15|Baranya|Alma Kft. - Bóly|40|4400",
                                            "2023-05-02|Veszprém|Béta Farm Kft. - Pápa|70|7700"};
    QTest::newRow("2021") << "2021" << QStringList{"2021-05-20|CZ|Cseh Agro s.r.o. - Brno|60|6500"};
    QTest::newRow("day") << "2023-05-15" << QStringList{"2023-05-15|Baranya|Alma Kft. - Bóly|40|4400"};
    QTest::newRow("no purchases") << "2020" << QStringList{};
    QTest::newRow("every delivery") << ""
                                    << QStringList{"2019-03-05|Baranya|Alma Kft. - Bóly|100|11000",
                                                   "2023-05-15|Baranya|Alma Kft. - Bóly|40|4400",
                                                   "2023-06-01|Baranya|Alma Kft. - Bóly|25|",
                                                   "2021-05-20|CZ|Cseh Agro s.r.o. - Brno|60|6500",
                                                   "2022-01-03|Tolna|Alma Kft. - Kisfalu|90|",
                                                   "2023-05-02|Veszprém|Béta Farm Kft. - Pápa|70|7700"};
}

void DeliveryListsTest::turnoverPeriods()
{
    QFETCH(QString, period);
    QFETCH(QStringList, rows);
    auto* w = open<TurnoverListWindow>(QStringLiteral("Form36"));
    // The period field has focus as soon as the window opens.
    QVERIFY(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->hasFocus());
    findControl<QLineEdit>(w, QStringLiteral("Edit1"))->setText(period);
    findControl<QPushButton>(w, QStringLiteral("Button1"))->click();
    const PagedQueryModel& model = *grid(w)->queryModel();
    QCOMPARE(StatsFixture::shownColumns(grid(w)), (QStringList{"datum", "megye", "beszallito", "db", "kg"}));
    QStringList got;
    // Builds one pipe-joined line per model row from the five shown fields, so the comparison
    // covers both row order and cell values.
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (const char* c : {"datum", "megye", "beszallito", "db", "kg"})
            cells << model.field(r, QLatin1String(c));
        got << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(got, rows);
}

void DeliveryListsTest::turnoverEnterAndSeparateWindows()
{
    auto* first = open<TurnoverListWindow>(QStringLiteral("Form36"));
    auto* second = open<TurnoverListWindow>(QStringLiteral("Form36"));
    QVERIFY(first != second);
    auto* edit = findControl<QLineEdit>(first, QStringLiteral("Edit1"));
    edit->setText(QStringLiteral("2023-05"));
    // Return in the period field runs the same search as Button1.
    QTest::keyClick(edit, Qt::Key_Return);
    findControl<QLineEdit>(second, QStringLiteral("Edit1"))->setText(QStringLiteral("2021"));
    findControl<QPushButton>(second, QStringLiteral("Button1"))->click();
    // Each Form36 window is a separate instance with its own query, and closing the second one
    // leaves the first one's rows in place.
    QCOMPARE(ids(first), (QStringList{"8", "7"}));
    QCOMPARE(ids(second), QStringList{"4"});
    second->close();
    QCOMPARE(ids(first), (QStringList{"8", "7"}));
}

void DeliveryListsTest::turnoverExportAddsNoSecondXls_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // A name typed without an extension gets .xls appended; a name that already ends in .xls keeps
    // it unchanged.
    QTest::newRow("without extension") << "aruforgalom" << "aruforgalom.xls";
    QTest::newRow("with .xls") << "majus.xls" << "majus.xls";
}

void DeliveryListsTest::turnoverExportAddsNoSecondXls()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    auto* w = open<TurnoverListWindow>(QStringLiteral("Form36"));
    findControl<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("2023-05"));
    findControl<QPushButton>(w, QStringLiteral("Button1"))->click();
    m_s->f.dialogs.saveFiles.enqueue(m_s->f.path(typed));
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    const QString file = m_s->f.path(written);
    // The message carries a carriage return followed by the full path of the written file.
    QCOMPARE(m_s->f.dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \r") + file});
    QVERIFY(!QFile::exists(file + QStringLiteral(".xls")));
    const QStringList rows = StatsFixture::xlsRows(file);
    // One header line plus the two May 2023 rows.
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[0].startsWith(QStringLiteral("datum|megye|beszallito|db|kg")), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("2023-05-15|Baranya|Alma Kft. - Bóly|40|4400")), qPrintable(rows[1]));
}

void DeliveryListsTest::infectedAreasAtOpening()
{
    auto* w = open<InfectedAreaWindow>(QStringLiteral("Form58"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Igazolással rendelkező beszállítások a fertőzött területekről"));
    QVERIFY(!w->titleBand());
    // The first picker shows today's date, yet the opening list holds the same three rows as the
    // 2021-02-10 to 2022-01-03 range below.
    QCOMPARE(findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());
    QCOMPARE(StatsFixture::shownColumns(grid(w)), (QStringList{"datum", "tenyeszet", "cim", "megye", "db", "fert"}));
    QCOMPARE(ids(w), (QStringList{"6", "4", "2"}));
    auto* total = findControl<QLabel>(w, QStringLiteral("Label3"));
    QVERIFY(total->isVisible());
    // Label3 totals the head counts of the listed rows; for the single ID 4 row on 2021-05-20 the
    // total is 60.
    QCOMPARE(total->text(), QStringLiteral("230"));
}

void DeliveryListsTest::infectedAreasRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("total");
    QTest::newRow("one day") << QDate(2021, 5, 20) << QDate(2021, 5, 20) << QStringList{"4"} << "60";
    // ID 6 falls on 2022-01-03 and is still listed, so the end date counts as inside the range.
    QTest::newRow("both ends included") << QDate(2021, 2, 10) << QDate(2022, 1, 3) << QStringList{"6", "4", "2"}
                                        << "230";
    // With no rows, the total label is empty rather than "0".
    QTest::newRow("none") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << QStringList{} << "";
}

void DeliveryListsTest::infectedAreasRange()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    QFETCH(QString, total);
    auto* w = open<InfectedAreaWindow>(QStringLiteral("Form58"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(from);
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker2"))->setDate(to);
    findControl<QPushButton>(w, QStringLiteral("Button1"))->click();
    QCOMPARE(ids(w), expected);
    QCOMPARE(findControl<QLabel>(w, QStringLiteral("Label3"))->text(), total);

    // A range the wrong way round is refused and the list stays.
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(to.addDays(1));
    // Setting the start one day past the end reverses the range; the exact error text is
    // registered before the click that raises it.
    m_s->f.dialogs.expectExactError(PeriodFilter::reversedText(to.addDays(1), to));
    findControl<QPushButton>(w, QStringLiteral("Button1"))->click();
    QCOMPARE(ids(w), expected);
}

void DeliveryListsTest::infectedAreasExport()
{
    auto* w = open<InfectedAreaWindow>(QStringLiteral("Form58"));
    // Typed without an extension, so the written file gets .xls appended.
    m_s->f.dialogs.saveFiles.enqueue(m_s->f.path(QStringLiteral("fertozott")));
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    const QString file = m_s->f.path(QStringLiteral("fertozott.xls"));
    QCOMPARE(m_s->f.dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \r") + file});
    const QStringList rows = StatsFixture::xlsRows(file);
    // One header line plus the three deliveries shown at opening, newest first, starting with
    // 2022-01-03.
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows[0].startsWith(QStringLiteral("datum|tenyeszet|cim|megye|db|fert")), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("2022-01-03|Alma Kft.|Kisfalu|Tolna|90|I")), qPrintable(rows[1]));
}

VZ_TEST_MAIN(DeliveryListsTest)
#include "tst_deliverylists.moc"
