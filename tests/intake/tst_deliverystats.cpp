/*
 * Checks the delivery statistics window (Form15), which searches deliveries by one of eight
 * criteria in ComboBox1, narrowed by a year in ComboBox2 and a text in Edit1 and sorted by
 * RadioGroup1. Results appear as a delivery list in DBGrid1, a per-group summary in DBGrid2 and
 * delivery/head totals in Label6 and Label8. Searches are deferred: searchPending() stays true
 * until the latest one has run, so choose() and type() wait in settle() before anything is
 * asserted. Each test gets a fresh window from init() with dialogs and captured print jobs
 * cleared, and cleanup() closes and deletes it before checking expected errors.
 */
#include "FindControl.h"
#include "StatsFixture.h"
#include "TestApp.h"
#include "intake/DeliveryStatsWindow.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class DeliveryStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void criteria_data();
    void criteria();
    void dateCriterionShowsHintAndTotalsRow();
    void everyChangeSearchesAgain();
    void newestTextWins();
    void printUsesTheCriterionsTemplate();
    void printFollowsAChangeNotSearchedYet();
    void exportWritesTheWholeList();

private:
    void openWindow();
    // Looks up a named child of the current window; used for every control in the tests.
    template <class T> T* control(const char* name) const { return findControl<T>(m_window, QLatin1String(name)); }
    DataGrid* list() const { return control<DataGrid>("DBGrid1"); }
    DataGrid* summary() const { return control<DataGrid>("DBGrid2"); }
    // Defaults to every year ("Teljes") and direction 1, the direction the window opens with.
    void choose(int criterion, const QString& year = QStringLiteral("Teljes"), int direction = 1);
    void type(const QString& text);
    void settle();
    // Reads as deliveries/heads, such as "3/250". When nothing matches, the heads label is empty,
    // giving "0/".
    QString totals() const
    {
        return control<QLabel>("Label6")->text() + QLatin1Char('/') + control<QLabel>("Label8")->text();
    }

    std::unique_ptr<StatsFixture> m_s;
    // Guarded, so if the window is destroyed elsewhere the delete in cleanup() acts on null and
    // does nothing.
    QPointer<DeliveryStatsWindow> m_window;
};

void DeliveryStatsTest::initTestCase()
{
    m_s = std::make_unique<StatsFixture>();
}

void DeliveryStatsTest::init()
{
    m_s->f.dialogs.clear();
    m_s->printing->jobs.clear();
    // A new window per test keeps criterion, year, direction and text from leaking between tests.
    openWindow();
}

void DeliveryStatsTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    m_s->f.dialogs.checkExpectedErrors();
}

