/*
 * Tests the slaughter lists window (Form18) and the slaughter statistics window (Form37) over the
 * seeded batches and deliveries of a StatsFixture. The lists window has four lists, day, month,
 * year and year per day, each with its own period field, search button, print button and, except
 * the last, an option checkbox. Helpers map a list index 0 to 3 to those controls by object name,
 * so one data row selects them all. Windows made by open are collected in m_windows and closed and
 * deleted in cleanup, while init clears messages and captured print jobs between tests.
 */
#include "FindControl.h"
#include "StatsFixture.h"
#include "TestApp.h"
#include "core/Text.h"
#include "intake/SlaughterListsWindow.h"
#include "intake/SlaughterStatsWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/PeriodFilter.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The slaughter lists (Form18) and the slaughter statistics (Form37) over the lists' fixture.
class SlaughterListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds the fixture once; every test reads the same seeded data.
    void initTestCase();
    void init();
    void cleanup();

    void listsOpening();
    void listSearches_data();
    void listSearches();
    void printRunsItsOwnSearchFirst_data();
    void printRunsItsOwnSearchFirst();
    void listExport();

    void statsFilters_data();
    void statsFilters();
    void statsRangeAndEnter();
    void statsOnlyAnotherWindowResetsThePeriod();
    void statsWindowsKeepTheirOwnLists();
    void statsExport();

private:
    // Fails the whole run with qFatal because a template returning a pointer cannot use QVERIFY;
    // it also activates the window, since the statistics window reacts to activation.
    template <class W> W* open(const QString& form)
    {
        auto* w = qobject_cast<W*>(m_s->f.program->windows().create(form));
        if (!w)
            qFatal("no window %s", qPrintable(form));
        m_windows << w;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qFatal("window not shown");
        QApplication::setActiveWindow(w);
        return w;
    }
    template <class T> static T* c(QWidget* w, const char* name) { return findControl<T>(w, QLatin1String(name)); }
    static DataGrid* grid(QWidget* w) { return c<DataGrid>(w, "DBGrid1"); }
    // Values of the named column in the grid model's row order, hidden columns included.
    static QStringList column(QWidget* w, const QString& name)
    {
        return StatsFixture::column(*grid(w)->queryModel(), name);
    }
    // Sets a list's period: 0 day, 1 month, 2 year, 3 year per day.
    static void setPeriod(SlaughterListsWindow* w, int list, const QString& period);
    static QPushButton* searchButton(SlaughterListsWindow* w, int list);
    static QPushButton* printButton(SlaughterListsWindow* w, int list);
    static QCheckBox* option(SlaughterListsWindow* w, int list);
    void statsSearch(SlaughterStatsWindow* w, int filter, const QString& period);

    std::unique_ptr<StatsFixture> m_s;
    QList<QPointer<FormBase>> m_windows;
};

void SlaughterListsTest::initTestCase()
{
    m_s = std::make_unique<StatsFixture>();
}

void SlaughterListsTest::init()
{
    m_s->f.dialogs.clear();
    m_s->printing->jobs.clear();
}

void SlaughterListsTest::cleanup()
{
    for (const QPointer<FormBase>& w : m_windows)
        if (w) {
            w->close();
            delete w;
        }
    m_windows.clear();
    m_s->f.dialogs.checkExpectedErrors();
}

void SlaughterListsTest::setPeriod(SlaughterListsWindow* w, int list, const QString& period)
{
    switch (list) {
    // List 1 gets its period by typing through the 0000-00 mask, so 2023-05 is sent as the keys
    // 202305.
    case 0: c<QDateEdit>(w, "DateTimePicker1")->setDate(Text::dateFromSql(period)); break;
    case 1:
        c<QLineEdit>(w, "MaskEdit1")->clear();
        QTest::keyClicks(c<QLineEdit>(w, "MaskEdit1"), QString(period).remove(QLatin1Char('-')));
        break;
    case 2: c<QComboBox>(w, "ComboBox1")->setEditText(period); break;
    case 3: c<QComboBox>(w, "ComboBox2")->setEditText(period); break;
    }
}

QPushButton* SlaughterListsTest::searchButton(SlaughterListsWindow* w, int list)
{
    // The index is the list number and must be 0 to 3.
    static const char* names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "Button1"};
    return c<QPushButton>(w, names[list]);
}

