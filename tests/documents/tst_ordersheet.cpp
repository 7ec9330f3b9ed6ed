/*
 * Qt Test cases that drive the order sheet (Form39) and the shop registry (Form40) through their
 * widgets. Each test checks edit texts, combo items and rows of the bolt table. initTestCase
 * builds one DocumentsFixture that every test shares. init resets the bolt table to two known
 * shops and clears the recorded dialogs. Tests open the sheet with openSheet and reach controls by
 * object name through edit, box and offered. cleanup closes what the fixture opened and runs
 * checkExpectedErrors. Dialog expectations must be armed with expectError, or queued in answers,
 * before the action that raises them.
 */
#include "DocumentsFixture.h"
#include "Modal.h"
#include "TestApp.h"
#include "documents/OrderSheetWindow.h"
#include "ui/Opener.h"
#include "ui/RecordTable.h"
#include "documents/ShopRegistryWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

// The order sheet (Form39) and the shop registry (Form40).
class OrderSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensFreshFromTheHiddenButton();
    void cutWeights_data();
    void cutWeights();
    void liverWeightByUnit_data();
    void liverWeightByUnit();
    void notANumberKeepsTheWeight();
    void combExtras();
    void orderButtons();
    void registryAddsShopsTheSheetOffers();
    void registryEditsAndDeletesOneRow();

