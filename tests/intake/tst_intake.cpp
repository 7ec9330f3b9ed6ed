/*
 * Qt Test suite that drives the intake window ("Form10") through its named controls, the way a
 * user would. Tests pick a supplier from one of two grids or by search, fill in a shipment and
 * press "Rögzít". They then check the stored row in beszallitasok, the captured print job, the tag
 * layout ("Form11") and the notice window ("Form41"). One ProgramFixture serves the whole run and
 * holds the seeded suppliers and three pick-list files. Before each test the table, the recorded
 * dialogs and the print jobs are emptied and a fresh window is opened. Afterwards the windows are
 * closed and the expected error dialogs are checked.
 */
#include "FindControl.h"
#include "CapturePrinting.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "core/PickList.h"
#include "core/Text.h"
#include "intake/IntakeWindow.h"
#include "output/PageLayout.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Column order of storedRow's result, and so of every expected row and index below. For example,
// index 9 is sorsz_intra, and mid(7, 7) covers bervagas through orszag. The ID column is left out,
// so there are 18 names against the grid's 19 columns.
const QStringList DeliveryColumns = {
    QStringLiteral("datum"),       QStringLiteral("ora"),      QStringLiteral("tenyeszet"),
    QStringLiteral("cim"),         QStringLiteral("rendszam"), QStringLiteral("pot"),
    QStringLiteral("db"),          QStringLiteral("bervagas"), QStringLiteral("kod"),
    QStringLiteral("sorsz_intra"), QStringLiteral("szallas"),  QStringLiteral("integrator"),
    QStringLiteral("levagott"),    QStringLiteral("orszag"),   QStringLiteral("ht"),
    QStringLiteral("kg"),          QStringLiteral("megye"),    QStringLiteral("fert")};

// On failure QVERIFY records the failure and returns from this helper only, so the calling
// function carries on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

// Qt Test runs each private slot as a test function, with init and cleanup around each one.
// initTestCase runs once, and m_f, m_printing and the files it writes are shared by all of them.
class IntakeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void namesAndDesign();
    void switchingAndStoredRow_data();
    void switchingAndStoredRow();
    void nonNumericContractCodeChangesNothing_data();
    void nonNumericContractCodeChangesNothing();
    void searchWithoutResult();
    void barnButtons();
    void kindBoxes();
    void saveClearsAndKeeps();
    void tagLabels_data();
    void tagLabels();
    void tracesNoticeText();
    void printFailureAfterInsert();
    void databaseErrorStopsBeforePrinting();
    void pickLists();

private:
    // Controls are found by object name inside the current window, so the numbering in the helpers
    // below follows the window's own names.
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    LabeledEdit* edit(int n) const { return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(n)); }
    QCheckBox* box(int n) const { return control<QCheckBox>(QStringLiteral("CheckBox%1").arg(n)); }
    QComboBox* combo(int n) const { return control<QComboBox>(QStringLiteral("ComboBox%1").arg(n)); }
    DataGrid* grid(int n) const { return control<DataGrid>(QStringLiteral("DBGrid%1").arg(n)); }
    IntakeWindow* openWindow();
    // A mouse click on the supplier row with the code, as the user picks it.
    void pick(DataGrid* list, const QString& code);
    // Grid 2 lists own suppliers and grid 3 lists contract suppliers, as namesAndDesign counts
    // them (8 and 3 rows).
    void pickOwn(const QString& code) { pick(grid(2), code); }
    void pickContract(const QString& code) { pick(grid(3), code); }
    QRadioButton* searchChoice(bool contract) const;
    void search(bool contract, const QString& text);
    void fillShipment();
    void save() { control<QPushButton>(QStringLiteral("BitBtn1"))->click(); }
    // The default condition matches every row; the text is pasted into the SQL as it is.
    QStringList storedRow(const QString& where = QStringLiteral("1=1"));
    // Everything a pick may change, to prove that a refused one changed nothing.
    QStringList formState() const;

    // Built once in initTestCase and kept until the run ends; m_printing points into it.
    std::unique_ptr<ProgramFixture> m_f;
    CapturePrinting* m_printing = nullptr;
    // A QPointer reads as null once the window is destroyed, so cleanup can test it before closing
    // and deleting.
    QPointer<IntakeWindow> m_window;
};

// The suppliers and the three list files must exist before the first window opens, because the
// window reads the lists from the fixture's folder each time it opens. integrator.txt uses CRLF
// line ends and a "-" line, which still counts as one of its three entries.
void IntakeTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/intake/data/intake_suppliers.sql"));
    writeFile(m_f->path(QStringLiteral("integrator.txt")), "Integra Kft.\r\n-\r\nPig-Hun Zrt.\r\n");
    writeFile(m_f->path(QStringLiteral("b_rendszam.txt")), "ABC-123\nKLM-456\n");
    writeFile(m_f->path(QStringLiteral("b_pot.txt")), "XYZ-987\n");
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

