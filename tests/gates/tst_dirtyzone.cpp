/*
 * Qt Test cases for the domestic (Form26) and foreign (Form28) dirty-zone gates, plus the
 * departure shortcut that Form31 shares with them. initTestCase starts one ProgramFixture for the
 * whole run. init empties the delivery table and the three gate logs before each test. Each test
 * seeds deliveries with addDelivery, then builds and shows one window through the program's window
 * registry. It drives the window through helpers that map numbered object names to controls.
 * Data-driven rows select the form. setArrival, departureHour and logTable hide the naming
 * differences between Form31 and the dirty-zone gates.
 */
#include "FindControl.h"
#include "ProgramFixture.h"
#include "Strings.h"
#include "TestApp.h"
#include "gates/DirtyZoneGateWindow.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QPushButton>

// The domestic (Form26) and foreign (Form28) dirty-zone gates, and the departure
// shortcut of every gate window (the clean-zone gate, Form31, included).
class DirtyZoneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listsDeliveriesOfItsKind_data();
    void listsDeliveriesOfItsKind();
    void filterByDatePrefix_data();
    void filterByDatePrefix();
    void pickCopiesDelivery_data();
    void pickCopiesDelivery();
    void departureShortcut_data();
    void departureShortcut();
    void shortcutRefusesHourThatIsNoHour_data();
    void shortcutRefusesHourThatIsNoHour();
    void arrivalMinuteSetsDepartureMinute_data();
    void arrivalMinuteSetsDepartureMinute();
    void saveStoresIntoItsOwnLog_data();
    void saveStoresIntoItsOwnLog();
    void saveWithoutDeliveryStoresNothing_data();
    void saveWithoutDeliveryStoresNothing();

private:
    // Values are passed as bound parameters, so apostrophes and backslashes in test data reach the
    // table unchanged. The hour is stored as a plain number, e.g. "7", so any two-digit form comes
    // from the window.
    void addDelivery(const QString& date, int hour, const QString& country,
                     const QString& farm = QStringLiteral("Minta Farm Kft."),
                     const QString& place = QStringLiteral("Kisfalu"),
                     const QString& plate = QStringLiteral("ABC-123"),
                     const QString& heads = QStringLiteral("120"));
    FormBase* open(const QString& form);
    // Searches m_window, so it is only usable after open has run in the current test.
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    LabeledEdit* edit(int n) const { return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(n)); }
    QComboBox* combo(int n) const { return control<QComboBox>(QStringLiteral("ComboBox%1").arg(n)); }
    RadioGroup* stay() const { return control<RadioGroup>(QStringLiteral("RadioGroup1")); }
    DataGrid* grid(int n) const { return control<DataGrid>(QStringLiteral("DBGrid%1").arg(n)); }
    QPushButton* button(int n) const { return control<QPushButton>(QStringLiteral("Button%1").arg(n)); }
    // A mouse click on the listed delivery of the given row.
    void pickRow(int row);
    // The arrival hour control of the window: a text field in the dirty zone, a list at
    // the clean-zone gate.
    void setArrival(const QString& hour, const QString& minute);
    // The departure hour sits in ComboBox3 at Form31 and in ComboBox2 at the dirty-zone gates.
    QString departureHour() const;
    QStringList column(DataGrid* g, const QString& name) const;
    QString logTable() const;

    std::unique_ptr<ProgramFixture> m_f;
    // A QPointer becomes null if the window deletes itself. cleanup then skips the close, and
    // delete on null does nothing.
    QPointer<FormBase> m_window;
};

void DirtyZoneTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void DirtyZoneTest::init()
{
    // tisztaovezeti is cleared too because the departure shortcut tests also open Form31.
    for (const char* table : {"beszallitasok", "szennyesbelfold", "szennyeskulfold", "tisztaovezeti"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    m_f->dialogs.clear();
}

void DirtyZoneTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    m_f->dialogs.checkExpectedErrors();
}

void DirtyZoneTest::addDelivery(const QString& date, int hour, const QString& country, const QString& farm,
                                const QString& place, const QString& plate, const QString& heads)
{
    m_f->db.exec(
        QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, db, orszag) "
                       "VALUES (:d, :o, :t, :c, :r, :db, :k)"),
        {{QStringLiteral("d"), date},
         {QStringLiteral("o"), QString::number(hour)},
         {QStringLiteral("t"), farm},
         {QStringLiteral("c"), place},
         {QStringLiteral("r"), plate},
         {QStringLiteral("db"), heads},
         {QStringLiteral("k"), country}});
}