private:
    // Creates the Form39 window through the fixture and passes it to opened before returning it.
    // Tests use this instead of constructing the sheet themselves.
    OrderSheetWindow* openSheet()
    {
        auto* w = m_f->created<OrderSheetWindow>(QStringLiteral("Form39"));
        m_f->opened(w);
        return w;
    }
    // Controls follow a numbered naming scheme, so edit(w, 28) finds "Edit28" and box(w, 3) finds
    // "CheckBox3".
    static QLineEdit* edit(QWidget* w, int n) { return findControl<QLineEdit>(w, QStringLiteral("Edit%1").arg(n)); }
    static QCheckBox* box(QWidget* w, int n) { return findControl<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(n)); }
    // Reads the shop names straight from the database, not from a window, so tests can compare
    // what was stored with what a window shows. The ORDER BY relies on the database collation, and
    // the expected lists place "Ábel" before "Bárány".
    QStringList shops()
    {
        QStringList names;
        SqlQuery q(m_f->db.handle());
        q.exec(QStringLiteral("SELECT boltnev FROM bolt ORDER BY boltnev"));
        while (q.next())
            names << q.value(QStringLiteral("boltnev"));
        return names;
    }
    // Collects the entries of the sheet's shop lookup combo in their display order.
    static QStringList offered(OrderSheetWindow* w)
    {
        auto* combo = findControl<QComboBox>(w, QStringLiteral("DBLookupComboBox1"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    std::unique_ptr<DocumentsFixture> m_f;
};

void OrderSheetTest::initTestCase()
{
    m_f = std::make_unique<DocumentsFixture>();
}

void OrderSheetTest::init()
{
    // The two shops are inserted out of alphabetical order. Any sorted list a test sees therefore
    // comes from the reader's ordering, not from insertion order.
    m_f->db.exec(QStringLiteral("DELETE FROM bolt"));
    m_f->db.exec(QStringLiteral("INSERT INTO bolt (boltnev) VALUES ('Kovács Húsbolt'), ('Ábel Hentes')"));
    // Without this, messages and queued answers from the previous test would leak into this one.
    m_f->dialogs.clear();
}

void OrderSheetTest::cleanup()
{
    m_f->closeOpened();
    m_f->dialogs.checkExpectedErrors();
}

void OrderSheetTest::opensFreshFromTheHiddenButton()
{
    // The main window is put into its logged-in state before the hidden button is inspected.
    m_f->main().setLoggedIn(QStringLiteral("teszt"));
    auto* button = findControl<QPushButton>(&m_f->main(), QStringLiteral("BitBtn1"));
    QVERIFY(!button->isVisibleTo(&m_f->main()));
    // No level presses it; its opener is tried as the button would run it.
    QVERIFY(!button->isEnabled());
    bool checked = false;
    // The callback must be registered before showTitledForm, which blocks while the modal form
    // runs. The callback inspects the form and rejects it to end that loop. checked proves the
    // callback actually ran.
    onNextModal([&](QWidget* w) {
        checked = true;
        QCOMPARE(w->objectName(), QStringLiteral("Form39"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Rendelések"));
        // A fresh sheet is dated tomorrow, not today.
        QCOMPARE(findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate().addDays(1));
        // Every quantity and weight starts at 0; the extras fields are empty.
        QList<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 12, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26};
        for (int n = 28; n <= 61; ++n)
            numbers << n;
        for (int n : numbers)
            QCOMPARE(edit(w, n)->text(), QStringLiteral("0"));
        for (int n : {9, 10, 15, 18, 21, 24, 27})
            QVERIFY(edit(w, n)->text().isEmpty());
        // Seventeen unit combos; only ComboBox7 starts on "kg", all the others on "db".
        for (int n = 1; n <= 17; ++n)
            QCOMPARE(findControl<QComboBox>(w, QStringLiteral("ComboBox%1").arg(n))->currentText(),
                     n == 7 ? QStringLiteral("kg") : QStringLiteral("db"));
        QCOMPARE(offered(static_cast<OrderSheetWindow*>(w)), (QStringList{"Ábel Hentes", "Kovács Húsbolt"}));
        // No shop is preselected even though the list holds two.
        QCOMPARE(findControl<QComboBox>(w, QStringLiteral("DBLookupComboBox1"))->currentText(), QString());
        QVERIFY(!findControl<QPushButton>(w, QStringLiteral("BitBtn3"))->isVisibleTo(w));
        // Rejecting closes the modal form, so showTitledForm returns and checked can be verified.
        static_cast<FormBase*>(w)->reject();
    });
    // Uses the same open spec the hidden button would use, since the button cannot be clicked
    // while it is disabled.
    showTitledForm(m_f->program->context(), MainWindow::hiddenButtonOpenSpec(QStringLiteral("BitBtn1")));
    QVERIFY(checked);
}

void OrderSheetTest::cutWeights_data()
{
    // Each row pairs a quantity edit with the weight edit it drives. The data implies 30 per piece
    // for Edit1 and Edit5 and 40 for Edit3, e.g. 3 × 40 = 120 for Edit3.
    QTest::addColumn<int>("quantityEdit");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("weightEdit");
    QTest::addColumn<QString>("weight");
    QTest::newRow("fél 3") << 1 << "3" << 2 << "90";
    QTest::newRow("bőrös 3") << 3 << "3" << 4 << "120";
    QTest::newRow("kisbőrös 0") << 5 << "0" << 6 << "0";
    QTest::newRow("kisbőrös 7") << 5 << "7" << 6 << "210";
    // A negative quantity is not rejected; the weight keeps its sign, so −2 × 30 gives −60.
    QTest::newRow("negative fél") << 1 << "-2" << 2 << "-60";
}

void OrderSheetTest::cutWeights()
{
    QFETCH(int, quantityEdit);
    QFETCH(QString, quantity);
    QFETCH(int, weightEdit);
    QFETCH(QString, weight);
    OrderSheetWindow* w = openSheet();
    // Setting "5" first makes the next setText a real change even when the row's quantity is "0".
    // The weight is then recomputed from 150 down to 0, rather than left untouched.
    edit(w, quantityEdit)->setText(QStringLiteral("5"));
    edit(w, quantityEdit)->setText(quantity);
    QCOMPARE(edit(w, weightEdit)->text(), weight);
    // Emptied: the quantity is 0 again and so is the weight.
    edit(w, quantityEdit)->clear();
    QCOMPARE(edit(w, quantityEdit)->text(), QStringLiteral("0"));
    QCOMPARE(edit(w, weightEdit)->text(), QStringLiteral("0"));
}

void OrderSheetTest::liverWeightByUnit_data()
{
    // Edit28 holds the quantity and Edit29 the weight, with ComboBox1 as the unit. For 5: "db"
    // gives 10, "kg" gives 5 (one to one), "r." gives 75 and "l." gives 100.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("weight");
    QTest::newRow("db") << "db" << "10";
    QTest::newRow("kg") << "kg" << "5";
    QTest::newRow("r.") << "r." << "75";
    QTest::newRow("l.") << "l." << "100";
}

void OrderSheetTest::liverWeightByUnit()
{
    QFETCH(QString, unit);
    QFETCH(QString, weight);
    OrderSheetWindow* w = openSheet();
    auto* units = findControl<QComboBox>(w, QStringLiteral("ComboBox1"));
    // Another unit is selected first so that the final setCurrentText is a real change and
    // triggers a recompute. The row for "db" starts from "kg", all others start from "db".
    units->setCurrentText(unit == QLatin1String("db") ? QStringLiteral("kg") : QStringLiteral("db"));
    edit(w, 28)->setText(QStringLiteral("5"));
    // Changing only the unit recomputes.
    units->setCurrentText(unit);
    QCOMPARE(edit(w, 29)->text(), weight);
    edit(w, 28)->clear();
    QCOMPARE(edit(w, 28)->text(), QStringLiteral("0"));
    QCOMPARE(edit(w, 29)->text(), QStringLiteral("0"));
}

void OrderSheetTest::notANumberKeepsTheWeight()
{
    OrderSheetWindow* w = openSheet();
    // 2 × 40 gives a weight of 80, which the rejected input below must leave unchanged.
    edit(w, 3)->setText(QStringLiteral("2"));
    // The error is armed before the faulty input, because the dialog appears during setText. A
    // decimal quantity is refused like any non-number.
    m_f->dialogs.expectError();
    edit(w, 3)->setText(QStringLiteral("2.5"));
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QCOMPARE(edit(w, 4)->text(), QStringLiteral("80"));
    m_f->dialogs.expectError();
    // The liver line refuses a word as well, and its weight stays at the initial 0.
    edit(w, 28)->setText(QStringLiteral("öt"));
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QCOMPARE(edit(w, 29)->text(), QStringLiteral("0"));
}

void OrderSheetTest::combExtras()
{
    OrderSheetWindow* w = openSheet();
    QCheckBox* fej = box(w, 2);
    QCheckBox* kabat = box(w, 1);
    QCheckBox* nyesi = box(w, 3);
    QCOMPARE(fej->text(), QStringLiteral("+fej"));
    QCOMPARE(kabat->text(), QStringLiteral("+kabát"));
    QCOMPARE(nyesi->text(), QStringLiteral("+nyesi"));
    // Extras are appended in click order, so checking fej then kabát yields "+fej+kabát" in Edit9.
    fej->click();
    kabat->click();
    QCOMPARE(edit(w, 9)->text(), QStringLiteral("+fej+kabát"));
    // Unchecking removes only that box's text and keeps the rest.
    fej->click();
    QCOMPARE(edit(w, 9)->text(), QStringLiteral("+kabát"));
    // Typed by hand in capitals, removed all the same; every occurrence goes.
    edit(w, 9)->setText(QStringLiteral("+FEJ+kabát+fej"));
    // fej is unchecked at this point. The first click checks it, and only the second click, which
    // unchecks it, performs the removal asserted below.
    fej->click();
    fej->click();
    QCOMPARE(edit(w, 9)->text(), QStringLiteral("+kabát"));
    // The other lines' boxes leave their fields alone.
    box(w, 6)->click();
    QVERIFY(edit(w, 10)->text().isEmpty());
    QCOMPARE(edit(w, 9)->text(), QStringLiteral("+kabát"));
}

void OrderSheetTest::orderButtons()
{
    OrderSheetWindow* w = openSheet();
    // The window must be shown, because isVisible reports actual visibility, which an unshown
    // window never has.
    w->show();
    auto* save = findControl<QPushButton>(w, QStringLiteral("BitBtn2"));
    auto* modify = findControl<QPushButton>(w, QStringLiteral("BitBtn3"));
    QVERIFY(save->isEnabled() && !modify->isVisible());
    // A click on a row of the order grid switches the sheet into modify mode: save is disabled and
    // the modify button appears. Clicking modify switches it back.
    Q_EMIT findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->cellClicked(0);
    QVERIFY(!save->isEnabled() && modify->isVisible());
    modify->click();
    QVERIFY(save->isEnabled() && !modify->isVisible());
}

void OrderSheetTest::registryAddsShopsTheSheetOffers()
{
    OrderSheetWindow* w = openSheet();
    // Edit text is typed into the lookup so the test can show that reloading the list after a save
    // keeps it.
    findControl<QComboBox>(w, QStringLiteral("DBLookupComboBox1"))->setEditText(QStringLiteral("Kov"));
    bool done = false;
    onNextModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("Form40"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Bolt rögzítés:"));
        auto* name = findControl<LabeledEdit>(dialog, QStringLiteral("LabeledEdit1"));
        auto* save = findControl<QPushButton>(dialog, QStringLiteral("BitBtn1"));
        // The registry name field accepts at most 255 characters.
        QCOMPARE(name->edit()->maxLength(), 255);
        // Surrounding spaces are kept in the confirmation message but trimmed in storage, as the
        // following shops() comparison shows.
        name->setText(QStringLiteral(" Bárány Bolt "));
        save->click();
        QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("\" Bárány Bolt \" Bolt felvételre került.")});
        // The name field is emptied after a successful save, ready for the next entry.
        QVERIFY(name->text().isEmpty());
        QCOMPARE(shops(), (QStringList{"Ábel Hentes", "Bárány Bolt", "Kovács Húsbolt"}));
        // Offered at once, in alphabetical order; what the user typed stays.
        QCOMPARE(offered(w), (QStringList{"Ábel Hentes", "Bárány Bolt", "Kovács Húsbolt"}));
        QCOMPARE(findControl<QComboBox>(w, QStringLiteral("DBLookupComboBox1"))->currentText(), QStringLiteral("Kov"));
        // The dialog's own list reloads too, now showing three shops.
        QCOMPARE(dialog->findChild<RecordTable*>()->rowCount(), 3);

        // The dialog stays for the next one; an empty name is refused.
        name->setText(QStringLiteral("   "));
        m_f->dialogs.expectError();
        save->click();
        QVERIFY(m_f->dialogs.expectedErrorsCame());
        QCOMPARE(shops().size(), 3);
        done = true;
        // Rejecting ends the modal run so the click on the sheet's BitBtn1 returns.
        static_cast<FormBase*>(dialog)->reject();
    });
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QVERIFY(done);
}