// Emptying the table lets every count start at 0 and lets storedRow see only this test's rows.
// noPrinter is reset because printFailureAfterInsert turns it on.
void IntakeTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_f->dialogs.clear();
    m_printing->jobs.clear();
    m_printing->noPrinter = false;
    openWindow();
}

// Also closes "Form41", which the notice tests leave open. The expected-error check comes last,
// after both windows are closed.
void IntakeTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    if (FormBase* mail = m_f->program->windows().current(QStringLiteral("Form41")))
        mail->close();
    m_f->dialogs.checkExpectedErrors();
}

IntakeWindow* IntakeTest::openWindow()
{
    // The registry builds the window by object name; qobject_cast gives null if it is not an
    // IntakeWindow.
    m_window = qobject_cast<IntakeWindow*>(m_f->program->windows().create(QStringLiteral("Form10")));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("the intake window was not shown");
    return m_window;
}

// Scans the rows the paged model reports, compares their "kod" field, then scrolls the row into
// view so that visualRect lies inside the viewport. A real mouse click is used so the grid's own
// click handling runs. If no row matches, the test fails with the missing code.
void IntakeTest::pick(DataGrid* list, const QString& code)
{
    const PagedQueryModel* model = list->queryModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->field(row, QStringLiteral("kod")) != code)
            continue;
        const QModelIndex index = model->index(row, 1);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no supplier with code %1").arg(code)));
}

QRadioButton* IntakeTest::searchChoice(bool contract) const
{
    // RadioGroup1's items in order: "Bér", "Saját".
    return control<QWidget>(QStringLiteral("RadioGroup1"))
        ->findChildren<QRadioButton*>()
        .value(contract ? 0 : 1);
}

// Return in Edit1 starts the search. The radio button chooses which supplier table is searched:
// contract ("Bér") or own ("Saját").
void IntakeTest::search(bool contract, const QString& text)
{
    searchChoice(contract)->setChecked(true);
    auto* box = control<QLineEdit>(QStringLiteral("Edit1"));
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Later checks rely on these values. Hour 9 and weight "4630.5" are stored as given. The quantity
// " 42 " is stored trimmed as "42" but shown untrimmed on the tag. Barn buttons 1, 3 and 5 fill
// edit 8 with " 1 3 5", which is stored as "1 3 5". The trailer is typed in lower case and stored
// as "XYZ-987".
void IntakeTest::fillShipment()
{
    m_window->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate::currentDate());
    control<QSpinBox>(QStringLiteral("SpinEdit1"))->setValue(9);
    edit(5)->setText(QStringLiteral("ÁI-2024/77"));
    edit(6)->setText(QStringLiteral(" 42 "));
    edit(9)->setText(QStringLiteral("4630.5"));
    for (int n : {1, 3, 5})
        control<QToolButton>(QStringLiteral("SpeedButton%1").arg(n))->click();
    combo(3)->lineEdit()->clear();
    QTest::keyClicks(combo(3)->lineEdit(), QStringLiteral("xyz-987"));
}

// ORDER BY ID DESC returns the newest matching row first. The result is empty when no row matches,
// so a comparison against a full list then fails.
QStringList IntakeTest::storedRow(const QString& where)
{
    SqlQuery q(m_f->db.handle());
    q.exec(QStringLiteral("SELECT * FROM beszallitasok WHERE %1 ORDER BY ID DESC").arg(where));
    QStringList row;
    if (q.next())
        for (const QString& column : DeliveryColumns)
            row << q.value(column);
    return row;
}

// Holds the caption and text of all ten edits, the checked and hidden state of each checkbox
// except 5, and the search text. Comparing two snapshots shows whether anything a pick touches has
// changed.
QStringList IntakeTest::formState() const
{
    QStringList state;
    for (int n = 1; n <= 10; ++n)
        state << edit(n)->caption() + QLatin1Char('=') + edit(n)->text();
    for (int n : {1, 2, 3, 4, 6, 7, 8})
        state << QStringLiteral("box%1=%2/%3").arg(n).arg(box(n)->isChecked()).arg(box(n)->isHidden());
    state << control<QLineEdit>(QStringLiteral("Edit1"))->text();
    return state;
}