QPushButton* SlaughterListsTest::printButton(SlaughterListsWindow* w, int list)
{
    static const char* names[] = {"BitBtn4", "BitBtn5", "BitBtn6", "Button2"};
    return c<QPushButton>(w, names[list]);
}

QCheckBox* SlaughterListsTest::option(SlaughterListsWindow* w, int list)
{
    // The year-per-day list has no option box, so list 3 yields nullptr and its rows never set
    // ticked.
    static const char* names[] = {"CheckBox1", "CheckBox2", "CheckBox3", nullptr};
    return names[list] ? c<QCheckBox>(w, names[list]) : nullptr;
}

void SlaughterListsTest::listsOpening()
{
    auto* w = open<SlaughterListsWindow>(QStringLiteral("Form18"));
    const QString year = QString::number(QDate::currentDate().year());
    // Both year boxes default to the current year, and the year list begins at 2018.
    QCOMPARE(c<QComboBox>(w, "ComboBox1")->currentText(), year);
    QCOMPARE(c<QComboBox>(w, "ComboBox2")->currentText(), year);
    QCOMPARE(c<QComboBox>(w, "ComboBox1")->itemText(0), QStringLiteral("2018"));
    QCOMPARE(c<QDateEdit>(w, "DateTimePicker1")->date(), QDate::currentDate());
    QCOMPARE(c<QLineEdit>(w, "MaskEdit1")->inputMask(), QStringLiteral("0000-00;_"));
    // Print buttons and the total label stay hidden until a search, and every option starts
    // unticked.
    for (int list = 0; list < 4; ++list)
        QVERIFY(printButton(w, list)->isHidden());
    QVERIFY(c<QLabel>(w, "Label1")->isHidden());
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3"})
        QVERIFY(!c<QCheckBox>(w, box)->isChecked());
}

void SlaughterListsTest::listSearches_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QStringList>("keys");
    // SUM(db) is checked only for the summed lists, where the rows are per day or per month.
    QTest::addColumn<QStringList>("sums"); // the SUM(db) column, when summed
    QTest::addColumn<QString>("total");

    const QStringList day = {"bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas", "sorszam", "bervagas"};
    QTest::newRow("day") << 0 << "2023-05-16" << false << day << "sorsz_intra" << QStringList{"S-8", "S-9"}
                         << QStringList{} << "70";
    // A day with no slaughter gives an empty list and an empty total text.
    QTest::newRow("day without slaughter") << 0 << "2023-05-17" << false << day << "sorsz_intra" << QStringList{}
                                           << QStringList{} << "";
    // Batch by batch in recording order.
    QTest::newRow("month") << 1 << "2023-05" << false
                           << QStringList{"datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db"} << "sorsz_intra"
                           << QStringList{"S-8", "S-7", "S-9", "NOPE"} << QStringList{} << "155";
    // Days in the order of their first recorded batch.
    QTest::newRow("month per day") << 1 << "2023-05" << true << QStringList{"datum", "SUM(db)"} << "datum"
                                   << QStringList{"2023-05-16", "2023-05-03"} << QStringList{"70", "85"} << "155";
    QTest::newRow("year") << 2 << "2021" << false
                          << QStringList{"datum", "bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas"}
                          << "datum" << QStringList{"2021-02-11", "2021-02-11", "2021-02-12", "2021-05-21", "2021-05-21"}
                          << QStringList{} << "310";
    // Two months give 200 + 110 = 310 heads.
    QTest::newRow("year per month") << 2 << "2021" << true << QStringList{"honap", "SUM(db)"} << "honap"
                                    << QStringList{"2", "5"} << QStringList{"200", "110"} << "310";
    // Three days give 85 + 70 + 20 = 175 heads.
    QTest::newRow("year per day") << 3 << "2023" << false << QStringList{"datum", "SUM(db)"} << "datum"
                                  << QStringList{"2023-05-03", "2023-05-16", "2023-06-01"}
                                  << QStringList{"85", "70", "20"} << "175";
}