FormBase* DirtyZoneTest::open(const QString& form)
{
    // A missing form name aborts the whole run through qFatal rather than failing one test.
    m_window = m_f->program->windows().create(form);
    if (!m_window)
        qFatal("no window %s", qPrintable(form));
    m_window->show();
    // The window must be exposed before pickRow, because mouse clicks need real on-screen
    // geometry.
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("%s was not shown", qPrintable(form));
    return m_window;
}

void DirtyZoneTest::pickRow(int row)
{
    DataGrid* g = grid(1);
    // Uses a cell in column 1 of the row, scrolls it into view and clicks its centre. The window
    // then reacts as it would to a real click, not to a programmatic selection.
    const QModelIndex index = g->queryModel()->index(row, 1);
    g->scrollTo(index);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
}

void DirtyZoneTest::setArrival(const QString& hour, const QString& minute)
{
    // At Form31 both hour and minute are combos (ComboBox1 and ComboBox2). The dirty-zone gates
    // take the hour in LabeledEdit6 and the minute in ComboBox1.
    if (m_window->objectName() == QLatin1String("Form31")) {
        combo(1)->setCurrentText(hour);
        combo(2)->setCurrentText(minute);
    } else {
        edit(6)->setText(hour);
        combo(1)->setCurrentText(minute);
    }
}

QString DirtyZoneTest::departureHour() const
{
    return combo(m_window->objectName() == QLatin1String("Form31") ? 3 : 2)->currentText();
}

QStringList DirtyZoneTest::column(DataGrid* g, const QString& name) const
{
    QStringList values;
    // Reads through the query model by field name, so hidden columns can be read as well.
    for (int row = 0; row < g->queryModel()->rowCount(); ++row)
        values << g->queryModel()->field(row, name);
    return values;
}

QString DirtyZoneTest::logTable() const
{
    // Every form other than Form26 maps to the foreign log. The tests only call this with Form26
    // or Form28.
    return m_window->objectName() == QLatin1String("Form26") ? QStringLiteral("szennyesbelfold")
                                                             : QStringLiteral("szennyeskulfold");
}

void DirtyZoneTest::listsDeliveriesOfItsKind_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("country");
    // The captions are compared exactly, including their leading and trailing spaces.
    QTest::addColumn<QString>("logCaption");
    QTest::newRow("domestic") << "Form26"
                              << "B"
                              << " Belföldi beérkezések:  ";
    QTest::newRow("foreign") << "Form28"
                             << "K"
                             << " Külföldi beérkezések:  ";
}

void DirtyZoneTest::listsDeliveriesOfItsKind()
{
    QFETCH(QString, form);
    QFETCH(QString, country);
    QFETCH(QString, logCaption);
    // Two deliveries of each country, with dates out of order, so both the country filter and the
    // newest-first ordering are visible.
    addDelivery(QStringLiteral("2023-05-02"), 7, QStringLiteral("B"), QStringLiteral("Belföldi 1"));
    addDelivery(QStringLiteral("2023-05-17"), 9, QStringLiteral("K"), QStringLiteral("Külföldi 1"));
    addDelivery(QStringLiteral("2023-06-01"), 6, QStringLiteral("B"), QStringLiteral("Belföldi 2"));
    addDelivery(QStringLiteral("2022-12-30"), 8, QStringLiteral("K"), QStringLiteral("Külföldi 2"));
    open(form);

    DataGrid* deliveries = grid(1);
    // Exactly two rows, both of the window's own country.
    QCOMPARE(column(deliveries, QStringLiteral("orszag")), QStringList(2, country));
    const QStringList dates = column(deliveries, QStringLiteral("datum"));
    const QStringList expected = country == QLatin1String("B") ? strings({"2023-06-01", "2023-05-02"})
                                                               : strings({"2023-05-17", "2022-12-30"});
    QCOMPARE(dates, expected);
    // Every column of the statement shows; the key that keeps pages apart does not.
    QStringList shown;
    const QSqlRecord record = deliveries->queryModel()->record();
    for (int c = 0; c < record.count(); ++c)
        if (!deliveries->isColumnHidden(c))
            shown << record.fieldName(c);
    QCOMPARE(shown, strings({"datum", "ora", "tenyeszet", "cim", "rendszam", "db", "orszag"}));
    // The second grid is the window's log, placed in a group box whose title names the kind.
    QCOMPARE(qobject_cast<QGroupBox*>(grid(2)->parentWidget())->title(), logCaption);
}