// Checks the object names, captions and starting state that the other tests and helpers rely on.
void IntakeTest::namesAndDesign()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Form10"));
    for (int n = 1; n <= 10; ++n)
        QVERIFY(edit(n));
    const QStringList captions = {
        "Kód:",       "Beszállító:", "Helység:",         "Sorszám:", "Állatorvosi igazolás:",
        "Mennyiség:", "Jelleg:",     "Szállások száma:", "Súly:",    "Megye:"};
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(edit(n)->caption(), captions[n - 1]);
    // Edit 1 (code) is read-only, and edits 3 and 10 are disabled, so only a supplier pick or
    // search fills them.
    QVERIFY(edit(1)->isReadOnly());
    QVERIFY(!edit(3)->isEnabled());
    QVERIFY(!edit(10)->isEnabled() && edit(10)->isReadOnly());
    const QStringList boxes = {"Bérvágás", "Külföldi", "fehér hús",    "fehér hús, vegyes ivar",
                               "",         "Háztáji",  "Traces email", "Fertőzött terület - igazolással"};
    for (int n : {1, 2, 3, 4, 6, 7, 8})
        QCOMPARE(box(n)->text(), boxes[n - 1]);
    // The "Traces email" box stays hidden until a foreign supplier is chosen;
    // switchingAndStoredRow checks hidden == !traces.
    QVERIFY(box(7)->isHidden());
    auto* date = control<QDateEdit>(QStringLiteral("DateTimePicker1"));
    QCOMPARE(date->date(), QDate::currentDate());
    QVERIFY(date->calendarPopup());
    auto* hour = control<QSpinBox>(QStringLiteral("SpinEdit1"));
    // The hour starts at 7 and lies in the range 0–23.
    QCOMPARE(hour->value(), 7);
    QCOMPARE(hour->minimum(), 0);
    QCOMPARE(hour->maximum(), 23);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(combo(n)->isEditable());
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(control<QToolButton>(QStringLiteral("SpeedButton%1").arg(n))->text(), QString::number(n));
    QCOMPARE(control<QPushButton>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("X"));
    QCOMPARE(control<QPushButton>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("Rögzít"));
    auto* searchGroup = control<QWidget>(QStringLiteral("RadioGroup1"));
    const auto radios = searchGroup->findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 2);
    QCOMPARE(radios[0]->text(), QStringLiteral("Bér"));
    QCOMPARE(radios[1]->text(), QStringLiteral("Saját"));
    // "Bér" (contract search) is checked at first.
    QVERIFY(radios[0]->isChecked());
    QVERIFY(control<QLineEdit>(QStringLiteral("Edit1"))->text().isEmpty());

    // The three lists: this year's deliveries (all columns), then both supplier tables by code.
    QCOMPARE(grid(1)->queryModel()->columnCount(), 19);
    // Own supplier codes 10 to 17 give 8 rows, sorted by code, so "10" comes first. The contract
    // list holds 100, 101 and B12.
    QCOMPARE(grid(2)->queryModel()->rowCount(), 8);
    QCOMPARE(grid(2)->queryModel()->field(0, QStringLiteral("kod")), QStringLiteral("10"));
    QCOMPARE(grid(3)->queryModel()->rowCount(), 3);
    // The delivery list's first bound value is a LIKE pattern: the current year followed by "%".
    QCOMPARE(grid(1)->queryModel()->params().value(0).second,
             QString::number(QDate::currentDate().year()) + QLatin1Char('%'));
}

// How the supplier is chosen.
enum Choice { NoSupplier, OwnPick, ContractPick, OwnSearch, ContractSearch };
// Registers the enum so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Choice)

