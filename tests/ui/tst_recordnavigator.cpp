/*
 * Tests RecordNavigator, the bar of record buttons, against fake rows and against a DataGrid over
 * a test database. FakeRows stands in for Nav::Rows: the test sets its state, and it records each
 * call in order. enabled() renders the six buttons as a string of letters, which lets the enabling
 * rules be checked as a data table. The delete tests check that the user is asked first, and that
 * a row already deleted elsewhere is reported without a rowDeleted signal. gridRowsByKey checks
 * that the grid deletes by its hidden id column and that Post follows an editor the window
 * supplies.
 */
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"
#include "core/AppError.h"
#include "core/ListQuery.h"
#include "ui/DataGrid.h"
#include "ui/RecordNavigator.h"

#include <QToolButton>

namespace {
using Nav = RecordNavigator;
const Nav::Buttons All = Nav::Insert | Nav::Delete | Nav::Edit | Nav::Post | Nav::Cancel | Nav::Refresh;

// Rows whose state the test sets and whose calls it records.
struct FakeRows : Nav::Rows {
    bool open = true;
    bool current = true;
    bool deletable = true;
    bool editable = true;
    bool modified = false;
    bool alreadyGone = false;
    QString refusal; // post refuses with this text while set
    QStringList calls;

    bool isOpen() const override { return open; }
    bool hasCurrentRow() const override { return current; }
    bool canDelete() const override { return deletable; }
    bool canEdit() const override { return editable; }
    bool isModified() const override { return modified; }
    void insertRow() override { calls << QStringLiteral("insert"); }
    void editCurrent() override
    {
        calls << QStringLiteral("edit");
        modified = true;
    }
    bool deleteCurrent() override
    {
        calls << QStringLiteral("delete");
        // A false return is the "already gone" case, which the navigator reports with goneText.
        return !alreadyGone;
    }
    void post() override
    {
        calls << QStringLiteral("post");
        if (!refusal.isEmpty())
            throw AppError(refusal);
        modified = false;
    }
    void cancel() override
    {
        calls << QStringLiteral("cancel");
        modified = false;
    }
    void refresh() override { calls << QStringLiteral("refresh"); }
};

// The enabled buttons as letters in the navigator's order, "-" for a disabled one.
QString enabled(const Nav& nav)
{
    QString shown;
    // The order I, D, E, P, C, R matches the expected strings, for example "IDEPCR".
    const QList<QPair<Nav::Button, QChar>> letters = {{Nav::Insert, u'I'}, {Nav::Delete, u'D'},
                                                      {Nav::Edit, u'E'},   {Nav::Post, u'P'},
                                                      {Nav::Cancel, u'C'}, {Nav::Refresh, u'R'}};
    for (const auto& [which, letter] : letters)
        shown += nav.button(which)->isEnabled() ? letter : u'-';
    return shown;
}
} // namespace

class RecordNavigatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Dialogs are cleared in init, so each test starts with no recorded questions, answers or
    // errors.
    void cleanup() { m_dialogs.checkExpectedErrors(); }
    void enabling_data();
    void enabling();
    void deleteAsksFirstAndReportsAGoneRow();
    void postAndCancelOfAnEditedRow();
    void gridRowsByKey();

private:
    RecordingDialogs m_dialogs;
};

void RecordNavigatorTest::init()
{
    m_dialogs.clear();
}

void RecordNavigatorTest::enabling_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("actionsOffered"); // the rows can delete and edit
    QTest::addColumn<QString>("expected");
    // A list that has not been read disables every button, Insert and Refresh included.
    QTest::newRow("list not read") << false << false << false << true << QStringLiteral("------");
    QTest::newRow("empty list") << true << false << false << true << QStringLiteral("I----R");
    QTest::newRow("on a row") << true << true << false << true << QStringLiteral("IDE--R");
    QTest::newRow("read-only rows") << true << true << false << false << QStringLiteral("I----R");
    QTest::newRow("edited row") << true << true << true << true << QStringLiteral("IDEPCR");
    // An edit pending on a vanished row still allows Post and Cancel, but not Delete and Edit.
    QTest::newRow("edited, no row left") << true << false << true << true << QStringLiteral("I--PCR");
}

void RecordNavigatorTest::enabling()
{
    QFETCH(bool, open);
    QFETCH(bool, current);
    QFETCH(bool, modified);
    QFETCH(bool, actionsOffered);
    FakeRows rows;
    rows.open = open;
    rows.current = current;
    rows.modified = modified;
    rows.deletable = rows.editable = actionsOffered;
    QWidget window;
    // The enabling is checked right after construction, so the navigator must set it when it is
    // built.
    Nav nav(QStringLiteral("DBNavigator1"), All, rows, m_dialogs, &window);
    QTEST(enabled(nav), "expected");
}

void RecordNavigatorTest::deleteAsksFirstAndReportsAGoneRow()
{
    FakeRows rows;
    QWidget window;
    Nav nav(QStringLiteral("DBNavigator1"), Nav::Delete | Nav::Refresh, rows, m_dialogs, &window);
    QVERIFY(!nav.button(Nav::Insert) && !nav.button(Nav::Post));
    // Buttons are named with the prefix "nb".
    QCOMPARE(nav.button(Nav::Delete)->objectName(), QStringLiteral("nbDelete"));
    int deleted = 0;
    connect(&nav, &Nav::rowDeleted, &nav, [&deleted] { ++deleted; });

    // No answer is queued, so the question gets No and the rows are not touched.
    nav.button(Nav::Delete)->click(); // answered No
    QCOMPARE(m_dialogs.questions, QStringList{Nav::confirmText()});
    QVERIFY(rows.calls.isEmpty());

    m_dialogs.answers.enqueue(true);
    nav.button(Nav::Delete)->click();
    QCOMPARE(rows.calls, QStringList{QStringLiteral("delete")});
    QCOMPARE(deleted, 1);
    QVERIFY(m_dialogs.messages.isEmpty());

    // Another workstation deleted it first: said so, and no deletion is announced.
    rows.alreadyGone = true;
    m_dialogs.answers.enqueue(true);
    nav.button(Nav::Delete)->click();
    // The row was reported as gone, and the deleted count stays at 1.
    QCOMPARE(m_dialogs.messages, QStringList{Nav::goneText()});
    QCOMPARE(deleted, 1);
}

