/*
 * Checks that windows save values taken from the user's own pick in a grid or list and ignore text
 * an assistive client writes straight into fields the user cannot edit. The data-driven test logs
 * in at a level, opens a form, performs a pick step, writes the listed field texts through
 * AccessibleClient, triggers the save by a button press or by Enter, then compares one SQL scalar
 * with the expected stored text and the dialogs with the expected refusal. init() empties and
 * reseeds the tables before each case, while the program itself starts once. Two further tests
 * press buttons on a closed start-up window and on a read-only ticket view.
 */
#include "AccessibleClient.h"
#include "FindControl.h"
#include "GridRows.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "maintenance/FaultTicketWindow.h"
#include "maintenance/FloorPlanPoints.h"
#include "maintenance/MaintenanceTickets.h"
#include "maintenance/TicketOperationsWindow.h"
#include "shell/WindowCatalog.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

// Windows store what the user picked, never what a field the user cannot edit says: an
// assistive client writes into read-only, disabled and hidden fields and presses buttons,
// also of windows that are closed but live on.
class PickedValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savesStoreWhatWasPicked_data();
    void savesStoreWhatWasPicked();
    void closedStartUpWindowTakesNoPress();
    void readOnlyTicketTakesNoPress();

private:
    // A window as the ribbon shows it: a fresh one, or the one made at start.
    FormBase* open(const QString& form);
    // The user's own steps before the save: the pick and what the window lets them type.
    void pick(const QString& step);
    QString delivery(const QString& serial);
    QString withValues(QString text);
    QWidget* field(const QString& name) const;
    QAbstractButton* button(const QString& name) const;

    std::unique_ptr<ProgramFixture> m_f;
    QPointer<FormBase> m_window;
    const PlanPoint& m_point = FloorPlanPoints::all().first();
};

// The program starts once and print capture is switched on for every case.
void PickedValuesTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_f->capturePrinting();
}