void IntakeTest::switchingAndStoredRow_data()
{
    // For a foreign supplier (orszag "K") the serial caption is "INTRA.EU.". The typed serial is
    // then trimmed, upper-cased and prefixed: " de 5 " becomes "INTRA.EU.DE 5". A domestic serial
    // is only trimmed: " 77 " becomes "77". RO and lower-case "cz" are treated as domestic.
    // Contract picks expect "Sorszám: " with a trailing blank, while contract searches expect
    // none.
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typedSerial");
    QTest::addColumn<bool>("infectedArea");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("traces");
    QTest::addColumn<QString>("kind");
    // tenyeszet, cim, bervagas, kod, sorsz_intra, orszag, ht, megye, fert
    QTest::addColumn<QStringList>("row");

    // Only the household contract supplier 101 gives "fehér hús"; every other supplier gives the
    // mixed kind.
    const QString mixed = QStringLiteral("fehér hús, vegyes ivar");
    const QString white = QStringLiteral("fehér hús");
    QTest::newRow("own CZ")
        << OwnPick << "11"
        << "ab 12" << false << "INTRA.EU." << true << mixed
        << QStringList{"Brno Agro s.r.o.", "Brno", "", "11", "INTRA.EU.AB 12", "K", "N", "CZ", "N"};
    QTest::newRow("own SK")
        << OwnPick << "12"
        << "sk-9" << false << "INTRA.EU." << true << mixed
        << QStringList{"Košice Farma a.s.", "Košice", "", "12", "INTRA.EU.SK-9", "K", "N", "SK", "N"};
    QTest::newRow("own DE")
        << OwnPick << "13"
        << " de 5 " << false << "INTRA.EU." << true << mixed
        << QStringList{"Schweinehof Müller GmbH", "Leipzig", "", "13", "INTRA.EU.DE 5", "K", "N", "DE", "N"};
    QTest::newRow("own PL")
        << OwnPick << "14"
        << "pl1" << true << "INTRA.EU." << true << mixed
        << QStringList{"Ferma Poznań Sp. z o.o.", "Poznań", "", "14", "INTRA.EU.PL1", "K", "N", "PL", "I"};
    QTest::newRow("own RO is domestic")
        << OwnPick << "15"
        << " 77 " << false << "Sorszám:" << false << mixed
        << QStringList{"Porc Cluj SRL", "Cluj", "", "15", "77", "B", "N", "RO", "N"};
    QTest::newRow("own Pest") << OwnPick << "10"
                              << "1234" << false << "Sorszám:" << false << mixed
                              << QStringList{
                                     "Minta Farm Kft.", "Kisfalu", "", "10", "1234", "B", "N", "Pest", "N"};
    QTest::newRow("own lower-case cz is domestic")
        << OwnPick << "16"
        << "88" << false << "Sorszám:" << false << mixed
        << QStringList{"Praha Vepř s.r.o.", "Praha", "", "16", "88", "B", "N", "cz", "N"};
    QTest::newRow("own name with quote and backslash")
        << OwnPick << "17"
        << "5" << false << "Sorszám:" << false << mixed
        << QStringList{"O'Brien \\ Társa Bt.", "Kecskemét", "", "17", "5", "B", "N", "Bács-Kiskun", "N"};
    QTest::newRow("contract 100") << ContractPick << "100"
                                  << "200" << false << "Sorszám: " << false << mixed
                                  << QStringList{
                                         "Kovács János", "Alsóváros", "Bérvágás", "100", "200", "B", "N",
                                         "Bács-Kiskun",  "N"};
    QTest::newRow("contract 101 household")
        << ContractPick << "101"
        << "201" << false << "Sorszám: " << false << white
        << QStringList{"Szabó Péter", "Felsőfalu", "Bérvágás", "101", "201", "B", "I", "Pest", "N"};
    QTest::newRow("search own CZ")
        << OwnSearch << "11"
        << "cz123" << false << "INTRA.EU." << true << mixed
        << QStringList{"Brno Agro s.r.o.", "Brno", "", "11", "INTRA.EU.CZ123", "K", "N", "CZ", "N"};
    QTest::newRow("search own RO") << OwnSearch << "15"
                                   << "9" << false << "Sorszám:" << false << mixed
                                   << QStringList{
                                          "Porc Cluj SRL", "Cluj", "", "15", "9", "B", "N", "RO", "N"};
    QTest::newRow("search contract 100")
        << ContractSearch << "100"
        << "300" << false << "Sorszám:" << false << mixed
        << QStringList{"Kovács János", "Alsóváros", "Bérvágás", "100", "300", "B", "N", "Bács-Kiskun", "N"};
    QTest::newRow("search contract 101 after a foreign pick")
        << ContractSearch << "101"
        << "301" << false << "Sorszám:" << false << white
        << QStringList{"Szabó Péter", "Felsőfalu", "Bérvágás", "101", "301", "B", "I", "Pest", "N"};
    // With no supplier chosen, every supplier field is stored empty and the kind stays blank.
    QTest::newRow("nothing picked") << NoSupplier << ""
                                    << "  5 " << false << "Sorszám:" << false << ""
                                    << QStringList{"", "", "", "", "5", "B", "N", "", "N"};
}

// Runs one row of the table: choose a supplier, check the form, type the serial, fill the
// shipment, save, then compare the stored row and the print count.
void IntakeTest::switchingAndStoredRow()
{
    QFETCH(Choice, choice);
    QFETCH(QString, code);
    QFETCH(QString, typedSerial);
    QFETCH(bool, infectedArea);
    QFETCH(QString, caption);
    QFETCH(bool, traces);
    QFETCH(QString, kind);
    QFETCH(QStringList, row);

    // Every choice starts from the opposite kind of supplier, so each switch is seen both ways.
    const bool contract = choice == ContractPick || choice == ContractSearch;
    // A contract choice first picks own supplier 11 (foreign CZ), and an own choice first picks
    // contract supplier 101 (household). Any state the earlier pick leaves behind would then show
    // up in the checks.
    if (choice != NoSupplier) {
        if (contract)
            pickOwn(QStringLiteral("11"));
        else
            pickContract(QStringLiteral("101"));
    }
    switch (choice) {
    case OwnPick:
        pickOwn(code);
        break;
    case ContractPick:
        pickContract(code);
        break;
    case OwnSearch:
    case ContractSearch:
        search(contract, code);
        break;
    case NoSupplier:
        break;
    }
    QCOMPARE(edit(4)->caption(), caption);
    // Box 2 (foreign) follows orszag "K", box 1 (contract) follows the kind of choice, and box 6
    // (household) follows ht "I".
    QCOMPARE(box(2)->isChecked(), row[5] == QLatin1String("K"));
    QCOMPARE(box(1)->isChecked(), contract);
    QCOMPARE(box(6)->isChecked(), row[6] == QLatin1String("I"));
    QCOMPARE(box(7)->isChecked(), traces);
    QCOMPARE(box(7)->isHidden(), !traces);
    QCOMPARE(edit(7)->text(), kind);
    QCOMPARE(edit(1)->text(), row[3]);
    QCOMPARE(edit(10)->text(), row[7]);
    const bool searched = choice == OwnSearch || choice == ContractSearch;
    QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), searched ? code : QString());
    // After a pick or a search, the caret sits in the serial edit, so keyClicks below types into
    // it.
    if (choice != NoSupplier)
        QCOMPARE(m_window->focusWidget(), edit(4)->edit());

    QTest::keyClicks(edit(4)->edit(), typedSerial);
    box(8)->setChecked(infectedArea);
    fillShipment();
    save();

    QCOMPARE(m_f->db.count(QStringLiteral("beszallitasok")), 1);
    // The values not taken from the data row come from fillShipment and the defaults. "ABC-123" is
    // the first plate in b_rendszam.txt, "Integra Kft." is the first integrator, and levagott
    // starts as "N".
    const QStringList expected = {Text::dateToSql(QDate::currentDate()),
                                  "9",
                                  row[0],
                                  row[1],
                                  "ABC-123",
                                  "XYZ-987",
                                  "42",
                                  row[2],
                                  row[3],
                                  row[4],
                                  "1 3 5",
                                  "Integra Kft.",
                                  "N",
                                  row[5],
                                  row[6],
                                  "4630.5",
                                  row[7],
                                  row[8]};
    QCOMPARE(storedRow(), expected);
    // A save prints exactly one tag.
    QCOMPARE(m_printing->jobs.size(), 1);
}