void SlaughterListsTest::listSearches()
{
    QFETCH(int, list);
    QFETCH(QString, period);
    QFETCH(bool, ticked);
    QFETCH(QStringList, columns);
    QFETCH(QString, keyColumn);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, sums);
    QFETCH(QString, total);

    auto* w = open<SlaughterListsWindow>(QStringLiteral("Form18"));
    setPeriod(w, list, period);
    if (ticked)
        option(w, list)->setChecked(true);
    searchButton(w, list)->click();
    QCOMPARE(StatsFixture::shownColumns(grid(w)), columns);
    QCOMPARE(column(w, keyColumn), keys);
    if (!sums.isEmpty())
        QCOMPARE(column(w, QStringLiteral("SUM(db)")), sums);
    // After a search the total shows, and only the searched list's print button is visible.
    QVERIFY(c<QLabel>(w, "Label1")->isVisible());
    QCOMPARE(c<QLabel>(w, "Label1")->text(), total);
    QVERIFY(printButton(w, list)->isVisible());
    for (int other = 0; other < 4; ++other)
        if (other != list)
            QVERIFY(printButton(w, other)->isHidden());
}

void SlaughterListsTest::printRunsItsOwnSearchFirst_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("day") << 0 << "2023-05-16" << false << "napivagas.lrf"
                         << QStringList{"Vágás napja: 2023. 05. 16.", "S-9", "Összesen: 70 darab"};
    // Ticking the day list's option switches to the veterinary template.
    QTest::newRow("day, veterinary") << 0 << "2023-05-16" << true << "orvosinapivagas.lrf"
                                     << QStringList{"Vágás napja: 2023. 05. 16.", "Hatósági állatorvos",
                                                    "Összesen: 70 darab"};
    QTest::newRow("month") << 1 << "2023-05" << false << "havitetelesvagas.lrf"
                           << QStringList{"Hónap: 2023-05", "NOPE", "Összesen: 155 darab"};
    QTest::newRow("month per day") << 1 << "2023-05" << true << "haviosszvagas.lrf"
                                   << QStringList{"Hónap: 2023-05", "2023-05-03", "85", "Összesen: 155 darab"};
    QTest::newRow("year") << 2 << "2021" << false << "evesteteles.lrf"
                          << QStringList{"Év: 2021", "INTRA.EU.CZ.1", "Összesen: 310 darab"};
    QTest::newRow("year per month") << 2 << "2021" << true << "evesosszvagas.lrf"
                                    << QStringList{"Év: 2021", "200", "110", "Összesen: 310 darab"};
    QTest::newRow("year per day") << 3 << "2023" << false << "evesnaponta.lrf"
                                  << QStringList{"Év: 2023", "2023-06-01", "Összesen: 175 darab"};
}

void SlaughterListsTest::printRunsItsOwnSearchFirst()
{
    QFETCH(int, list);
    QFETCH(QString, period);
    QFETCH(bool, ticked);
    QFETCH(QString, templateName);
    QFETCH(QStringList, printed);

    auto* w = open<SlaughterListsWindow>(QStringLiteral("Form18"));
    setPeriod(w, list, period);
    searchButton(w, list)->click();
    // Another list searched since, and the option ticked after the search: the print still
    // shows its own list with the rows of its current fields.
    const int other = list == 0 ? 3 : 0;
    setPeriod(w, other, other == 0 ? QStringLiteral("2019-03-06") : QStringLiteral("2019"));
    searchButton(w, other)->click();
    if (ticked)
        option(w, list)->setChecked(true);
    printButton(w, list)->click();

    QCOMPARE(m_s->printing->jobs.size(), 1);
    QCOMPARE(m_s->printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    QVERIFY2(m_s->printing->jobs[0].documentName.contains(templateName),
             qPrintable(m_s->printing->jobs[0].documentName));
    const QString page = m_s->printing->lastText();
    for (const QString& text : printed)
        QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" in:\n") + page));
    // The other search's date never reaches the page, so printing reran its own list's search.
    QVERIFY2(!page.contains(QStringLiteral("2019-03-06")), qPrintable(page));
    // The grid and the total show what was printed; the print button hides until the next search.
    QCOMPARE(c<QLabel>(w, "Label1")->text(), printed.last().section(QLatin1Char(' '), 1, 1));
    QVERIFY(printButton(w, list)->isHidden());
}