// Every table a case writes to is emptied and reseeded, so each data row starts from the same
// rows.
void PickedValuesTest::init()
{
    for (const char* table : {"beszallitasok", "vagas", "sajatvagas", "bervagas", "temp_hetvege",
                              "karbantartas", "chatdb", "chatuser"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // One own-slaughter supplier with code 12; the contract list gets codes 147 and 1.
    m_f->db.exec(QStringLiteral("INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES "
                                "('12', 'Minta Farm Kft.', 'Kisfalu', 'Pest')"));
    m_f->db.exec(
        QStringLiteral("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES "
                       "('147', 'Bér Béla', 'Bóly', 'Baranya'), ('1', 'Első Bér', 'Pécs', 'Baranya')"));
    // Three deliveries: DONE already slaughtered and weighed at 1000, S-1 open with 10 heads, and
    // S-2 open with 20 heads and the contract flag, neither weighed.
    m_f->db.exec(QStringLiteral(
        "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, bervagas, kod, sorsz_intra, szallas, "
        "levagott, "
        "kg) VALUES ('2026-11-30', 7, 'Régi Farm', 'Bóly', '10', '', '5', 'DONE', '1', 'Y', '1000'), "
        "('2026-12-01', 7, 'Nyitott Farm', 'Kisfalu', '10', '', '31', 'S-1', '1 2', 'N', ''), "
        "('2026-12-01', 8, 'Másik Farm', 'Pécs', '20', 'Bérvágás', '77', 'S-2', '3', 'N', '')"));
    // porta is the name each case sets as its own chat name; Iroda serves as the addressee.
    m_f->db.exec(QStringLiteral("INSERT INTO chatuser (user, active) VALUES ('porta', 'N'), ('Iroda', 'N')"));
    // Cleared so the seeding leaves no messages behind.
    m_f->dialogs.clear();
}

// QPointer reads null once the window has been deleted, so a window that went on close is not
// touched again.
void PickedValuesTest::cleanup()
{
    if (m_window)
        m_window->close();
    m_f->dialogs.checkExpectedErrors();
}

// Forms in the start-up order exist for the whole run and are reused through current(); the others
// are created fresh. Waiting for activation matters because some windows prepare themselves on
// activation; a window that never activates ends the run through qFatal.
FormBase* PickedValuesTest::open(const QString& form)
{
    WindowRegistry& windows = m_f->program->windows();
    FormBase* window =
        WindowCatalog::startupOrder().contains(form) ? windows.current(form) : windows.create(form);
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s was not shown", qPrintable(form));
    return window;
}

// A LabeledEdit name resolves to its inner edit, so writes and key clicks reach the text widget
// itself.
QWidget* PickedValuesTest::field(const QString& name) const
{
    QWidget* widget = findControl<QWidget>(m_window, name);
    if (auto* labeled = qobject_cast<LabeledEdit*>(widget))
        return labeled->edit();
    return widget;
}

QAbstractButton* PickedValuesTest::button(const QString& name) const
{
    return findControl<QAbstractButton>(m_window, name);
}

// The ID of the delivery with that serial, as text; withValues() puts it in place of {DONE}.
QString PickedValuesTest::delivery(const QString& serial)
{
    return m_f->db.scalar(QStringLiteral("SELECT ID FROM beszallitasok WHERE sorsz_intra = :s"),
                          {{QStringLiteral("s"), serial}});
}

// Fills placeholders in writes and expected texts: {DONE} with that delivery's ID, {POINT} and
// {POINTNAME} with the first floor plan point, {TODAY} with today's date in yyyy-MM-dd form, as
// the fault ticket stores it.
QString PickedValuesTest::withValues(QString text)
{
    return text.replace(QStringLiteral("{DONE}"), delivery(QStringLiteral("DONE")))
        .replace(QStringLiteral("{POINT}"), m_point.code)
        .replace(QStringLiteral("{POINTNAME}"), m_point.name)
        .replace(QStringLiteral("{TODAY}"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// A step is words split on spaces: the kind, its arguments, then any "-gone" flags that delete a
// row behind the window's back after the pick. E.g. "slaughter S-1 10 delivery-gone" clicks S-1 in
// DBGrid1, types 10 into LabeledEdit4, then deletes delivery S-1.
void PickedValuesTest::pick(const QString& step)
{
    const auto click = [this](const QString& gridName, const QString& column, const QString& value) {
        clickRow(findControl<DataGrid>(m_window, gridName), column, value);
    };
    // keyClicks() rather than setText(), so the window gets the same edits a keyboard would give.
    const auto type = [this](const QString& name, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(field(name));
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    const QStringList parts = step.split(QLatin1Char(' '));
    const QString& what = parts[0];
    // Own suppliers are picked in DBGrid2, contract customers in DBGrid3; the serial AB1 then goes
    // into LabeledEdit4, which is how the intake rows find the stored delivery.
    if (what == QLatin1String("own") || what == QLatin1String("contract")) {
        click(what == QLatin1String("own") ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid3"),
              QStringLiteral("kod"), parts[1]);
        type(QStringLiteral("LabeledEdit4"), QStringLiteral("AB1"));
        type(QStringLiteral("LabeledEdit6"), QStringLiteral("10"));
    } else if (what == QLatin1String("slaughter")) {
        click(QStringLiteral("DBGrid1"), QStringLiteral("sorsz_intra"), parts[1]);
        type(QStringLiteral("LabeledEdit4"), parts[2]);
    } else if (what == QLatin1String("weight")) {
        click(QStringLiteral("DBGrid1"), QStringLiteral("sorsz_intra"), parts[1]);
        type(QStringLiteral("LabeledEdit7"), QStringLiteral("2450"));
    } else if (what == QLatin1String("weekend")) {
        click(QStringLiteral("DBGrid1"), QStringLiteral("sorsz_intra"), parts[1]);
    } else if (what == QLatin1String("point")) {
        // Sets the point directly, in place of choosing it on the plan.
        qobject_cast<FaultTicketWindow*>(m_window.data())->setPoint(m_point.code, m_point.name);
        // The plan shows the window after choosing the point; it prepares itself on activation.
        m_window->hide();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    } else if (what == QLatin1String("addressee")) {
        // Button3 connects so the user list fills; activated() is emitted by hand because
        // setCurrentIndex() does not send it.
        button(QStringLiteral("Button3"))->click();
        auto* users = findControl<QComboBox>(m_window, QStringLiteral("DBLookupComboBox1"));
        users->setCurrentIndex(users->findText(parts[1]));
        Q_EMIT users->activated(users->currentIndex());
        type(QStringLiteral("Edit1"), QStringLiteral("Szia"));
    } else {
        // An unknown step kind fails the case rather than saving without a pick.
        QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
    }
    // What changes meanwhile on another workstation.
    if (parts.contains(QStringLiteral("supplier-gone")))
        m_f->db.exec(QStringLiteral("DELETE FROM sajatvagas"));
    // parts[1] is the serial or user name the step picked, so exactly that row goes.
    if (parts.contains(QStringLiteral("delivery-gone")))
        m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok WHERE sorsz_intra = :s"),
                     {{QStringLiteral("s"), parts[1]}});
    if (parts.contains(QStringLiteral("addressee-gone")))
        m_f->db.exec(QStringLiteral("DELETE FROM chatuser WHERE user = :u"),
                     {{QStringLiteral("u"), parts[1]}});
}

void PickedValuesTest::savesStoreWhatWasPicked_data()
{
    // level is passed to logInAtLevel() before the form opens.
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("step");
    // objectName=text pairs, written through the accessible text interface.
    QTest::addColumn<QStringList>("writes");
    // The button pressed through the accessible action; Enter in the field of that name
    // where the window saves on Enter.
    QTest::addColumn<QString>("save");
    // An SQL scalar whose text must equal stored once withValues() has filled its placeholders.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("stored");
    // A part of the message or error that refuses the save; empty when the save goes through.
    QTest::addColumn<QString>("refusal");
    // True when the refusal comes as an error announced with expectError(), false when it comes as
    // a plain message or there is none.
    QTest::addColumn<bool>("isError");

    // CONCAT_WS keeps empty strings, so an own delivery with an empty bervagas still ends with a
    // separator.
    const QString delivery = QStringLiteral("SELECT CONCAT_WS('|', kod, tenyeszet, cim, megye, bervagas) "
                                            "FROM beszallitasok WHERE sorsz_intra = 'AB1'");
    // What supplier 12, picked in DBGrid2, must give whatever the code, place or county fields
    // say.
    const QString intake = QStringLiteral("12|Minta Farm Kft.|Kisfalu|Pest|");
    QTest::newRow("intake: a code of no supplier")
        << "2"
        << "Form10"
        << "own 12" << QStringList{"LabeledEdit1=99999"} << "BitBtn1" << delivery << intake << "" << false;
    QTest::newRow("intake: a code of the other list")
        << "2"
        << "Form10"
        << "own 12" << QStringList{"LabeledEdit1=147"} << "BitBtn1" << delivery << intake << "" << false;
    QTest::newRow("intake: a code with a line break")
        << "2"
        << "Form10"
        << "own 12" << QStringList{"LabeledEdit1=12\n99"} << "BitBtn1" << delivery << intake << "" << false;
    QTest::newRow("intake: place and county")
        << "2"
        << "Form10"
        << "own 12" << QStringList{"LabeledEdit3=Kitalált", "LabeledEdit10=Sehol"} << "BitBtn1" << delivery
        << intake << "" << false;
    // Picked from the contract list, 147 brings that customer's data and the contract flag,
    // although the fields were made to say 12 and Kisfalu.
    QTest::newRow("intake: a contract customer's code")
        << "2"
        << "Form10"
        << "contract 147" << QStringList{"LabeledEdit1=12", "LabeledEdit3=Kisfalu"} << "BitBtn1" << delivery
        << "147|Bér Béla|Bóly|Baranya|Bérvágás"
        << "" << false;
    // The supplier deleted after the pick: the save fails with an error and no AB1 row is stored.
    QTest::newRow("intake: the supplier left the master data")
        << "2"
        << "Form10"
        << "own 12 supplier-gone" << QStringList{} << "BitBtn1"
        << "SELECT COUNT(*) FROM beszallitasok WHERE sorsz_intra = 'AB1'"
        << "0"
        << "kikerült a törzsadatok közül" << true;

    // All vagas rows joined; expected empty when the save stored no batch.
    const QString batches = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', sorsz_intra, kod, tenyeszet, "
                                           "cim, bdatum, bervagas, db)) FROM vagas");
    // 60 heads typed for S-1, which has 10: refused with a message naming the limit, and the
    // writes into Edit1 and Edit2 do not lift it.
    QTest::newRow("slaughter: more heads than delivered")
        << "2"
        << "Form16"
        << "slaughter S-1 60" << QStringList{"Edit1=9999", "Edit2=0"} << "BitBtn1" << batches << ""
        << "csak 10 db" << false;
    // Fields rewritten to S-2's serial and made-up values; the batch still carries S-1's serial,
    // code 31, breeder, address, delivery date and the 10 heads typed, not the 60 written into
    // Edit1.
    QTest::newRow("slaughter: another delivery's fields")
        << "2"
        << "Form16"
        << "slaughter S-1 10"
        << QStringList{"LabeledEdit2=S-2",        "LabeledEdit1=999",      "LabeledEdit6=Kitalált",
                       "LabeledEdit5=1999-01-01", "LabeledEdit9=Bérvágás", "Edit1=60"}
        << "BitBtn1" << batches << "S-1|31|Nyitott Farm|Kisfalu|2026-12-01||10"
        << "" << false;
    QTest::newRow("slaughter: the delivery is gone")
        << "2"
        << "Form16"
        << "slaughter S-1 10 delivery-gone" << QStringList{} << "BitBtn1" << batches << ""
        << "már nincs meg" << false;

    // serial=kg for every delivery, sorted by serial.
    const QString weights = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(sorsz_intra, '=', kg) ORDER BY sorsz_intra) FROM beszallitasok");
    // The ID field rewritten to DONE's ID: the 2450 still goes to S-2 and DONE keeps 1000.
    QTest::newRow("weights: another delivery's ID") << "2"
                                                    << "Form35"
                                                    << "weight S-2" << QStringList{"LabeledEdit1={DONE}"}
                                                    << "Button1" << weights << "DONE=1000,S-1=,S-2=2450"
                                                    << "" << false;
    // S-2 deleted after the pick: an error, and the remaining weights unchanged.
    QTest::newRow("weights: the delivery is gone")
        << "2"
        << "Form35"
        << "weight S-2 delivery-gone" << QStringList{} << "Button1" << weights << "DONE=1000,S-1="
        << "már nincs meg" << true;

    // Every written field is ignored: temp_hetvege gets S-2's code 77, breeder, address, 20 heads
    // and contract flag.
    QTest::newRow("weekend: code, breeder, address, heads")
        << "0"
        << "Form30"
        << "weekend S-2" << QStringList{"LabeledEdit1=999", "LabeledEdit3=Kitalált", "LabeledEdit6=Sehol",
                                        "LabeledEdit9=",    "LabeledEdit4=500",      "Edit1=600"}
        << "BitBtn1"
        << "SELECT GROUP_CONCAT(CONCAT_WS('|', hkod, htenyeszto, hcim, hdb, hbervagas)) FROM temp_hetvege"
        << "77|Másik Farm|Pécs|20|Bérvágás"
        << "" << false;

    // The ticket stores the point set in the pick and today's date, whatever the device and name
    // fields, the picker or Edit1 are made to say.
    QTest::newRow("fault ticket: device and the hidden date")
        << "4"
        << "Form50"
        << "point"
        << QStringList{"LabeledEdit1=NINCS-1", "LabeledEdit2=Nem létező eszköz", "DateTimePicker1=1999-01-01",
                       "Edit1=1999. 01. 01."}
        << "Button1"
        << "SELECT GROUP_CONCAT(CONCAT_WS('|', kod, megnev, bdatum)) FROM karbantartas"
        << "{POINT}|{POINTNAME}|{TODAY}"
        << "" << false;

    const QString chat =
        QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', sender, receiver, message)) FROM chatdb");
    // A name missing from the list, written into LabeledEdit3, does not change the addressee: the
    // message goes from porta to Iroda.
    QTest::newRow("messenger: an unregistered addressee")
        << "1"
        << "Form34"
        << "addressee Iroda" << QStringList{"LabeledEdit3=Senki"} << "Edit1" << chat << "porta|Iroda|@  Szia"
        << "" << false;
    QTest::newRow("messenger: an addressee with a line break")
        << "1"
        << "Form34"
        << "addressee Iroda" << QStringList{"LabeledEdit3=Iroda\nmás"} << "Edit1" << chat
        << "porta|Iroda|@  Szia"
        << "" << false;
    // Iroda deleted after being picked: the send is refused with a message and nothing is stored.
    QTest::newRow("messenger: the addressee left")
        << "1"
        << "Form34"
        << "addressee Iroda addressee-gone" << QStringList{} << "Edit1" << chat << ""
        << "már nem regisztrált" << false;
}

void PickedValuesTest::savesStoreWhatWasPicked()
{
    QFETCH(QString, level);
    QFETCH(QString, form);
    QFETCH(QString, step);
    QFETCH(QStringList, writes);
    QFETCH(QString, save);
    QFETCH(QString, query);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    QFETCH(bool, isError);

    // Set in the running program's config so the messenger sends as porta.
    m_f->logInAtLevel(level);
    m_f->program->context().config.chatUsername = QStringLiteral("porta");
    m_window = open(form);
    pick(step);
    // Each write splits at its first '=', so a value may hold further characters, line breaks
    // included; placeholders are filled before writing.
    for (const QString& write : writes) {
        const qsizetype at = write.indexOf(QLatin1Char('='));
        AccessibleClient::write(field(write.left(at)), withValues(write.mid(at + 1)));
    }
    // Cleared after the pick and the writes, so only what the save produces is counted.
    m_f->dialogs.clear();
    if (isError)
        m_f->dialogs.expectError(refusal);
    // A child button of that name is pressed through the accessible action; otherwise save names a
    // field and Enter is pressed in it, as for the messenger's Edit1.
    if (auto* pressed = m_window->findChild<QAbstractButton*>(save))
        AccessibleClient::press(pressed);
    else
        QTest::keyClick(field(save), Qt::Key_Return);
    QVERIFY(m_f->dialogs.expectedErrorsCame());

    QCOMPARE(m_f->db.scalar(query), withValues(stored));
    // An error refusal goes to the expected errors, not to messages, so messages must be empty
    // then as well as after a save that went through.
    if (refusal.isEmpty() || isError) {
        QCOMPARE(m_f->dialogs.messages, QStringList());
    } else {
        QCOMPARE(m_f->dialogs.messages.size(), 1);
        QVERIFY2(m_f->dialogs.messages.first().contains(refusal), qPrintable(m_f->dialogs.messages.first()));
    }
}

// Form20 is a start-up window that survives closing, since it lacks WA_DeleteOnClose, so its
// buttons still exist for the accessible client to press.
void PickedValuesTest::closedStartUpWindowTakesNoPress()
{
    m_f->logInAtLevel(QStringLiteral("0"));
    m_window = open(QStringLiteral("Form20"));
    QVERIFY(!m_window->testAttribute(Qt::WA_DeleteOnClose));
    // Taken while the window is open and kept across closing and reopening, which the second press
    // relies on.
    QAbstractButton* emptyTable = button(QStringLiteral("Button5"));
    m_window->close();
    QVERIFY(!m_window->isEnabled());

    // "Töröl" (the own-slaughter table chosen), pressed on the closed window: nothing happens.
    AccessibleClient::press(emptyTable);
    // The one row seeded by init() is still there.
    QCOMPARE(m_f->db.count(QStringLiteral("sajatvagas")), 1);
    QCOMPARE(m_f->dialogs.messages, QStringList());

    // Shown again, the same press acts.
    m_window = open(QStringLiteral("Form20"));
    QVERIFY(m_window->isEnabled());
    AccessibleClient::press(emptyTable);
    // The same press on the shown window empties the table.
    QCOMPARE(m_f->db.count(QStringLiteral("sajatvagas")), 0);
}

// The ticket goes in directly with a report date three days back, and a Ticket built from the same
// values is handed to showTicket().
void PickedValuesTest::readOnlyTicketTakesNoPress()
{
    m_f->logInAtLevel(QStringLiteral("4"));
    MaintenanceTickets::NewTicket fault;
    fault.code = m_point.code;
    fault.name = m_point.name;
    fault.fault = QStringLiteral("Rozsdás");
    fault.reported = QDate::currentDate().addDays(-3);
    MaintenanceTickets::Ticket ticket;
    ticket.id = MaintenanceTickets::insert(m_f->db.handle(), fault);
    ticket.code = fault.code;
    ticket.name = fault.name;
    ticket.fault = fault.fault;
    ticket.reported = Text::dateToSql(fault.reported);
    // ldatum, lezarva and muvelet joined; the expected "||" means all three are still empty.
    const QString row = QStringLiteral("SELECT CONCAT_WS('|', ldatum, lezarva, muvelet) FROM karbantartas");

    // Opened from a point's history: the closing and log tabs are hidden, and take no press.
    m_window = open(QStringLiteral("Form51"));
    auto* operations = qobject_cast<TicketOperationsWindow*>(m_window.data());
    operations->showTicket(ticket, false);
    // BitBtn2, BitBtn1 and Button1 pressed in turn on the view opened from a point's history.
    for (const char* name : {"BitBtn2", "BitBtn1", "Button1"})
        AccessibleClient::press(button(QLatin1String(name)));
    QCOMPARE(m_f->db.scalar(row), QStringLiteral("||"));
    QVERIFY(m_window->isVisible());

    // Opened from the open tickets, the same presses log and close it.
    operations->showTicket(ticket, true);
    AccessibleClient::press(button(QStringLiteral("BitBtn2")));
    AccessibleClient::press(button(QStringLiteral("BitBtn1")));
    // After BitBtn2 and BitBtn1 the last field, muvelet, is no longer empty.
    QVERIFY(!m_f->db.scalar(row).endsWith(QLatin1Char('|')));
    AccessibleClient::press(button(QStringLiteral("Button1")));
    // Button1 then closes the ticket, so its first field, ldatum, starts with today's date.
    QVERIFY(m_f->db.scalar(row).startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}

VZ_TEST_MAIN(PickedValuesTest)
#include "tst_pickedvalues.moc"