void IntakeTest::nonNumericContractCodeChangesNothing_data()
{
    QTest::addColumn<bool>("bySearch");
    QTest::newRow("picked from the list") << false;
    QTest::newRow("found by the Bér search") << true;
}

// Supplier "B12" cannot be read as a whole number. Whether it is clicked in the list or found by a
// search, it must be refused with an error that names it, and the foreign own delivery set up
// first must stay as it was.
void IntakeTest::nonNumericContractCodeChangesNothing()
{
    QFETCH(bool, bySearch);
    pickOwn(QStringLiteral("11"));
    QTest::keyClicks(edit(4)->edit(), QStringLiteral("cz1"));
    if (bySearch) {
        searchChoice(true)->setChecked(true);
        // Setting the text without Return puts "B12" in Edit1 before the snapshot, so the search
        // case compares equal when nothing changes.
        control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("B12"));
    }
    const QStringList before = formState();

    // The error is announced before the action that raises it.
    m_f->dialogs.expectError({QStringLiteral("\"B12\""), QStringLiteral("nem egész szám")});
    if (bySearch)
        QTest::keyClick(control<QLineEdit>(QStringLiteral("Edit1")), Qt::Key_Return);
    else
        pickContract(QStringLiteral("B12"));
    QCOMPARE(formState(), before);

    // Saved as it stood: the foreign delivery, not a half-switched contract one.
    save();
    // An empty bervagas and an orszag of "K" show that the contract pick did not take hold.
    // szallas is empty because no barn button was pressed in this test.
    QCOMPARE(storedRow().mid(7, 7), (QStringList{"", "11", "INTRA.EU.CZ1", "", "Integra Kft.", "N", "K"}));
}

// Code 999 is in neither supplier table. Both kinds of search must show only "Nincs Eredmény!" and
// leave the earlier contract pick as it was.
void IntakeTest::searchWithoutResult()
{
    pickContract(QStringLiteral("100"));
    const QStringList before = formState();
    for (bool contract : {true, false}) {
        m_f->dialogs.messages.clear();
        search(contract, QStringLiteral("999"));
        QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Nincs Eredmény!")});
    }
    QStringList after = formState();
    // The last snapshot entry is Edit1, which the search leaves holding "999", so it is blanked
    // before the comparison and checked on its own below.
    after.last() = QString();
    QCOMPARE(after, before);
    QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("999"));
}

// Each barn button adds a blank and its digit, repeats included, and "X" (BitBtn2) empties the
// field.
void IntakeTest::barnButtons()
{
    for (int n = 1; n <= 8; ++n)
        control<QToolButton>(QStringLiteral("SpeedButton%1").arg(n))->click();
    QCOMPARE(edit(8)->text(), QStringLiteral(" 1 2 3 4 5 6 7 8"));
    control<QPushButton>(QStringLiteral("BitBtn2"))->click();
    QCOMPARE(edit(8)->text(), QString());
    for (int n : {5, 5, 2})
        control<QToolButton>(QStringLiteral("SpeedButton%1").arg(n))->click();
    QCOMPARE(edit(8)->text(), QStringLiteral(" 5 5 2"));
}