void SlaughterListsTest::listExport()
{
    auto* w = open<SlaughterListsWindow>(QStringLiteral("Form18"));
    setPeriod(w, 1, QStringLiteral("2023-05"));
    option(w, 1)->setChecked(true);
    searchButton(w, 1)->click();
    const QString file = m_s->f.path(QStringLiteral("majus.xls"));
    // Queues the file name the save dialog will return.
    m_s->f.dialogs.saveFiles.enqueue(file);
    c<QPushButton>(w, "SpeedButton1")->click();
    QCOMPARE(m_s->f.dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \r") + file});
    // The export holds the header, then one row per day with its summed heads.
    QCOMPARE(StatsFixture::xlsRows(file), (QStringList{"datum|SUM(db)", "2023-05-16|70", "2023-05-03|85"}));
}

// Chooses the filter, types the period and clicks Button1, the plain search.
void SlaughterListsTest::statsSearch(SlaughterStatsWindow* w, int filter, const QString& period)
{
    c<QComboBox>(w, "ComboBox1")->setCurrentIndex(filter);
    c<LabeledEdit>(w, "LabeledEdit1")->setText(period);
    c<QPushButton>(w, "Button1")->click();
}

void SlaughterListsTest::statsFilters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("total");
    // Batch 7 ("S-8") matches two own deliveries and counts once; "NOPE" has no delivery.
    QTest::newRow("own 2023") << 0 << "2023" << QStringList{"9", "7", "8"} << "140";
    // An empty period puts no limit on the date.
    QTest::newRow("contract, every date") << 1 << "" << QStringList{"11", "6", "3", "4"} << "190";
    QTest::newRow("foreign 2021") << 2 << "2021" << QStringList{"5"} << "60";
    QTest::newRow("domestic 2021-02") << 3 << "2021-02" << QStringList{"3", "4", "2"} << "200";
    QTest::newRow("household") << 4 << "" << QStringList{"11", "3", "4"} << "140";
    QTest::newRow("contract, not household") << 5 << "" << QStringList{"6"} << "50";
    QTest::newRow("own, one day") << 0 << "2023-05-16" << QStringList{"9", "7"} << "70";
    // A filter without matches leaves the list and the total text empty.
    QTest::newRow("nothing") << 2 << "2023" << QStringList{} << "";
}

void SlaughterListsTest::statsFilters()
{
    QFETCH(int, filter);
    QFETCH(QString, period);
    QFETCH(QStringList, ids);
    QFETCH(QString, total);
    auto* w = open<SlaughterStatsWindow>(QStringLiteral("Form37"));
    // Six filters, the last being Csak NAGYBÉR vágás.
    QCOMPARE(c<QComboBox>(w, "ComboBox1")->count(), 6);
    QCOMPARE(c<QComboBox>(w, "ComboBox1")->itemText(5), QStringLiteral("Csak NAGYBÉR vágás"));
    statsSearch(w, filter, period);
    // ID is hidden from view but still read from the model.
    QCOMPARE(StatsFixture::shownColumns(grid(w)), (QStringList{"datum", "db", "tenyeszet", "cim", "sorsz_intra"}));
    QCOMPARE(column(w, QStringLiteral("ID")), ids);
    QVERIFY(c<QLabel>(w, "Label2")->isVisible());
    QCOMPARE(c<QLabel>(w, "Label2")->text(), total);
}

void SlaughterListsTest::statsRangeAndEnter()
{
    auto* w = open<SlaughterStatsWindow>(QStringLiteral("Form37"));
    // The range's end date defaults to today.
    QCOMPARE(c<QDateEdit>(w, "DateTimePicker2")->date(), QDate::currentDate());
    c<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2023, 5, 16));
    c<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2023, 5, 16));
    // Button2 searches the date range; a one-day range on 2023-05-16 matches the own one-day
    // search, IDs 9 and 7 with 70 heads.
    c<QPushButton>(w, "Button2")->click();
    QCOMPARE(column(w, QStringLiteral("ID")), (QStringList{"9", "7"}));
    QCOMPARE(c<QLabel>(w, "Label2")->text(), QStringLiteral("70"));

    c<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2021, 1, 1));
    c<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2021, 2, 11));
    c<QComboBox>(w, "ComboBox1")->setCurrentIndex(3);
    c<QPushButton>(w, "Button2")->click();
    // Filter 3 for 2021-02 gives 3, 4 and 2, so a range ending 2021-02-11 dropping ID 3 shows that
    // it ends on the given day.
    QCOMPARE(column(w, QStringLiteral("ID")), (QStringList{"4", "2"}));

    // Enter in the period field searches as "Keres" does.
    auto* period = c<LabeledEdit>(w, "LabeledEdit1");
    period->setText(QStringLiteral("2021-05"));
    QTest::keyClick(period->edit(), Qt::Key_Return);
    QCOMPARE(column(w, QStringLiteral("ID")), QStringList{"6"});
    QCOMPARE(c<QLabel>(w, "Label2")->text(), QStringLiteral("50"));
    // Pressing Enter leaves focus in the period field.
    QVERIFY(period->edit()->hasFocus());

    // A range the wrong way round is refused; the list stays.
    c<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2021, 3, 1));
    // A start after the end must raise exactly this error, and the list from the last search
    // stays.
    m_s->f.dialogs.expectExactError(PeriodFilter::reversedText(QDate(2021, 3, 1), QDate(2021, 2, 11)));
    c<QPushButton>(w, "Button2")->click();
    QCOMPARE(column(w, QStringLiteral("ID")), QStringList{"6"});
}