void DirtyZoneTest::filterByDatePrefix_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("filters");
    QTest::newRow("domestic, Mehet") << "Form26"
                                     << "B"
                                     << "button" << true;
    QTest::newRow("domestic, Enter on Mehet") << "Form26"
                                              << "B"
                                              << "enter on button" << true;
    // Enter in the date field filters at the foreign gate but not at the domestic one; Enter on
    // the button filters at both.
    QTest::newRow("domestic, Enter in the field does nothing") << "Form26"
                                                               << "B"
                                                               << "enter in field" << false;
    QTest::newRow("foreign, Mehet") << "Form28"
                                    << "K"
                                    << "button" << true;
    QTest::newRow("foreign, Enter in the field") << "Form28"
                                                 << "K"
                                                 << "enter in field" << true;
}

void DirtyZoneTest::filterByDatePrefix()
{
    QFETCH(QString, form);
    QFETCH(QString, country);
    QFETCH(QString, how);
    QFETCH(bool, filters);
    const QString other = country == QLatin1String("B") ? QStringLiteral("K") : QStringLiteral("B");
    addDelivery(QStringLiteral("2023-04-30"), 7, country);
    addDelivery(QStringLiteral("2023-05-01"), 7, country);
    addDelivery(QStringLiteral("2023-05-31"), 7, country);
    // A delivery of the other country falls inside the filtered month. It must stay hidden both
    // before and after filtering.
    addDelivery(QStringLiteral("2023-05-15"), 7, other);
    addDelivery(QStringLiteral("2023-06-01"), 7, country);
    open(form);
    // Four rows: every delivery of the window's own kind, none of the other.
    QCOMPARE(grid(1)->queryModel()->rowCount(), 4);

    edit(1)->setText(QStringLiteral("2023-05"));
    if (how == QLatin1String("button")) {
        button(1)->click();
    } else if (how == QLatin1String("enter on button")) {
        // Focus is moved to the button first so that the Return key is delivered to it as keyboard
        // input.
        button(1)->setFocus();
        QTest::keyClick(button(1), Qt::Key_Return);
    } else {
        QTest::keyClick(edit(1)->edit(), Qt::Key_Return);
    }
    // The prefix "2023-05" keeps 05-01 and 05-31 and drops 04-30 and 06-01, still newest first.
    const QStringList expected = filters ? strings({"2023-05-31", "2023-05-01"})
                                         : strings({"2023-06-01", "2023-05-31", "2023-05-01", "2023-04-30"});
    QCOMPARE(column(grid(1), QStringLiteral("datum")), expected);

    // An empty filter lists every delivery of the kind again.
    edit(1)->clear();
    button(1)->click();
    QCOMPARE(grid(1)->queryModel()->rowCount(), 4);
}

void DirtyZoneTest::pickCopiesDelivery_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("hourText");
    // The stored hour is padded to two digits when copied: 7 becomes "07", 0 becomes "00", and 14
    // or 23 stay as they are.
    QTest::newRow("domestic, one digit gets a zero") << "Form26" << 7 << "07";
    QTest::newRow("domestic, two digits as they are") << "Form26" << 14 << "14";
    QTest::newRow("foreign, one digit gets a zero") << "Form28" << 0 << "00";
    QTest::newRow("foreign, two digits as they are") << "Form28" << 23 << "23";
}

void DirtyZoneTest::pickCopiesDelivery()
{
    QFETCH(QString, form);
    QFETCH(int, hour);
    QFETCH(QString, hourText);
    const QString country = form == QLatin1String("Form26") ? QStringLiteral("B") : QStringLiteral("K");
    // Apostrophes and accented letters must survive the copy from the list into the edits.
    addDelivery(QStringLiteral("2023-05-17"), hour, country, QStringLiteral("O'Brien Farm"),
                QStringLiteral("Kisújszállás"), QStringLiteral("XYZ-987"), QStringLiteral("95"));
    open(form);
    // Arrival minute and departure hour are set before the pick, so the test can show the pick
    // leaves them alone.
    combo(1)->setCurrentText(QStringLiteral("40"));
    combo(2)->setCurrentText(QStringLiteral("15"));
    pickRow(0);
    QCOMPARE(edit(2)->text(), QStringLiteral("2023-05-17"));
    QCOMPARE(edit(6)->text(), hourText);
    QCOMPARE(edit(3)->text(), QStringLiteral("O'Brien Farm"));
    QCOMPARE(edit(4)->text(), QStringLiteral("Kisújszállás"));
    QCOMPARE(edit(5)->text(), QStringLiteral("XYZ-987"));
    QCOMPARE(edit(7)->text(), QStringLiteral("95"));
    // Minutes and departure are the gatekeeper's.
    QCOMPARE(combo(1)->currentText(), QStringLiteral("40"));
    QCOMPARE(combo(2)->currentText(), QStringLiteral("15"));
}