// Boxes 3 and 4 exclude each other. A click writes that box's own text into edit 7 whether it
// ticks or unticks the box.
void IntakeTest::kindBoxes()
{
    QTest::mouseClick(box(3), Qt::LeftButton);
    QVERIFY(box(3)->isChecked());
    QCOMPARE(edit(7)->text(), QStringLiteral("fehér hús"));
    QTest::mouseClick(box(4), Qt::LeftButton);
    QVERIFY(box(4)->isChecked());
    QVERIFY(!box(3)->isChecked());
    QCOMPARE(edit(7)->text(), QStringLiteral("fehér hús, vegyes ivar"));
    // Unticking acts too.
    QTest::mouseClick(box(4), Qt::LeftButton);
    QVERIFY(!box(4)->isChecked());
    QCOMPARE(edit(7)->text(), QStringLiteral("fehér hús, vegyes ivar"));
    QTest::mouseClick(box(3), Qt::LeftButton);
    QCOMPARE(edit(7)->text(), QStringLiteral("fehér hús"));

    // The foreign box switches the serial caption by itself.
    box(2)->click();
    QCOMPARE(edit(4)->caption(), QStringLiteral("INTRA.EU."));
    box(2)->click();
    QCOMPARE(edit(4)->caption(), QStringLiteral("Sorszám:"));
}

// One row from today at hour 10 and one from last year at hour 23 are added, so that the reopened
// list has to filter by year and sort by hour.
void IntakeTest::saveClearsAndKeeps()
{
    m_f->db.exec(
        QStringLiteral("INSERT INTO beszallitasok(datum,ora,tenyeszet,levagott) VALUES(:d,10,'régi','N')"),
        {{QStringLiteral("d"), Text::dateToSql(QDate::currentDate())}});
    m_f->db.exec(
        QStringLiteral("INSERT INTO beszallitasok(datum,ora,tenyeszet,levagott) VALUES(:d,23,'tavalyi','N')"),
        {{QStringLiteral("d"), Text::dateToSql(QDate::currentDate().addYears(-1))}});
    pickOwn(QStringLiteral("11"));
    QTest::keyClicks(edit(4)->edit(), QStringLiteral("cz9"));
    QTest::mouseClick(box(3), Qt::LeftButton);
    box(8)->setChecked(true);
    searchChoice(false)->setChecked(true);
    fillShipment();
    // Index 2 is "Pig-Hun Zrt.", because the "-" line of integrator.txt sits at index 1.
    combo(1)->setCurrentIndex(2);
    save();

    // Every edit is cleared, and every box except kind box 3 is unticked (box 5 is not checked
    // here).
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        QVERIFY2(edit(n)->text().isEmpty(), qPrintable(edit(n)->objectName()));
    for (int n : {1, 2, 6, 7, 8})
        QVERIFY2(!box(n)->isChecked(), qPrintable(box(n)->objectName()));
    QVERIFY(box(7)->isHidden());
    QCOMPARE(edit(4)->caption(), QStringLiteral("Sorszám:"));
    QVERIFY(control<QLineEdit>(QStringLiteral("Edit1"))->text().isEmpty());
    QCOMPARE(m_window->focusWidget(), control<QLineEdit>(QStringLiteral("Edit1")));
    // Kept for the next delivery of the day.
    QCOMPARE(control<QDateEdit>(QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());
    QCOMPARE(control<QSpinBox>(QStringLiteral("SpinEdit1"))->value(), 9);
    QCOMPARE(combo(1)->currentText(), QStringLiteral("Pig-Hun Zrt."));
    QCOMPARE(combo(2)->currentText(), QStringLiteral("ABC-123"));
    QCOMPARE(combo(3)->currentText(), QStringLiteral("XYZ-987"));
    QVERIFY(box(3)->isChecked());
    QVERIFY(searchChoice(false)->isChecked());

    // The list was reopened: this year's rows only, newest hour first.
    const PagedQueryModel* list = grid(1)->queryModel();
    // The new row (hour 9) comes after "régi" (hour 10). Last year's row is left out by the year
    // pattern.
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->field(0, QStringLiteral("tenyeszet")), QStringLiteral("régi"));
    QCOMPARE(list->field(1, QStringLiteral("tenyeszet")), QStringLiteral("Brno Agro s.r.o."));
    // The reopened query lists ID as its first field.
    QCOMPARE(list->record().fieldName(0), QStringLiteral("ID"));
}

void IntakeTest::tagLabels_data()
{
    QTest::addColumn<bool>("contract");
    QTest::addColumn<QString>("trailer");
    QTest::addColumn<QStringList>("labels"); // RLLabel13, RLLabel14, RLLabel45
    QTest::newRow("foreign own") << false << "XYZ-987"
                                 << QStringList{"INTRA.EU.", "CZ123", "ABC-123 / XYZ-987"};
    // With an empty trailer, the third label still keeps the separator: "ABC-123 / ".
    QTest::newRow("contract without trailer") << true << "" << QStringList{"Sorszám:", "555", "ABC-123 / "};
}