void OrderSheetTest::registryEditsAndDeletesOneRow()
{
    // A duplicate name makes two rows indistinguishable by text. Renaming or deleting one must
    // therefore act on that single row, not on every row with the name.
    m_f->db.exec(QStringLiteral("INSERT INTO bolt (boltnev) VALUES ('Ábel Hentes')"));
    // The sheet is opened first so the test can check that registry edits reach its lookup list
    // while both windows are open.
    OrderSheetWindow* sheet = openSheet();
    auto* w = m_f->created<ShopRegistryWindow>(QStringLiteral("Form40"));
    m_f->opened(w);
    auto* rows = w->findChild<RecordTable*>();
    QCOMPARE(rows->grid()->objectName(), QStringLiteral("DBGrid1"));
    // The registry offers no insert or post through its navigator; adding goes through the name
    // field instead.
    QVERIFY(!rows->navigator()->button(RecordNavigator::Insert) &&
            !rows->navigator()->button(RecordNavigator::Post));
    QCOMPARE(rows->rowCount(), 3);
    // Only the name column is shown.
    QCOMPARE(rows->grid()->columnCount(), 1);

    // One of the two identical rows is renamed, then the other is deleted.
    rows->grid()->setCurrentCell(1, 0);
    // The new text is stored once the current cell moves to another row, which the next
    // setCurrentCell does.
    rows->grid()->item(1, 0)->setText(QStringLiteral("Ábel Hentes 2"));
    rows->grid()->setCurrentCell(2, 0);
    QCOMPARE(shops(), (QStringList{"Ábel Hentes", "Ábel Hentes 2", "Kovács Húsbolt"}));
    QCOMPARE(offered(sheet), (QStringList{"Ábel Hentes", "Ábel Hentes 2", "Kovács Húsbolt"}));
    rows->grid()->setCurrentCell(0, 0);
    // The confirmation answer must be queued before Delete is clicked, because the question is
    // asked during the click.
    m_f->dialogs.answers.enqueue(true);
    rows->navigator()->button(RecordNavigator::Delete)->click();
    // Row 0 is the remaining "Ábel Hentes", so it is deleted while "Ábel Hentes 2" survives.
    QCOMPARE(shops(), (QStringList{"Ábel Hentes 2", "Kovács Húsbolt"}));
    QCOMPARE(offered(sheet), (QStringList{"Ábel Hentes 2", "Kovács Húsbolt"}));
}

VZ_TEST_MAIN(OrderSheetTest)
#include "tst_ordersheet.moc"