void RecordNavigatorTest::postAndCancelOfAnEditedRow()
{
    FakeRows rows;
    QWidget window;
    Nav nav(QStringLiteral("DBNavigator1"), All, rows, m_dialogs, &window);
    nav.button(Nav::Edit)->click();
    QCOMPARE(enabled(nav), QStringLiteral("IDEPCR"));

    // A refused row stays edited and can be posted again once put right.
    rows.refusal = QStringLiteral("Hibás dátum");
    // The error is expected before the click, because the post throws during it.
    m_dialogs.expectExactError(QStringLiteral("Hibás dátum"));
    nav.button(Nav::Post)->click();
    QVERIFY(m_dialogs.expectedErrorsCame());
    QCOMPARE(enabled(nav), QStringLiteral("IDEPCR"));
    rows.refusal.clear();
    nav.button(Nav::Post)->click();
    // The successful post clears modified, so Post and Cancel turn off again.
    QCOMPARE(enabled(nav), QStringLiteral("IDE--R"));

    nav.button(Nav::Edit)->click();
    nav.button(Nav::Cancel)->click();
    QCOMPARE(enabled(nav), QStringLiteral("IDE--R"));
    QCOMPARE(rows.calls, (QStringList{QStringLiteral("edit"), QStringLiteral("post"), QStringLiteral("post"),
                                      QStringLiteral("edit"), QStringLiteral("cancel")}));
}

// Over a read-only grid: delete and edit only once the window supplies them, delete by the
// hidden key, and post follows the window's edited row.
void RecordNavigatorTest::gridRowsByKey()
{
    // Two rows share the name "Azonos", so only a delete by id can hit just one of them.
    TestDb testDb;
    testDb.execScript(QStringLiteral(
        "CREATE TABLE nav_rows (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, nev VARCHAR(20) NOT NULL);\n"
        "INSERT INTO nav_rows (nev) VALUES ('Azonos'), ('Azonos'), ('Más');\n"));
    Database db(QStringLiteral("record_navigator"));
    db.open(testDb.settings());
    QWidget window;
    DataGrid grid(QStringLiteral("DBGrid1"), m_dialogs, &window);
    Nav nav(QStringLiteral("DBNavigator1"), Nav::Delete | Nav::Edit | Nav::Post | Nav::Refresh, &grid,
            m_dialogs, &window);
    // Sorting by nev and then id puts the two "Azonos" rows first; the id column is hidden but
    // still readable through currentField.
    grid.setQuery(db.handle(), ListQuery::paged(QStringLiteral("SELECT id, nev FROM nav_rows"), {},
                                                QStringLiteral("nev ASC, id ASC"))
                                   .hidingColumns({QStringLiteral("id")}));
    // Row 1 is the second "Azonos". Delete and Edit stay off until the window supplies an editor
    // and a delete statement.
    grid.selectRow(1);
    QVERIFY(!nav.button(Nav::Delete)->isEnabled());
    QVERIFY(!nav.button(Nav::Edit)->isEnabled());

    QString edited;
    // The first callback keeps the current id and the second clears it; Post is enabled while the
    // last callback finds an id kept, so the Post click that clears it turns Post off.
    nav.setEditor({[&] { edited = grid.currentField(QStringLiteral("id")); },
                   [&] { edited.clear(); },
                   {},
                   [&] { return !edited.isEmpty(); }});
    QVERIFY(nav.button(Nav::Edit)->isEnabled());
    QVERIFY(!nav.button(Nav::Post)->isEnabled());
    nav.button(Nav::Edit)->click();
    QVERIFY(nav.button(Nav::Post)->isEnabled());
    nav.button(Nav::Post)->click();
    QVERIFY(!nav.button(Nav::Post)->isEnabled());

    // :pid is bound to the current row's hidden id.
    nav.setDeleteStatement(QStringLiteral("DELETE FROM nav_rows WHERE id = :pid"));
    const QString second = grid.currentField(QStringLiteral("id"));
    m_dialogs.answers.enqueue(true);
    nav.button(Nav::Delete)->click();
    // One "Azonos" remains, so only one of the two equal names was deleted.
    QCOMPARE(testDb.scalar(QStringLiteral("SELECT GROUP_CONCAT(nev ORDER BY id) FROM nav_rows")),
             QStringLiteral("Azonos,Más"));
    QCOMPARE(testDb.scalar(QStringLiteral("SELECT COUNT(*) FROM nav_rows WHERE id = :p"),
                           {{QStringLiteral("p"), second}}),
             QStringLiteral("0"));
    // The list is read again and the cursor stays on the same place.
    QCOMPARE(grid.queryModel()->rowCount(), 2);
    // The cursor stays on row 1, which is now "Más".
    QCOMPARE(grid.currentRow(), 1);
}

VZ_TEST_MAIN(RecordNavigatorTest)
#include "tst_recordnavigator.moc"