// Saves one delivery and checks the single direct print and the values on the "Form11" tag layout,
// then looks for the same values in the text of the printed PDF.
void IntakeTest::tagLabels()
{
    QFETCH(bool, contract);
    QFETCH(QString, trailer);
    QFETCH(QStringList, labels);
    if (contract)
        pickContract(QStringLiteral("101"));
    else
        pickOwn(QStringLiteral("11"));
    // The serial is typed in lower case, so "cz123" must come out as "CZ123" on the tag.
    QTest::keyClicks(edit(4)->edit(), labels[1].toLower());
    fillShipment();
    combo(3)->lineEdit()->setText(trailer);
    // Index 0 is "Integra Kft.", which the printed values below expect.
    control<QComboBox>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
    control<QDateEdit>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 5));
    control<QSpinBox>(QStringLiteral("SpinEdit1"))->setValue(7);
    save();

    QCOMPARE(m_printing->jobs.size(), 1);
    const CapturePrinting::Job job = m_printing->jobs[0];
    QCOMPARE(job.kind, CapturePrinting::Kind::Direct);
    QCOMPARE(job.copies, 1);
    QCOMPARE(job.pages, 1);
    // The tag layout stays in the window registry after printing, so its values can be read back.
    auto* tag = m_f->program->windows().current<PageLayout>(QStringLiteral("Form11"));
    QVERIFY(tag);
    // RLLabel2 shows only for a contract delivery, as "BÉRVÁGÁS" does in the PDF text.
    QCOMPARE(tag->isValueVisible(QStringLiteral("RLLabel2")), contract);
    QCOMPARE(tag->value(QStringLiteral("RLLabel13")), labels[0]);
    QCOMPARE(tag->value(QStringLiteral("RLLabel14")), labels[1]);
    QCOMPARE(tag->value(QStringLiteral("RLLabel45")), labels[2]);
    // Untrimmed, as they stood in the window.
    QCOMPARE(tag->value(QStringLiteral("RLLabel18")), QStringLiteral(" 42 "));
    QCOMPARE(tag->value(QStringLiteral("RLLabel20")), QStringLiteral(" 1 3 5"));

    const QString text = CapturePrinting::pdfText(job.file);
    QCOMPARE(text.contains(QStringLiteral("BÉRVÁGÁS")), contract);
    const QStringList printed = {
        labels[0],
        labels[1],
        labels[2].trimmed(),
        QStringLiteral("2024. 03. 05. nap"),
        QStringLiteral("7 óra"),
        contract ? QStringLiteral("Szabó Péter") : QStringLiteral("Brno Agro s.r.o."),
        contract ? QStringLiteral("Felsőfalu") : QStringLiteral("Brno"),
        contract ? QStringLiteral("101") : QStringLiteral("11"),
        contract ? QStringLiteral("fehér hús") : QStringLiteral("fehér hús, vegyes ivar"),
        QStringLiteral("Integra Kft."),
        QStringLiteral("ÁI-2024/77"),
        QStringLiteral("42"),
        QStringLiteral("1 3 5"),
        QStringLiteral("Élőállat átvételi BÁRCA"),
    };
    // pdftotext spaces words by their position on the page, so blanks are not compared.
    const auto squeezed = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString& value : printed)
        QVERIFY2(squeezed(text).contains(squeezed(value)),
                 qPrintable(value + QStringLiteral(" missing from:\n") + text));
    // The row keeps the prefix the tag shows apart.
    QCOMPARE(storedRow()[9], contract ? labels[1] : QStringLiteral("INTRA.EU.") + labels[1]);
}

// Saves a foreign own delivery and checks that the non-modal "Form41" window shows the notice
// text. Then a domestic save and a foreign save with box 7 unticked must both leave it hidden.
void IntakeTest::tracesNoticeText()
{
    pickOwn(QStringLiteral("11"));
    QTest::keyClicks(edit(4)->edit(), QStringLiteral("cz123 "));
    fillShipment();
    control<QDateEdit>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 5));
    save();

    FormBase* mail = m_f->program->windows().current(QStringLiteral("Form41"));
    QVERIFY(mail);
    QVERIFY(mail->isVisible());
    // Because it is not modal, the save returns and the test can read the memo.
    QVERIFY(!mail->isModal());
    const QString expected = QStringLiteral("Beérkezett külföldi\n"
                                            " \n"
                                            "Beérkezés dátuma: 2024-03-05\n"
                                            " \n"
                                            "Feladás helye: CZ SAJÁT\n"
                                            " \n"
                                            "Mennyiség:  42  db\n"
                                            " \n"
                                            "INTRAKÓD: INTRA.EU.CZ123 \n"
                                            " \n"
                                            " \n"
                                            "Küldte: Tarnoval Kft. Vezérlőpult alkalmazás");
    QCOMPARE(mail->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), expected);
    mail->close();

    // A domestic delivery sends no notice; the memo stays as the closed window left it.
    pickOwn(QStringLiteral("10"));
    save();
    QVERIFY(!mail->isVisible());
    QCOMPARE(mail->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), QString());

    // Unticking the box skips the notice of a foreign delivery.
    pickOwn(QStringLiteral("12"));
    box(7)->setChecked(false);
    save();
    QVERIFY(!mail->isVisible());
    // All three saves stored a row, with or without a notice.
    QCOMPARE(m_f->db.count(QStringLiteral("beszallitasok")), 3);
}