void DeliveryStatsTest::openWindow()
{
    m_window = qobject_cast<DeliveryStatsWindow*>(m_s->f.program->windows().create(QStringLiteral("Form15")));
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void DeliveryStatsTest::settle()
{
    // Polls while spinning the event loop, so the deferred search gets to run.
    QTRY_VERIFY(!m_window->searchPending());
}

// Direction first, then the year, then the criterion as a user picks it from the list.
void DeliveryStatsTest::choose(int criterion, const QString& year, int direction)
{
    // Direction and year are set before the criterion, so the search started by the criterion
    // already sees them.
    control<RadioGroup>("RadioGroup1")->setItemIndex(direction);
    auto* years = control<QComboBox>("ComboBox2");
    years->setCurrentIndex(years->findText(year));
    auto* combo = control<QComboBox>("ComboBox1");
    combo->setCurrentIndex(criterion);
    // setCurrentIndex does not emit activated, which is otherwise only sent for a user's pick, so
    // the signal is raised by hand.
    Q_EMIT combo->activated(criterion);
    settle();
}

void DeliveryStatsTest::type(const QString& text)
{
    // The search this text change triggers is deferred, hence the wait.
    control<QLineEdit>("Edit1")->setText(text);
    settle();
}

void DeliveryStatsTest::opening()
{
    auto* combo = control<QComboBox>("ComboBox1");
    QCOMPARE(combo->count(), 8);
    QCOMPARE(combo->itemText(3), QStringLiteral("Sorszám/Intra"));
    // No criterion is chosen at opening, and the year combo, its label and both totals labels stay
    // hidden until one is.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(control<RadioGroup>("RadioGroup1")->itemIndex(), 1);
    auto* years = control<QComboBox>("ComboBox2");
    QCOMPARE(years->currentText(), QStringLiteral("Teljes"));
    // The last year offered is 2025.
    QCOMPARE(years->itemText(years->count() - 1), QStringLiteral("2025"));
    for (const char* hidden : {"ComboBox2", "Label4", "Label5", "Label6", "Label8"})
        QVERIFY2(control<QWidget>(hidden)->isHidden(), hidden);
    QVERIFY(!list()->queryModel()->isActive());
    // Typing without a criterion searches nothing.
    type(QStringLiteral("alma"));
    QVERIFY(!list()->queryModel()->isActive());
    // Printing without a criterion prints nothing.
    control<QPushButton>("BitBtn1")->click();
    QVERIFY(m_s->printing->jobs.isEmpty());
}

void DeliveryStatsTest::criteria_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listColumns");
    QTest::addColumn<QStringList>("serials");     // the list's sorsz_intra, in order
    QTest::addColumn<QString>("summaryColumn");
    // The count and heads columns of the summary differ for the plate criterion; see criteria().
    QTest::addColumn<QStringList>("summaryRows"); // group|count|heads
    QTest::addColumn<QString>("totalsText");    // deliveries/heads

    const QStringList place = {"datum", "ora", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db", "bervagas"};
    // Contains, case-insensitive; oldest first; "Cseh Agro s.r.o." is no "kft".
    QTest::newRow("Tenyésztő 2021 ascending") << 1 << "2021" << 0 << "kft" << place
                                             << QStringList{"S-2", "S-3", "S-5"} << "tenyeszet"
                                             << QStringList{"Alma Kft.|1|120", "Béta Farm Kft.|1|80", "Dél Kft.|1|50"}
                                             << "3/250";
    // Descending order across all years; S-8 appears twice because two Alma deliveries share that
    // serial.
    QTest::newRow("Tenyésztő every year") << 1 << "Teljes" << 1 << "alma" << place
                                          << QStringList{"S-8", "S-8", "S-6", "S-3", "S-1"} << "tenyeszet"
                                          << QStringList{"Alma Kft.|5|375"} << "5/375";
    // Plates beginning with AB only; summary per plate, Z to A.
    QTest::newRow("Rendszám") << 2 << "Teljes" << 1 << "AB"
                              << QStringList{"datum", "ora", "rendszam", "pot", "tenyeszet", "cim", "db", "bervagas"}
                              << QStringList{} << "rendszam"
                              << QStringList{"ABD-200|2|150", "ABC-123|4|255", "AB-1234|1|60"} << "7/465";
    QTest::newRow("Sorszám/Intra") << 3 << "2021" << 1 << "INTRA" << place << QStringList{"INTRA.EU.CZ.1"}
                                   << "tenyeszet" << QStringList{"Cseh Agro s.r.o.|1|60"} << "1/60";
    QTest::newRow("Integrátor") << 4 << "Teljes" << 1 << "integra"
                                << QStringList{"datum", "ora", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot",
                                               "db", "bervagas", "kod", "szallas", "integrator"}
                                << QStringList{"S-9", "S-2"} << "tenyeszet"
                                << QStringList{"Gamma Bt.|1|30", "Béta Farm Kft.|1|80"} << "2/110";
    QTest::newRow("Helység 2023") << 5 << "2023" << 0 << "bóly" << place << QStringList{"S-8", "S-10", "S-8"}
                                  << "cim" << QStringList{"Bóly|3|85"} << "3/85";
    // Criteria 6 and 7 prefill Edit1 with "Bérvágás"; criterion 7 matches a subset of criterion
    // 6's rows.
    QTest::newRow("Bérvágás") << 6 << "Teljes" << 1 << "Bérvágás" << place << QStringList{"S-10", "S-5", "S-3"}
                              << "bervagas" << QStringList{"Bérvágás|3|190"} << "3/190";
    QTest::newRow("Háztáji") << 7 << "Teljes" << 1 << "Bérvágás" << place << QStringList{"S-10", "S-3"}
                             << "bervagas" << QStringList{"Bérvágás|2|140"} << "2/140";
    // Cleared text: every household delivery of the year, own slaughter included.
    QTest::newRow("Háztáji cleared") << 7 << "2021" << 1 << "" << place << QStringList{"S-3"} << "bervagas"
                                     << QStringList{"Bérvágás|1|120"} << "1/120";
    // With the text cleared, deliveries with an empty bervagas field form their own group with a
    // blank name, giving "|2|140".
    QTest::newRow("Bérvágás cleared 2021") << 6 << "2021" << 0 << "" << place
                                           << QStringList{"S-2", "S-3", "INTRA.EU.CZ.1", "S-5"} << "bervagas"
                                           << QStringList{"|2|140", "Bérvágás|2|170"} << "4/310";
}

void DeliveryStatsTest::criteria()
{
    QFETCH(int, criterion);
    QFETCH(QString, year);
    QFETCH(int, direction);
    QFETCH(QString, text);
    QFETCH(QStringList, listColumns);
    QFETCH(QStringList, serials);
    QFETCH(QString, summaryColumn);
    QFETCH(QStringList, summaryRows);
    QFETCH(QString, totalsText);

    choose(criterion, year, direction);
    // Any criterion other than the date shows the year combo and its label and hides the date
    // hint.
    QVERIFY(control<QWidget>("ComboBox2")->isVisible());
    QVERIFY(control<QWidget>("Label4")->isVisible());
    QVERIFY(control<QWidget>("Label5")->isHidden());
    // Choosing a criterion empties the text, except for criteria 6 and 7, which prefill it.
    QCOMPARE(control<QLineEdit>("Edit1")->text(), criterion >= 6 ? QStringLiteral("Bérvágás") : QString());
    type(text);

    QCOMPARE(StatsFixture::shownColumns(list()), listColumns);
    // An empty serials list skips the order check for that row.
    if (!serials.isEmpty())
        QCOMPARE(StatsFixture::column(*list()->queryModel(), QStringLiteral("sorsz_intra")), serials);
    const PagedQueryModel& sum = *summary()->queryModel();
    // The plate summary counts in beszallitas and beszallitottdb; every other summary uses
    // beerkezes and osszesdb.
    const QString countColumn = criterion == 2 ? QStringLiteral("beszallitas") : QStringLiteral("beerkezes");
    const QString headsColumn = criterion == 2 ? QStringLiteral("beszallitottdb") : QStringLiteral("osszesdb");
    QStringList rows;
    for (int r = 0; r < sum.rowCount(); ++r)
        rows << sum.field(r, summaryColumn) + QLatin1Char('|') + sum.field(r, countColumn) + QLatin1Char('|') +
                    sum.field(r, headsColumn);
    QCOMPARE(rows, summaryRows);
    QCOMPARE(totals(), totalsText);
    QVERIFY(control<QLabel>("Label6")->isVisible());
    QVERIFY(control<QLabel>("Label8")->isVisible());
}

void DeliveryStatsTest::dateCriterionShowsHintAndTotalsRow()
{
    // Another criterion is picked first, so the check covers switching away from the layout that
    // shows the year.
    choose(1);
    choose(0);
    QVERIFY(control<QWidget>("Label5")->isVisible());
    QVERIFY(control<QWidget>("ComboBox2")->isHidden());
    QVERIFY(control<QWidget>("Label4")->isHidden());
    type(QStringLiteral("2023-05"));
    // The date criterion shows a wider column set, including kod, szallas and integrator.
    QCOMPARE(StatsFixture::shownColumns(list()),
             (QStringList{"datum", "ora", "kod", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db", "bervagas",
                          "szallas", "integrator"}));
    // Newest first, the later hour first within a day.
    QCOMPARE(StatsFixture::column(*list()->queryModel(), QStringLiteral("sorsz_intra")),
             (QStringList{"S-10", "S-8", "S-9", "S-7"}));
    QCOMPARE(summary()->queryModel()->rowCount(), 1);
    QCOMPARE(summary()->queryModel()->field(0, QStringLiteral("beszallitas")), QStringLiteral("4"));
    // The date summary is a single row whose heads are in osszesen: 4 deliveries and 160 heads.
    QCOMPARE(summary()->queryModel()->field(0, QStringLiteral("osszesen")), QStringLiteral("160"));
    QCOMPARE(totals(), QStringLiteral("4/160"));
    // The year plays no part for dates.
    control<QComboBox>("ComboBox2")->setCurrentIndex(1);
    settle();
    QCOMPARE(totals(), QStringLiteral("4/160"));
    // A text that is no date prefix matches nothing.
    type(QStringLiteral("május"));
    QCOMPARE(totals(), QStringLiteral("0/"));
    QCOMPARE(list()->queryModel()->rowCount(), 0);
}

void DeliveryStatsTest::everyChangeSearchesAgain()
{
    choose(1);
    type(QStringLiteral("alma"));
    QCOMPARE(totals(), QStringLiteral("5/375"));
    // With "Teljes" selected, the window's year filter is the text "20".
    QCOMPARE(m_window->yearFilter(), QStringLiteral("20"));

    // The year alone: the grid, the totals and the year of the search follow at once.
    auto* years = control<QComboBox>("ComboBox2");
    years->setCurrentIndex(years->findText(QStringLiteral("2023")));
    settle();
    QCOMPARE(m_window->yearFilter(), QStringLiteral("2023"));
    // Only the 2023-06-01 and 2023-05-15 Alma deliveries remain, giving 2/65.
    QCOMPARE(totals(), QStringLiteral("2/65"));
    QCOMPARE(StatsFixture::column(*list()->queryModel(), QStringLiteral("datum")),
             (QStringList{"2023-06-01", "2023-05-15"}));

    // The direction alone.
    control<RadioGroup>("RadioGroup1")->setItemIndex(0);
    settle();
    QCOMPARE(StatsFixture::column(*list()->queryModel(), QStringLiteral("datum")),
             (QStringList{"2023-05-15", "2023-06-01"}));

    // The criterion alone (the text is emptied): every 2023 delivery by locality.
    choose(5, QStringLiteral("2023"), 0);
    QCOMPARE(totals(), QStringLiteral("5/185"));
}

void DeliveryStatsTest::newestTextWins()
{
    choose(1);
    // Keystrokes that arrive before the search runs are served by one search with the last text.
    auto* edit = control<QLineEdit>("Edit1");
    // All four texts are set before the event loop runs, so only one search is pending.
    for (const char* text : {"a", "al", "alm", "gam"})
        edit->setText(QLatin1String(text));
    QVERIFY(m_window->searchPending());
    settle();
    // Only the last text, "gam", is searched: one Gamma Bt. delivery with 30 heads.
    QCOMPARE(totals(), QStringLiteral("1/30"));
    QCOMPARE(StatsFixture::column(*list()->queryModel(), QStringLiteral("tenyeszet")), QStringList{"Gamma Bt."});
}

void DeliveryStatsTest::printUsesTheCriterionsTemplate()
{
    // One template per criterion index; criteria 6 and 7 share the contract-slaughter template.
    const QStringList templates = {"beszall_datum.lrf",   "beszall_tenyeszto.lrf", "beszall_rendszam.lrf",
                                   "sor-int_beszall.lrf", "integrator.lrf",        "beszall_cim.lrf",
                                   "beszall_ber.lrf",     "beszall_ber.lrf"};
    const QStringList texts = {"2021", "Alma", "ABC", "S-", "Integra", "Pápa", "Bérvágás", "Bérvágás"};
    for (int criterion = 0; criterion < 8; ++criterion) {
        m_s->printing->jobs.clear();
        // Only the breeder criterion is limited to 2021, so its page can be checked for the period
        // line.
        choose(criterion, criterion == 1 ? QStringLiteral("2021") : QStringLiteral("Teljes"));
        type(texts[criterion]);
        control<QPushButton>("BitBtn1")->click();
        QCOMPARE(m_s->printing->jobs.size(), 1);
        // Printing opens a preview rather than sending the job to a printer.
        QCOMPARE(m_s->printing->jobs[0].kind, CapturePrinting::Kind::Preview);
        QVERIFY2(m_s->printing->jobs[0].documentName.contains(templates[criterion]),
                 qPrintable(m_s->printing->jobs[0].documentName));
        const QString page = m_s->printing->lastText();
        QVERIFY2(page.contains(texts[criterion]), qPrintable(page));
        switch (criterion) {
        case 0:
            // "2021" read as a date prefix matches 4 deliveries with 310 heads, the same totals as
            // the cleared contract-slaughter search for 2021.
            QVERIFY2(page.contains(QStringLiteral("Összesen: 4 beszállítás, 310 darab")), qPrintable(page));
            break;
        case 1:
            // The year chosen, the deliveries and the summary row.
            QVERIFY2(page.contains(QStringLiteral("Időszak: 2021")), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Tenyésztőnként")), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("XYZ-999")), qPrintable(page));
            break;
        case 4:
            QVERIFY2(page.contains(QStringLiteral("Integrátor: Integra")), qPrintable(page));
            // With every year chosen, the page states the whole-period text instead of a year.
            QVERIFY2(page.contains(QStringLiteral("Teljes indőintervallum")), qPrintable(page));
            break;
        default:
            QVERIFY2(page.contains(QStringLiteral("Teljes indőintervallum")), qPrintable(page));
        }
    }
}

void DeliveryStatsTest::printFollowsAChangeNotSearchedYet()
{
    choose(1);
    type(QStringLiteral("Alma"));
    // A year picked and printed at once: the print shows that year and its rows only.
    auto* years = control<QComboBox>("ComboBox2");
    // No settle() follows the year change, so the print itself must pick up the new year.
    years->setCurrentIndex(years->findText(QStringLiteral("2019")));
    control<QPushButton>("BitBtn1")->click();
    QCOMPARE(m_s->printing->jobs.size(), 1);
    const QString page = m_s->printing->lastText();
    QVERIFY2(page.contains(QStringLiteral("Időszak: 2019")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("2019-03-05")), qPrintable(page));
    QVERIFY2(!page.contains(QStringLiteral("2023-")), qPrintable(page));
    // The totals already reflect the 2019 search, so printing ran it even though the test never
    // waited.
    QCOMPARE(totals(), QStringLiteral("1/100"));
}

void DeliveryStatsTest::exportWritesTheWholeList()
{
    choose(6, QStringLiteral("Teljes"));
    // Selecting a row must not limit the export to that row.
    list()->selectRow(2);
    const QString file = m_s->f.path(QStringLiteral("ber.xls"));
    m_s->f.dialogs.saveFiles.enqueue(file);
    control<QPushButton>("BitBtn2")->click();
    // Like the year list, this export reports success without the path.
    QCOMPARE(m_s->f.dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült!")});
    const QStringList rows = StatsFixture::xlsRows(file);
    // One header line plus the three contract-slaughter deliveries, newest first, from S-10 down
    // to S-3.
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows[0].startsWith(QStringLiteral("datum|ora|sorsz_intra|tenyeszet|cim|rendszam|pot|db|bervagas")),
             qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("2023-05-31|12|S-10|Dél Kft.|Bóly|CDE-321||20|Bérvágás")),
             qPrintable(rows[1]));
    QVERIFY2(rows[3].contains(QStringLiteral("|S-3|")), qPrintable(rows[3]));

    // Cancelling writes nothing and says nothing.
    m_s->f.dialogs.clear();
    control<QPushButton>("BitBtn2")->click();
    QVERIFY(m_s->f.dialogs.messages.isEmpty());
}

VZ_TEST_MAIN(DeliveryStatsTest)
#include "tst_deliverystats.moc"