void DirtyZoneTest::departureShortcut_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<int>("n");
    // Item n − 1 of the stay group adds n hours to the arrival hour.
    QTest::addColumn<int>("chosenBefore");  // the item chosen before this pick, −1 none
    QTest::addColumn<QString>("departure"); // "" when the pick computes nothing
    QTest::addColumn<int>("chosenAfter");

    for (const char* form : {"Form26", "Form28", "Form31"}) {
        const bool domestic = qstrcmp(form, "Form26") == 0;
        const auto row = [form](const char* what) -> QTestData& {
            return QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(form), QLatin1String(what))));
        };
        // The last column is the item still chosen after the pick: always −1 at the domestic gate,
        // n − 1 at the others.
        row("08 +2") << form << "08" << 2 << -1 << "10" << (domestic ? -1 : 1);
        row("00 +1") << form << "00" << 1 << -1 << "01" << (domestic ? -1 : 0);
        // Past midnight the hour starts again from 00, so no log holds hour 24 to 27.
        row("23 +1 wraps") << form << "23" << 1 << -1 << "00" << (domestic ? -1 : 0);
        row("23 +2 wraps") << form << "23" << 2 << -1 << "01" << (domestic ? -1 : 1);
        // 22 + 4 = 26, and 26 − 24 gives "02".
        row("22 +4 wraps") << form << "22" << 4 << -1 << "02" << (domestic ? -1 : 3);
        // With item 0 chosen earlier, picking item 2 at arrival 10 gives 10 + 3 = 13.
        row("another item recomputes") << form << "10" << 3 << 0 << "13" << (domestic ? -1 : 2);
    }
    // The domestic gate lets go of its choice at once, so the same shortcut computes again;
    // the foreign and clean-zone gates keep it, and the same pick changes nothing.
    QTest::newRow("Form26, same item again") << "Form26"
                                             << "09" << 1 << 0 << "10" << -1;
    QTest::newRow("Form28, same item again") << "Form28"
                                             << "09" << 1 << 0 << "" << 0;
    QTest::newRow("Form31, same item again") << "Form31"
                                             << "09" << 1 << 0 << "" << 0;
}

void DirtyZoneTest::departureShortcut()
{
    QFETCH(QString, form);
    QFETCH(QString, hour);
    QFETCH(int, n);
    QFETCH(int, chosenBefore);
    QFETCH(QString, departure);
    QFETCH(int, chosenAfter);
    open(form);
    // A freshly opened gate has no stay item chosen.
    QCOMPARE(stay()->itemIndex(), -1);
    if (chosenBefore >= 0) {
        // A valid arrival of 05:00 is set before the earlier pick, so that pick has an hour to add
        // to.
        setArrival(QStringLiteral("05"), QStringLiteral("00"));
        stay()->item(chosenBefore)->click();
    }
    // The arrival minute of 20 must be carried to the departure minute whenever a departure is
    // computed.
    setArrival(hour, QStringLiteral("20"));
    const QString before = departureHour();
    stay()->item(n - 1)->click();
    QCOMPARE(departureHour(), departure.isEmpty() ? before : departure);
    if (!departure.isEmpty())
        QCOMPARE(combo(form == QLatin1String("Form31") ? 4 : 3)->currentText(), QStringLiteral("20"));
    QCOMPARE(stay()->itemIndex(), chosenAfter);
}

void DirtyZoneTest::shortcutRefusesHourThatIsNoHour_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("hour");
    QTest::newRow("domestic, empty") << "Form26"
                                     << "";
    QTest::newRow("domestic, letters") << "Form26"
                                       << "hét";
    QTest::newRow("foreign, past the day") << "Form28"
                                           << "24";
    QTest::newRow("foreign, negative") << "Form28"
                                       << "-1";
}

void DirtyZoneTest::shortcutRefusesHourThatIsNoHour()
{
    QFETCH(QString, form);
    QFETCH(QString, hour);
    open(form);
    // A departure of 17:50 is preset so the test can show that a refused hour leaves it untouched.
    combo(2)->setCurrentText(QStringLiteral("17"));
    combo(3)->setCurrentText(QStringLiteral("50"));
    // These rows use only dirty-zone forms, whose hour field is LabeledEdit6. Empty, non-numeric
    // and out-of-range values (24, −1) are all refused.
    edit(6)->setText(hour);
    // The error is armed before the click that raises it, and it must contain the given text.
    m_f->dialogs.expectError(QStringLiteral("0 és 23"));
    stay()->item(0)->click();
    QCOMPARE(combo(2)->currentText(), QStringLiteral("17"));
    QCOMPARE(combo(3)->currentText(), QStringLiteral("50"));
}