// When the printer is missing, the row is still inserted. The form is then cleared and the list
// reloaded as after a good print, and the notice is still shown.
void IntakeTest::printFailureAfterInsert()
{
    m_printing->noPrinter = true;
    pickOwn(QStringLiteral("11"));
    QTest::keyClicks(edit(4)->edit(), QStringLiteral("cz77"));
    fillShipment();
    m_f->dialogs.expectError(
        {QStringLiteral("A beszállítás rögzítve, de a bárca nyomtatása"), Printing::noPrinterText()});
    save();

    QCOMPARE(m_f->db.count(QStringLiteral("beszallitasok")), 1);
    QVERIFY(m_printing->jobs.isEmpty());
    // Cleared as after a good print, with the list showing the stored delivery.
    QVERIFY(edit(1)->text().isEmpty());
    QVERIFY(edit(4)->text().isEmpty());
    QVERIFY(!box(2)->isChecked());
    QCOMPARE(grid(1)->queryModel()->rowCount(), 1);
    QCOMPARE(grid(1)->queryModel()->field(0, QStringLiteral("sorsz_intra")), QStringLiteral("INTRA.EU.CZ77"));
    // The delivery is stored, so the authority still gets its notice.
    FormBase* mail = m_f->program->windows().current(QStringLiteral("Form41"));
    QVERIFY(mail->isVisible());
    QVERIFY(mail->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                ->toPlainText()
                .contains(QStringLiteral("INTRAKÓD: INTRA.EU.CZ77")));
}

// With the table renamed, the insert fails. The form keeps everything, nothing is printed and no
// notice is shown. A second save after the rename is undone must succeed.
void IntakeTest::databaseErrorStopsBeforePrinting()
{
    pickOwn(QStringLiteral("11"));
    QTest::keyClicks(edit(4)->edit(), QStringLiteral("cz5"));
    fillShipment();
    const QStringList before = formState();
    m_f->db.exec(QStringLiteral("RENAME TABLE beszallitasok TO beszallitasok_away"));
    m_f->dialogs.expectError(QStringLiteral("beszallitasok"));
    save();
    // The table gets its name back right after the save, so a failing check below cannot leave it
    // missing for the next tests.
    m_f->db.exec(QStringLiteral("RENAME TABLE beszallitasok_away TO beszallitasok"));

    QVERIFY(m_printing->jobs.isEmpty());
    QVERIFY(!m_f->program->windows().current(QStringLiteral("Form41"))->isVisible());
    // Nothing lost: the user can press "Rögzít" again.
    QCOMPARE(formState(), before);
    save();
    QCOMPARE(m_f->db.count(QStringLiteral("beszallitasok")), 1);
}

void IntakeTest::pickLists()
{
    // Every list is read from the executable's folder at each opening.
    QCOMPARE(combo(1)->count(), 3);
    // Each combo starts at the first line of its file.
    QCOMPARE(combo(1)->currentText(), QStringLiteral("Integra Kft."));
    QCOMPARE(combo(2)->currentText(), QStringLiteral("ABC-123"));
    QCOMPARE(combo(3)->currentText(), QStringLiteral("XYZ-987"));
    // Plates are capitals however they are typed.
    combo(2)->lineEdit()->clear();
    QTest::keyClicks(combo(2)->lineEdit(), QStringLiteral("abc-1x"));
    // Lower-case typing in the plate combo is turned into capitals.
    QCOMPARE(combo(2)->currentText(), QStringLiteral("ABC-1X"));
    // The window is closed so that openWindow reads the changed files again.
    m_window->close();

    // A missing list is an empty one; an unreadable one is named, and the others still load.
    QFile::remove(m_f->path(QStringLiteral("b_rendszam.txt")));
    QFile::remove(m_f->path(QStringLiteral("integrator.txt")));
    // A folder with the file's name makes the list unreadable, so an error naming its path is
    // expected. b_rendszam.txt is simply missing and loads as an empty list.
    QVERIFY(QDir(m_f->dir()).mkdir(QStringLiteral("integrator.txt")));
    m_f->dialogs.expectError(PickList::path(QStringLiteral("integrator.txt")));
    openWindow();
    QCOMPARE(combo(1)->count(), 0);
    QCOMPARE(combo(2)->count(), 0);
    QCOMPARE(combo(2)->currentText(), QString());
    // The trailer list, which was left alone, still loads.
    QCOMPARE(combo(3)->currentText(), QStringLiteral("XYZ-987"));

    // The fixture folder is shared by the whole run, so the files are put back with the same
    // content initTestCase wrote.
    QVERIFY(QDir(m_f->dir()).rmdir(QStringLiteral("integrator.txt")));
    writeFile(m_f->path(QStringLiteral("integrator.txt")), "Integra Kft.\r\n-\r\nPig-Hun Zrt.\r\n");
    writeFile(m_f->path(QStringLiteral("b_rendszam.txt")), "ABC-123\nKLM-456\n");
}

VZ_TEST_MAIN(IntakeTest)
#include "tst_intake.moc"