void SlaughterListsTest::statsOnlyAnotherWindowResetsThePeriod()
{
    auto* w = open<SlaughterStatsWindow>(QStringLiteral("Form37"));
    QTRY_VERIFY(w->isActiveWindow());
    statsSearch(w, 0, QStringLiteral("2023"));
    auto* total = c<QLabel>(w, "Label2");
    QCOMPARE(total->text(), QStringLiteral("140"));

    // A dialog owned by the window; switching to it and back keeps the period and total.
    QDialog own(w);
    own.show();
    QApplication::setActiveWindow(&own);
    QTRY_VERIFY(!w->isActiveWindow());
    QApplication::setActiveWindow(w);
    QTRY_VERIFY(w->isActiveWindow());
    QVERIFY(total->isVisible());
    QCOMPARE(c<LabeledEdit>(w, "LabeledEdit1")->text(), QStringLiteral("2023"));
    own.close();

    // An unrelated top-level window; returning from it hides and zeroes the total and clears the
    // period.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!w->isActiveWindow());
    QApplication::setActiveWindow(w);
    QTRY_VERIFY(w->isActiveWindow());
    QVERIFY(total->isHidden());
    QCOMPARE(total->text(), QStringLiteral("0"));
    QCOMPARE(c<LabeledEdit>(w, "LabeledEdit1")->text(), QString());
    // The list stays.
    QCOMPARE(column(w, QStringLiteral("ID")), (QStringList{"9", "7", "8"}));
}

void SlaughterListsTest::statsWindowsKeepTheirOwnLists()
{
    auto* first = open<SlaughterStatsWindow>(QStringLiteral("Form37"));
    // Two instances of the same form, each searched with a different filter.
    auto* second = open<SlaughterStatsWindow>(QStringLiteral("Form37"));
    statsSearch(first, 2, QStringLiteral("2021"));
    statsSearch(second, 1, QString());
    QCOMPARE(column(first, QStringLiteral("ID")), QStringList{"5"});
    QCOMPARE(c<QLabel>(first, "Label2")->text(), QStringLiteral("60"));
    QCOMPARE(c<QLabel>(second, "Label2")->text(), QStringLiteral("190"));
    second->close();
    // Closing one instance leaves the other's list intact.
    QCOMPARE(column(first, QStringLiteral("ID")), QStringList{"5"});
}

void SlaughterListsTest::statsExport()
{
    auto* w = open<SlaughterStatsWindow>(QStringLiteral("Form37"));
    statsSearch(w, 0, QStringLiteral("2023-05"));
    m_s->f.dialogs.saveFiles.enqueue(m_s->f.path(QStringLiteral("sajat.xls")));
    c<QPushButton>(w, "BitBtn1")->click();
    const QString file = m_s->f.path(QStringLiteral("sajat.xls"));
    QCOMPARE(m_s->f.dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \r") + file});
    const QStringList rows = StatsFixture::xlsRows(file);
    // Four rows, the header and three batches, with the first batch of May 2023 being ID 9.
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows[0].startsWith(QStringLiteral("datum|db|tenyeszet|cim|sorsz_intra")), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("2023-05-16|30|Gamma Bt.|Abony|S-9")), qPrintable(rows[1]));
}

VZ_TEST_MAIN(SlaughterListsTest)
#include "tst_slaughterlists.moc"