void DirtyZoneTest::arrivalMinuteSetsDepartureMinute_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("domestic") << "Form26";
    QTest::newRow("foreign") << "Form28";
}

void DirtyZoneTest::arrivalMinuteSetsDepartureMinute()
{
    QFETCH(QString, form);
    open(form);
    // Choosing an arrival minute from the list copies it to the departure minute in ComboBox3.
    combo(1)->setCurrentIndex(combo(1)->findText(QStringLiteral("40")));
    QCOMPARE(combo(3)->currentText(), QStringLiteral("40"));
    // A typed minute too.
    combo(1)->lineEdit()->setText(QStringLiteral("35"));
    QCOMPARE(combo(3)->currentText(), QStringLiteral("35"));
}

void DirtyZoneTest::saveStoresIntoItsOwnLog_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("domestic") << "Form26";
    QTest::newRow("foreign") << "Form28";
}

void DirtyZoneTest::saveStoresIntoItsOwnLog()
{
    QFETCH(QString, form);
    const QString country = form == QLatin1String("Form26") ? QStringLiteral("B") : QStringLiteral("K");
    // An apostrophe and a backslash check that the save stores these characters verbatim.
    addDelivery(QStringLiteral("2023-05-17"), 8, country, QStringLiteral("Farm"),
                QStringLiteral("Hajdú'szoboszló"), QStringLiteral("AB\\C-1"));
    open(form);
    pickRow(0);
    combo(1)->setCurrentText(QStringLiteral("20"));
    // Item 1 adds two hours: arrival 08:20 gives a departure of 10:20. The hour is then
    // overwritten with 06, so 06:20 is stored.
    stay()->item(1)->click();
    // A departure before the arrival is stored as it stands.
    combo(2)->setCurrentText(QStringLiteral("06"));
    // Saving twice stores two identical rows; nothing prevents duplicates.
    button(2)->click();
    button(2)->click();

    const QString other = logTable() == QLatin1String("szennyesbelfold") ? QStringLiteral("szennyeskulfold")
                                                                         : QStringLiteral("szennyesbelfold");
    QCOMPARE(m_f->db.count(logTable()), 2);
    QCOMPARE(m_f->db.count(other), 0);
    // The query groups on the joined values and keeps only a group of two. It returns a value only
    // if both saved rows are identical, and then gives their common content.
    QCOMPARE(m_f->db.scalar(
                 QStringLiteral("SELECT CONCAT_WS('|', datum, helyseg, rendszam, erkezes, tavozas) FROM %1 "
                                "GROUP BY 1 HAVING COUNT(*) = 2")
                     .arg(logTable())),
             QStringLiteral("2023-05-17|Hajdú'szoboszló|AB\\C-1|08:20|06:20"));
    // Both show in the log, and the fields keep their values.
    QCOMPARE(grid(2)->queryModel()->rowCount(), 2);
    // The log grid reloads to show both saved rows.
    QCOMPARE(column(grid(2), QStringLiteral("helyseg")), QStringList(2, QStringLiteral("Hajdú'szoboszló")));
    QCOMPARE(edit(2)->text(), QStringLiteral("2023-05-17"));
    // The foreign gate lets go of the shortcut at "Rögzít"; the domestic one already had.
    QCOMPARE(stay()->itemIndex(), -1);
}

void DirtyZoneTest::saveWithoutDeliveryStoresNothing_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("domestic") << "Form26";
    QTest::newRow("foreign") << "Form28";
}

void DirtyZoneTest::saveWithoutDeliveryStoresNothing()
{
    QFETCH(QString, form);
    open(form);
    // The fields are filled by hand and a stay item is picked, but no delivery is picked from the
    // list.
    edit(4)->setText(QStringLiteral("Kisfalu"));
    edit(6)->setText(QStringLiteral("10"));
    stay()->item(0)->click();
    button(2)->click();
    // The save is refused with a message and nothing is written to the log.
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Válassz beszállítást a lenti listából!")});
    QCOMPARE(m_f->db.count(logTable()), 0);
    QCOMPARE(edit(4)->text(), QStringLiteral("Kisfalu"));
    // The shortcut choice is released even though nothing was saved.
    QCOMPARE(stay()->itemIndex(), -1);
}

VZ_TEST_MAIN(DirtyZoneTest)
#include "tst_dirtyzone.moc"
