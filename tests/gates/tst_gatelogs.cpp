/*
 * Qt Test cases for the staff entrance (Form25) with its new-name dialog (Form32), and for the
 * clean-zone gate (Form31) with its company and plate dialog (Form33). They also cover the record
 * navigator that deletes and refreshes rows under both lists. initTestCase starts one
 * ProgramFixture. init empties the five tables and seeds two names, companies and plates, each in
 * non-alphabetical order. Each test opens one window, drives it with choose and button clicks, and
 * compares database rows read through rows with the window's lists. Answers to confirmation
 * questions are queued in the fixture before a click.
 */
#include "FindControl.h"
#include "Modal.h"
#include "ProgramFixture.h"
#include "Strings.h"
#include "TestApp.h"
#include "core/Text.h"
#include "gates/CleanZoneGateWindow.h"
#include "gates/StaffEntranceWindow.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>

// The staff entrance (Form25 with Form32) and the clean-zone gate (Form31 with Form33),
// and the record navigator under their lists.
class GateLogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void staffSaveStoresAsChosen();
    void staffHistoryNewestFirst();
    void newPersonIsListedAtOnce();
    void cleanSaveStoresAsChosen();
    void cleanLogByDayOnly();
    void newCompanyAndPlateAreListedAtOnce();
    void navigatorDeletesOneOfTwoIdenticalRows_data();
    void navigatorDeletesOneOfTwoIdenticalRows();
    void navigatorRowAlreadyGone();
    void navigatorRefreshAndButtons();

private:
    FormBase* open(const QString& form);
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    QComboBox* combo(const QString& name) const { return control<QComboBox>(name); }
    DataGrid* grid() const { return control<DataGrid>(QStringLiteral("DBGrid1")); }
    RecordNavigator* navigator() const { return control<RecordNavigator>(QStringLiteral("DBNavigator1")); }
    QPushButton* button(const char* name) const { return control<QPushButton>(QLatin1String(name)); }
    void choose(const QString& combo, const QString& text);
    QStringList rows(const QString& sql) const;
    static QStringList items(const QComboBox* box);
    QStringList gridColumn(const QString& name) const;

    std::unique_ptr<ProgramFixture> m_f;
    QPointer<FormBase> m_window;
    // Today's date in the SQL text form the logs store. It is compared with the datum of rows
    // saved under the window's default date.
    const QString m_today = Text::dateToSql(QDate::currentDate());
};

void GateLogsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void GateLogsTest::init()
{
    for (const char* table : {"tszemelyek", "tszemelyeknev", "tisztaovezeti", "tceg", "trendszam"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    m_f->db.exec(QStringLiteral("INSERT INTO tszemelyeknev (nev) VALUES ('Tóth László'), ('Kiss Anna')"));
    m_f->db.exec(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('Hús-Trans Kft.'), ('Frigo Zrt.')"));
    m_f->db.exec(QStringLiteral("INSERT INTO trendszam (rendszam) VALUES ('KLM-870'), ('AAB-123')"));
    m_f->dialogs.clear();
}

void GateLogsTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    m_f->dialogs.checkExpectedErrors();
}

FormBase* GateLogsTest::open(const QString& form)
{
    m_window = m_f->program->windows().create(form);
    if (!m_window)
        qFatal("no window %s", qPrintable(form));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("%s was not shown", qPrintable(form));
    return m_window;
}

void GateLogsTest::choose(const QString& name, const QString& text)
{
    // Picking by index mimics selection from the list, and a missing text fails the check with
    // that text shown.
    QComboBox* box = combo(name);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Returns the first column of every result row as text. Invalid SQL aborts the run through qFatal.
QStringList GateLogsTest::rows(const QString& sql) const
{
    QSqlQuery q(m_f->db.handle());
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList GateLogsTest::items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList GateLogsTest::gridColumn(const QString& name) const
{
    QStringList values;
    for (int row = 0; row < grid()->queryModel()->rowCount(); ++row)
        values << grid()->queryModel()->field(row, name);
    return values;
}

void GateLogsTest::staffSaveStoresAsChosen()
{
    open(QStringLiteral("Form25"));
    // Defaults at open: today's date, "00" in all four time combos and no name chosen.
    QCOMPARE(control<QDateEdit>(QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"})
        QCOMPARE(combo(QLatin1String(name))->currentText(), QStringLiteral("00"));
    QCOMPARE(combo(QStringLiteral("DBLookupComboBox1"))->currentIndex(), -1);
    QCOMPARE(items(combo(QStringLiteral("DBLookupComboBox1"))), strings({"Kiss Anna", "Tóth László"}));

    // No name chosen: stored with an empty name, and a departure before the arrival as chosen.
    control<QDateEdit>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2023, 5, 17));
    choose(QStringLiteral("ComboBox1"), QStringLiteral("07"));
    choose(QStringLiteral("ComboBox2"), QStringLiteral("20"));
    choose(QStringLiteral("ComboBox3"), QStringLiteral("06"));
    choose(QStringLiteral("ComboBox4"), QStringLiteral("50"));
    button("Button1")->click();
    choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tóth László"));
    button("Button1")->click();
    // CONCAT_WS skips NULL values, so the "||" in the first row shows that the missing name is
    // stored as an empty string, not as NULL. The departure of 06:50 before the 07:20 arrival is
    // stored as chosen.
    QCOMPARE(rows(QStringLiteral(
                 "SELECT CONCAT_WS('|', datum, nev, erkezes, tavozas) FROM tszemelyek ORDER BY id")),
             strings({"2023-05-17||07:20|06:50", "2023-05-17|Tóth László|07:20|06:50"}));
    // The controls keep their values.
    QCOMPARE(combo(QStringLiteral("DBLookupComboBox1"))->currentText(), QStringLiteral("Tóth László"));
    QCOMPARE(grid()->queryModel()->rowCount(), 2);
}

void GateLogsTest::staffHistoryNewestFirst()
{
    // Dates and arrivals are deliberately mixed so the expected order C, B, A, D is only reached
    // by sorting newest day first.
    m_f->db.exec(
        QStringLiteral("INSERT INTO tszemelyek (datum, nev, erkezes, tavozas) VALUES "
                       "('2023-05-16', 'A', '09:00', '10:00'), ('2023-05-17', 'B', '06:00', '07:00'),"
                       "('2023-05-17', 'C', '08:10', '09:00'), ('2023-05-15', 'D', '23:50', '00:10')"));
    open(QStringLiteral("Form25"));
    QCOMPARE(gridColumn(QStringLiteral("nev")), strings({"C", "B", "A", "D"}));
    // Two identical rows both show.
    choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Kiss Anna"));
    // Two identical saves both appear at the top, dated today.
    button("Button1")->click();
    button("Button1")->click();
    QCOMPARE(gridColumn(QStringLiteral("nev")).mid(0, 2), QStringList(2, QStringLiteral("Kiss Anna")));
    QCOMPARE(gridColumn(QStringLiteral("datum")).first(), m_today);
}

void GateLogsTest::newPersonIsListedAtOnce()
{
    open(QStringLiteral("Form25"));
    choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tóth László"));
    QPointer<QWidget> dialog;
    onNextModal([&dialog, this](QWidget* w) {
        dialog = w;
        QCOMPARE(w->objectName(), QStringLiteral("Form32"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Új név rögzítése:"));
        auto* name = findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit1"));
        QCOMPARE(name->caption(), QStringLiteral("Név megadása:"));
        QCOMPARE(name->text(), QString());
        // Leading and trailing spaces must be trimmed before storage.
        name->setText(QStringLiteral("  Ábel Ádám "));
        findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    });
    button("BitBtn1")->click();
    // The dialog closes after a successful save; a deleted dialog also counts as closed.
    QVERIFY(!dialog || !dialog->isVisible());
    // The confirmation message quotes the name as typed, spaces included.
    QCOMPARE(m_f->dialogs.messages,
             QStringList{QStringLiteral("\"  Ábel Ádám \" személy felvételre került.")});
    QCOMPARE(rows(QStringLiteral("SELECT nev FROM tszemelyeknev WHERE nev LIKE 'Á%'")),
             strings({"Ábel Ádám"}));
    // LENGTH counts bytes in MySQL, so this matches only if the stored name is UTF-8 with no extra
    // spaces.
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT LENGTH(nev) FROM tszemelyeknev WHERE nev LIKE 'Á%'")),
             QString::number(QStringLiteral("Ábel Ádám").toUtf8().size()));
    // Listed at once, in alphabetical order, and the chosen name stays chosen.
    QCOMPARE(items(combo(QStringLiteral("DBLookupComboBox1"))),
             strings({"Ábel Ádám", "Kiss Anna", "Tóth László"}));
    QCOMPARE(combo(QStringLiteral("DBLookupComboBox1"))->currentText(), QStringLiteral("Tóth László"));
}

void GateLogsTest::cleanSaveStoresAsChosen()
{
    open(QStringLiteral("Form31"));
    QCOMPARE(items(combo(QStringLiteral("DBLookupComboBox1"))), strings({"Frigo Zrt.", "Hús-Trans Kft."}));
    QCOMPARE(items(combo(QStringLiteral("DBLookupComboBox2"))), strings({"AAB-123", "KLM-870"}));
    QCOMPARE(combo(QStringLiteral("DBLookupComboBox1"))->currentIndex(), -1);
    choose(QStringLiteral("ComboBox1"), QStringLiteral("07"));
    choose(QStringLiteral("ComboBox2"), QStringLiteral("20"));
    // Item 1 adds two hours: arrival 07:20 gives a departure of 09:20, with the minute copied.
    control<RadioGroup>(QStringLiteral("RadioGroup1"))->item(1)->click();
    QCOMPARE(combo(QStringLiteral("ComboBox3"))->currentText(), QStringLiteral("09"));
    QCOMPARE(combo(QStringLiteral("ComboBox4"))->currentText(), QStringLiteral("20"));
    // Nothing chosen: empty company and plate.
    button("Button1")->click();
    choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Hús-Trans Kft."));
    choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("KLM-870"));
    button("Button1")->click();
    // The "|||" shows that the company and the plate are stored as empty strings, not as NULL.
    QCOMPARE(rows(QStringLiteral(
                 "SELECT CONCAT_WS('|', datum, ceg, rendszam, erkezes, tavozas) FROM tisztaovezeti "
                 "ORDER BY id")),
             QStringList({m_today + QStringLiteral("|||07:20|09:20"),
                          m_today + QStringLiteral("|Hús-Trans Kft.|KLM-870|07:20|09:20")}));
    // The most recent save is listed first.
    QCOMPARE(gridColumn(QStringLiteral("ceg")), strings({"Hús-Trans Kft.", ""}));
}

void GateLogsTest::cleanLogByDayOnly()
{
    // C is inserted after B but arrives earlier, so its first place can only come from entry
    // order.
    m_f->db.exec(QStringLiteral(
        "INSERT INTO tisztaovezeti (datum, ceg, rendszam, erkezes, tavozas) VALUES "
        "('2023-05-16', 'A', 'X', '09:00', '10:00'), ('2023-05-17', 'B', 'X', '06:00', '07:00'),"
        "('2023-05-17', 'C', 'X', '05:10', '09:00'), ('2023-05-15', 'D', 'X', '23:50', '00:10')"));
    open(QStringLiteral("Form31"));
    // By day, newest first; within a day the later entry first, whatever the arrival.
    QCOMPARE(gridColumn(QStringLiteral("ceg")), strings({"C", "B", "A", "D"}));
}

void GateLogsTest::newCompanyAndPlateAreListedAtOnce()
{
    open(QStringLiteral("Form31"));
    QPointer<QWidget> dialog;
    onNextModal([&dialog, this](QWidget* w) {
        dialog = w;
        QCOMPARE(w->objectName(), QStringLiteral("Form33"));
        auto* company = findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit1"));
        auto* plate = findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit2"));
        // The company's surrounding spaces are trimmed in storage but quoted as typed in the
        // message.
        company->setText(QStringLiteral(" Alföld Kft.  "));
        // Text typed into the plate field is discarded, not stored, when the company is saved.
        plate->setText(QStringLiteral("typed too"));
        findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
        // Both fields are emptied and the dialog stays open for the next entry.
        QCOMPARE(company->text(), QString());
        QCOMPARE(plate->text(), QString());
        QVERIFY(w->isVisible());
        QCOMPARE(items(combo(QStringLiteral("DBLookupComboBox1"))),
                 strings({"Alföld Kft.", "Frigo Zrt.", "Hús-Trans Kft."}));
        plate->setText(QStringLiteral("ZZZ-001 "));
        // BitBtn2 saves the plate, while BitBtn1 saves the company.
        findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(items(combo(QStringLiteral("DBLookupComboBox2"))),
                 strings({"AAB-123", "KLM-870", "ZZZ-001"}));
        // Closing ends the modal run so the click on the gate's BitBtn1 returns.
        w->close();
    });
    button("BitBtn1")->click();
    QVERIFY(dialog.isNull() || !dialog->isVisible());
    QCOMPARE(m_f->dialogs.messages,
             QStringList({QStringLiteral("\" Alföld Kft.  \" CÉG felvételre került."),
                          QStringLiteral("\"ZZZ-001 \" RENDSZÁM felvételre került.")}));
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT('[', ceg, ']') FROM tceg WHERE ceg LIKE 'Alf%'")),
             strings({"[Alföld Kft.]"}));
    QCOMPARE(
        rows(QStringLiteral("SELECT CONCAT('[', rendszam, ']') FROM trendszam WHERE rendszam LIKE 'ZZZ%'")),
        strings({"[ZZZ-001]"}));
}

void GateLogsTest::navigatorDeletesOneOfTwoIdenticalRows_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("answer");
    QTest::newRow("staff entrance, yes") << "Form25"
                                         << "tszemelyek" << true;
    QTest::newRow("staff entrance, no") << "Form25"
                                        << "tszemelyek" << false;
    QTest::newRow("clean zone, yes") << "Form31"
                                     << "tisztaovezeti" << true;
    QTest::newRow("clean zone, no") << "Form31"
                                    << "tisztaovezeti" << false;
}

void GateLogsTest::navigatorDeletesOneOfTwoIdenticalRows()
{
    QFETCH(QString, form);
    QFETCH(QString, table);
    QFETCH(bool, answer);
    const QString other =
        table == QLatin1String("tszemelyek") ? QStringLiteral("nev") : QStringLiteral("ceg");
    // Two identical rows and one different. Deleting must remove a single row identified by its
    // key, not every row with the same values.
    for (const char* who : {"Same", "Same", "Other"})
        m_f->db.exec(
            QStringLiteral("INSERT INTO %1 (datum, %2, erkezes, tavozas) VALUES ('2023-05-17', :w, '08:00', "
                           "'09:00')")
                .arg(table, other),
            {{QStringLiteral("w"), QLatin1String(who)}});
    open(form);
    // The key is read but never shown.
    const int key = grid()->queryModel()->record().indexOf(QStringLiteral("id"));
    QVERIFY(key >= 0);
    QVERIFY(grid()->isColumnHidden(key));

    // Selects the first "Same" row, wherever the list's ordering placed it.
    const int row = int(gridColumn(other).indexOf(QStringLiteral("Same")));
    grid()->selectRow(row);
    // The answer is queued before Delete, because the confirmation is asked during the click. A
    // "no" must leave all three rows.
    m_f->dialogs.answers.enqueue(answer);
    navigator()->button(RecordNavigator::Delete)->click();
    QCOMPARE(m_f->dialogs.questions, QStringList{RecordNavigator::confirmText()});
    QCOMPARE(rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(other, table)),
             answer ? strings({"Other", "Same"}) : strings({"Other", "Same", "Same"}));
    QCOMPARE(grid()->queryModel()->rowCount(), answer ? 2 : 3);
}

void GateLogsTest::navigatorRowAlreadyGone()
{
    m_f->db.exec(
        QStringLiteral("INSERT INTO tszemelyek (datum, nev, erkezes, tavozas) VALUES "
                       "('2023-05-17', 'A', '08:00', '09:00'), ('2023-05-16', 'B', '08:00', '09:00')"));
    open(QStringLiteral("Form25"));
    // Row 0 is A, the newest day.
    grid()->selectRow(0);
    // Another workstation deletes it first.
    m_f->db.exec(QStringLiteral("DELETE FROM tszemelyek WHERE nev = 'A'"));
    m_f->dialogs.answers.enqueue(true);
    navigator()->button(RecordNavigator::Delete)->click();
    // The navigator reports that the row is gone instead of deleting anything else. The list is
    // reloaded to show only B.
    QCOMPARE(m_f->dialogs.messages, QStringList{RecordNavigator::goneText()});
    QCOMPARE(m_f->db.count(QStringLiteral("tszemelyek")), 1);
    QCOMPARE(gridColumn(QStringLiteral("nev")), strings({"B"}));
}

void GateLogsTest::navigatorRefreshAndButtons()
{
    open(QStringLiteral("Form31"));
    RecordNavigator* nav = navigator();
    // An empty list has nothing to delete; nothing is ever edited in place.
    QVERIFY(!nav->button(RecordNavigator::Delete)->isEnabled());
    QVERIFY(!nav->button(RecordNavigator::Post)->isEnabled());
    QVERIFY(!nav->button(RecordNavigator::Cancel)->isEnabled());
    QVERIFY(nav->button(RecordNavigator::Refresh)->isEnabled());
    // A row inserted behind the window's back appears only after Refresh.
    m_f->db.exec(QStringLiteral("INSERT INTO tisztaovezeti (datum, ceg, rendszam, erkezes, tavozas) VALUES "
                                "('2023-05-17', 'Máshol rögzítve', 'X', '08:00', '09:00')"));
    nav->button(RecordNavigator::Refresh)->click();
    QCOMPARE(gridColumn(QStringLiteral("ceg")), strings({"Máshol rögzítve"}));
    // Once a row is listed, Delete becomes available, while Post stays disabled.
    QVERIFY(nav->button(RecordNavigator::Delete)->isEnabled());
    QVERIFY(!nav->button(RecordNavigator::Post)->isEnabled());
}

VZ_TEST_MAIN(GateLogsTest)
#include "tst_gatelogs.moc"
