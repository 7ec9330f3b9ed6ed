/*
 * Qt Test suite for the supplier window ("Form20"), which stores suppliers in the own table
 * sajatvagas and the contract table bervagas, either one at a time from its edit fields or in bulk
 * from a semicolon-separated file. initTestCase starts a program through ProgramFixture and logs
 * in a level "0" user once. Before each test, init empties both tables, clears the recorded
 * dialogs, resets both radio groups to their first item, and shows and activates the window;
 * cleanup closes it and checks that every expected error dialog came. An import writes a file with
 * writeImport, queues it as the answer of the open-file dialog, presses "Megnyit" to fill the
 * preview and "Feltölt" to store it, and rows reads a table back sorted for comparison.
 */
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/SupplierWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
using Rows = QList<QStringList>;

// Prepended to import content; the splitting and storing tests expect these three leading bytes to
// be dropped before the first field.
const QByteArray Bom = "\xEF\xBB\xBF";
} // namespace

// otherLevelsAreRefused replaces the program with a level "1" login, and Qt Test runs the slots in
// the order declared here, so any test declared after it would run under that login.
class SuppliersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void namesAndDesign();
    void splitRule_data();
    void splitRule();
    void singleInsertTrimmed_data();
    void singleInsertTrimmed();
    void importStoresLinesAsTheyAre_data();
    void importStoresLinesAsTheyAre();
    void importRefusesFileWithBadLines_data();
    void importRefusesFileWithBadLines();
    void importIsAllOrNothingOnServerError();
    void cancelledOrUnreadableFile();
    void deleteEmptiesChosenTable_data();
    void deleteEmptiesChosenTable();
    void enterPressesNoButton();
    void otherLevelsAreRefused();

private:
    // Starts the program and logs in a user of the level.
    void startAs(const QString& level);
    // Finds a control by object name under the window, so the tests follow the names the window
    // gives its widgets.
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    // Edits 1 to 3 fill the contract table and edits 4 to 6 the own table, as singleInsertTrimmed
    // uses them.
    LabeledEdit* edit(int n) const { return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(n)); }
    QPushButton* button(int n) const { return control<QPushButton>(QStringLiteral("Button%1").arg(n)); }
    // Item 0 stands for the own table and item 1 for the contract table in both groups, as
    // importFile and deleteEmptiesChosenTable use them.
    QRadioButton* item(const QString& group, int index) const
    {
        return control<QGroupBox>(group)->findChildren<QRadioButton*>().value(index);
    }
    QTreeWidget* preview() const { return control<QTreeWidget>(QStringLiteral("ListView1")); }
    // The window becomes active again, as when a message box over it closes.
    void activate() const;
    QString writeImport(const QByteArray& content);
    // Opens the file through "Megnyit" and uploads it into the chosen table.
    void importFile(const QByteArray& content, bool own);
    Rows rows(const QString& table);

    std::unique_ptr<ProgramFixture> m_f;
    // Guarded pointer, so it turns null if the window is deleted along with its fixture.
    QPointer<SupplierWindow> m_window;
    // writeImport numbers each file by this count, so no two calls in one run share a path.
    int m_files = 0;
};

void SuppliersTest::startAs(const QString& level)
{
    // The old fixture is destroyed before the new one is built, so two programs never exist at
    // once.
    m_f.reset();
    m_f = std::make_unique<ProgramFixture>();
    m_f->addUser(QStringLiteral("kezelo"), QStringLiteral("titok"), level);
    // Puts a 30 by 40 PNG at the user's path under /Dashboard in the fixture's http files.
    m_f->http.setFile(QStringLiteral("/Dashboard/kezelo.jpg"), testPng(30, 40));
    m_f->start();
    m_f->logIn(QStringLiteral("kezelo"), QStringLiteral("titok"));
    QVERIFY(m_f->main().isLoggedIn());
    // The tests drive the Form20 instance that the registry holds as current after the login,
    // rather than creating one.
    m_window = m_f->program->windows().current<SupplierWindow>(QStringLiteral("Form20"));
    QVERIFY(m_window);
}

void SuppliersTest::initTestCase()
{
    // Level "0" is the level for which namesAndDesign expects Panel1 to be shown.
    startAs(QStringLiteral("0"));
}

void SuppliersTest::init()
{
    // Every test compares whole tables, so rows left by the slot before would show up in them.
    m_f->db.exec(QStringLiteral("DELETE FROM sajatvagas"));
    m_f->db.exec(QStringLiteral("DELETE FROM bervagas"));
    m_f->dialogs.clear();
    // Item 0 selects sajatvagas in both groups, so a test that does not choose uploads to and
    // deletes from the own table.
    item(QStringLiteral("RadioGroup1"), 0)->setChecked(true);
    item(QStringLiteral("RadioGroup2"), 0)->setChecked(true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The window gets an activation after it is shown, as a real window does, so each test starts
    // from the state that activation leaves.
    activate();
}

void SuppliersTest::cleanup()
{
    m_window->close();
    // Fails the test if an error set up with expectError did not appear.
    m_f->dialogs.checkExpectedErrors();
}

// Sent synchronously, so the window has handled it by the time this returns; the tests use it to
// see what activation does to the preview, edit 7 and the grids.
void SuppliersTest::activate() const
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_window, &event);
}

QString SuppliersTest::writeImport(const QByteArray& content)
{
    // The file names run import-1.csv, import-2.csv and so on, so a test never reads a file
    // written earlier. qFatal ends the whole run because a helper that returns a path cannot
    // report failure through QVERIFY.
    const QString path = m_f->path(QStringLiteral("import-%1.csv").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void SuppliersTest::importFile(const QByteArray& content, bool own)
{
    // The path becomes the next answer of the recorded open-file dialog, which the "Megnyit" click
    // then takes.
    m_f->dialogs.openFiles.enqueue(writeImport(content));
    button(3)->click();
    // The table is chosen between opening and uploading: own picks item 0 (sajatvagas), otherwise
    // item 1 (bervagas).
    item(QStringLiteral("RadioGroup1"), own ? 0 : 1)->setChecked(true);
    button(4)->click();
}

Rows SuppliersTest::rows(const QString& table)
{
    // Reads straight from the database rather than through the window's grids, so it checks what
    // was actually stored.
    SqlQuery q(m_f->db.handle());
    q.exec(
        QStringLiteral("SELECT kod, beszallito, helyseg, megye FROM %1 ORDER BY kod, beszallito").arg(table));
    Rows out;
    while (q.next())
        out << QStringList{q.value(QStringLiteral("kod")), q.value(QStringLiteral("beszallito")),
                           q.value(QStringLiteral("helyseg")), q.value(QStringLiteral("megye"))};
    return out;
}

void SuppliersTest::namesAndDesign()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Form20"));
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    const QStringList captions = {QStringLiteral("Kód:"), QStringLiteral("Tenyésztő"),
                                  QStringLiteral("Cím:")};
    // Captions repeat every three edits: for n = 4, (4 - 1) % 3 = 0 gives "Kód:" again, the same
    // captions over both tables' rows.
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(edit(n)->caption(), captions[(n - 1) % 3]);
    QCOMPARE(edit(7)->caption(), QStringLiteral("CSV file megnyitása:"));
    const QStringList buttons = {QStringLiteral("Rögít"), QStringLiteral("Rögít"), QStringLiteral("Megnyit"),
                                 QStringLiteral("Feltölt"), QStringLiteral("Töröl")};
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(button(n)->text(), buttons[n - 1]);
    // Both county boxes hold the same 25 fixed entries and are not editable, so a county can only
    // be picked from the list.
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        auto* combo = control<QComboBox>(QLatin1String(name));
        QCOMPARE(combo->count(), 25);
        QCOMPARE(combo->itemText(0), QStringLiteral("Bács-Kiskun"));
        QCOMPARE(combo->itemText(19), QStringLiteral("Zala"));
        QCOMPARE(combo->itemText(24), QStringLiteral("RO"));
        QVERIFY(!combo->isEditable());
    }
    // Grid 1 lists bervagas and grid 2 lists sajatvagas, each ordered by code.
    QCOMPARE(control<DataGrid>(QStringLiteral("DBGrid1"))->queryModel()->sql(),
             QStringLiteral("Select * from bervagas ORDER BY kod ASC"));
    QCOMPARE(control<DataGrid>(QStringLiteral("DBGrid2"))->queryModel()->sql(),
             QStringLiteral("Select * from sajatvagas ORDER BY kod ASC"));
    // Shown by the level "0" login.
    QVERIFY(control<QWidget>(QStringLiteral("Panel1"))->isVisible());
    QCOMPARE(item(QStringLiteral("RadioGroup1"), 1)->text(), QStringLiteral("Bérvágásra"));
    QCOMPARE(item(QStringLiteral("RadioGroup2"), 1)->text(), QStringLiteral("Bérvágás"));
    // The preview header has four columns, even though a line may carry more fields.
    QTreeWidgetItem* header = preview()->headerItem();
    QCOMPARE((QStringList{header->text(0), header->text(1), header->text(2), header->text(3)}),
             (QStringList{QStringLiteral("Kód:"), QStringLiteral("Tenyésztő:"), QStringLiteral("Helység:"),
                          QStringLiteral("Megye:")}));
}

// Lines end at LF or CR LF. A last line without a break still counts, a single final break adds no
// line, and the leading byte order mark is dropped.
void SuppliersTest::splitRule_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Rows>("fields");
    QTest::newRow("plain") << QByteArray("12;Minta Farm;Kisfalu;Pest\n")
                           << Rows{{"12", "Minta Farm", "Kisfalu", "Pest"}};
    QTest::newRow("crlf, no final break")
        << QByteArray("1;a;b;c\r\n2;d;e;f") << Rows{{"1", "a", "b", "c"}, {"2", "d", "e", "f"}};
    QTest::newRow("bom") << Bom + "7;x;y;z\r\n" << Rows{{"7", "x", "y", "z"}};
    // A line without a semicolon gives an empty first field before its text, and an empty line
    // gives two empty fields.
    QTest::newRow("no separator") << QByteArray("Minta Farm\n") << Rows{{"", "Minta Farm"}};
    QTest::newRow("empty line") << QByteArray("1;a;b;c\n\n2;d;e;f\n")
                                << Rows{{"1", "a", "b", "c"}, {"", ""}, {"2", "d", "e", "f"}};
    QTest::newRow("ends in separator") << QByteArray("1;a;b;\n") << Rows{{"1", "a", "b", ""}};
    QTest::newRow("extra columns") << QByteArray("1;a;b;c;d\n") << Rows{{"1", "a", "b", "c", "d"}};
    // Fields keep their blanks and quotes; nothing is trimmed or unquoted.
    QTest::newRow("quotes and blanks")
        << QByteArray(" 5 ;\"Kis\" Farm; x ;Pest\n") << Rows{{" 5 ", "\"Kis\" Farm", " x ", "Pest"}};
    QTest::newRow("empty file") << QByteArray() << Rows{};
}

void SuppliersTest::splitRule()
{
    QFETCH(QByteArray, content);
    QFETCH(Rows, fields);
    Rows got;
    // The static splitting functions are checked directly, without the window, before the same
    // content goes through the preview.
    for (const QString& line : SupplierWindow::importLines(content))
        got << SupplierWindow::splitImportLine(line);
    QCOMPARE(got, fields);

    // The preview shows the same rows, every column of the line.
    m_f->dialogs.openFiles.enqueue(writeImport(content));
    // Only "Megnyit" is pressed, so the preview is filled but nothing is stored.
    button(3)->click();
    QCOMPARE(preview()->topLevelItemCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i)
        for (int c = 0; c < fields[i].size(); ++c)
            QCOMPARE(preview()->topLevelItem(i)->text(c), fields[i][c]);
}

void SuppliersTest::singleInsertTrimmed_data()
{
    QTest::addColumn<bool>("own");
    QTest::newRow("contract") << false;
    QTest::newRow("own") << true;
}

void SuppliersTest::singleInsertTrimmed()
{
    QFETCH(bool, own);
    // Edits 4 to 6 with Button2 store into sajatvagas; edits 1 to 3 with Button1 store into
    // bervagas.
    const int first = own ? 4 : 1;
    edit(first)->setText(QStringLiteral("  12 "));
    edit(first + 1)->setText(QStringLiteral(" O'Brien \\ Társa Bt. "));
    edit(first + 2)->setText(QStringLiteral("Kisfalu "));
    // Index 13 of the county list is "Pest", as the expected rows show.
    control<QComboBox>(own ? QStringLiteral("ComboBox2") : QStringLiteral("ComboBox1"))->setCurrentIndex(13);
    button(own ? 2 : 1)->click();
    // A code that exists is stored again.
    edit(first)->setText(QStringLiteral("12"));
    button(own ? 2 : 1)->click();

    // Code, name and place are trimmed at both ends but keep the apostrophe and backslash. The row
    // with the empty name sorts first by beszallito.
    QCOMPARE(rows(own ? QStringLiteral("sajatvagas") : QStringLiteral("bervagas")),
             (Rows{{"12", "", "", "Pest"}, {"12", "O'Brien \\ Társa Bt.", "Kisfalu", "Pest"}}));
    QVERIFY(rows(own ? QStringLiteral("bervagas") : QStringLiteral("sajatvagas")).isEmpty());
    for (int n = first; n < first + 3; ++n)
        QCOMPARE(edit(n)->text(), QString());
    auto* grid = control<DataGrid>(own ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1"));
    // The grid of the chosen table has been re-read and shows both rows.
    QCOMPARE(grid->queryModel()->rowCount(), 2);
}

void SuppliersTest::importStoresLinesAsTheyAre_data()
{
    QTest::addColumn<bool>("own");
    QTest::newRow("own") << true;
    QTest::newRow("contract") << false;
}

void SuppliersTest::importStoresLinesAsTheyAre()
{
    QFETCH(bool, own);
    // The file has a header line, blanks around the second row's code and place, and a fifth field
    // on its last line.
    const QByteArray file = Bom + "kod;beszallito;helyseg;megye\r\n"
                                  "12;Minta Farm;Kisfalu;Pest\r\n"
                                  " 13 ;O'Brien \\ Társa Bt.; Kecskemét ;Bács-Kiskun\r\n"
                                  "14;\"Vepř\" s.r.o.;Brno;CZ;megjegyzés\r\n";
    importFile(file, own);

    // The open-file dialog was shown with the single CSV filter.
    QCOMPARE(m_f->dialogs.fileDialogFilters, QStringList{QStringLiteral("csv file (*.csv)")});
    QCOMPARE(m_f->dialogs.messages,
             QStringList{own ? QStringLiteral("A saját beszállítók feltöltése sikerült.")
                             : QStringLiteral("A bérvágás beszállítók feltöltése sikerült.")});
    // The header line is stored as a supplier, the blanks stay, the byte order mark is gone, and
    // the fifth field is dropped, although splitRule shows the preview keeps it.
    const Rows expected = {{" 13 ", "O'Brien \\ Társa Bt.", " Kecskemét ", "Bács-Kiskun"},
                           {"12", "Minta Farm", "Kisfalu", "Pest"},
                           {"14", "\"Vepř\" s.r.o.", "Brno", "CZ"},
                           {"kod", "beszallito", "helyseg", "megye"}};
    QCOMPARE(rows(own ? QStringLiteral("sajatvagas") : QStringLiteral("bervagas")), expected);
    QVERIFY(rows(own ? QStringLiteral("bervagas") : QStringLiteral("sajatvagas")).isEmpty());

    // The upload leaves the preview; closing its message re-reads the lists and empties it.
    QCOMPARE(preview()->topLevelItemCount(), 4);
    activate();
    QCOMPARE(preview()->topLevelItemCount(), 0);
    QCOMPARE(edit(7)->text(), QString());
    auto* grid = control<DataGrid>(own ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1"));
    QCOMPARE(grid->queryModel()->rowCount(), 4);
}

void SuppliersTest::importRefusesFileWithBadLines_data()
{
    QTest::addColumn<QByteArray>("content");
    // "lines" is the part of the error that lists the refused lines by 1-based number. A line with
    // fewer than four fields, an empty line and a line of blanks are all refused.
    QTest::addColumn<QString>("lines");
    QTest::newRow("short, empty, no separator")
        << QByteArray("1;a;b;c\n2;Farm;Falu\n\n3;d;e;f\nMinta Farm\n4;g;h;i\n")
        << QStringLiteral(": 2, 3, 5.");
    // After CR LF the empty second line counts, unlike the single final LF of splitRule's "plain"
    // row.
    QTest::newRow("empty last line kept by CR LF") << QByteArray("1;a;b;c\r\n\r\n") << QStringLiteral(": 2.");
    QTest::newRow("blank line") << QByteArray("   \n1;a;b;c\n") << QStringLiteral(": 1.");
}

void SuppliersTest::importRefusesFileWithBadLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, lines);
    m_f->dialogs.openFiles.enqueue(writeImport(content));
    button(3)->click();
    // The activation that follows the file dialog keeps what was just loaded.
    activate();
    QVERIFY(preview()->topLevelItemCount() > 0);
    QVERIFY(!edit(7)->text().isEmpty());
    // The error must carry both the line list and the statement that no line was uploaded.
    m_f->dialogs.expectError({lines, QStringLiteral("Egy sor sem került feltöltésre.")});
    button(4)->click();

    // No success message follows the refusal, and sajatvagas, the table that item 0 selects, stays
    // empty.
    QVERIFY(m_f->dialogs.messages.isEmpty());
    QCOMPARE(m_f->db.count(QStringLiteral("sajatvagas")), 0);
}

void SuppliersTest::importIsAllOrNothingOnServerError()
{
    // The third code is longer than the column takes: the server refuses it after two
    // rows went in, and those two must go too.
    const QByteArray tooLong(60, '9');
    // Any error dialog is expected; expectedErrorsCame confirms it appeared before the checks
    // below.
    m_f->dialogs.expectError();
    importFile("1;a;b;c\n2;d;e;f\n" + tooLong + ";g;h;i\n4;j;k;l\n", false);
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QVERIFY(m_f->dialogs.messages.isEmpty());
    // The two rows inserted before the refused one were removed as well, and no success message
    // was shown.
    QCOMPARE(m_f->db.count(QStringLiteral("bervagas")), 0);
}

void SuppliersTest::cancelledOrUnreadableFile()
{
    m_f->dialogs.openFiles.enqueue(writeImport("1;a;b;c\n"));
    button(3)->click();
    QCOMPARE(preview()->topLevelItemCount(), 1);
    // Cancelled: nothing changes.
    button(3)->click();
    QCOMPARE(preview()->topLevelItemCount(), 1);
    // A file that cannot be read: reported, and the preview is empty.
    m_f->dialogs.openFiles.enqueue(m_f->path(QStringLiteral("nincs-ilyen.csv")));
    // The error must name the file that could not be read.
    m_f->dialogs.expectError(QStringLiteral("nincs-ilyen.csv"));
    button(3)->click();
    QCOMPARE(preview()->topLevelItemCount(), 0);
}

void SuppliersTest::deleteEmptiesChosenTable_data()
{
    // choice is the RadioGroup2 item; the row names follow the table it empties, and message is
    // the exact confirmation expected.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    QTest::newRow("own") << 0 << "sajatvagas"
                         << "bervagas"
                         << "sajatvagas tábla törölve";
    QTest::newRow("contract") << 1 << "bervagas"
                              << "sajatvagas"
                              << "bervagas tábla törölve";
}

void SuppliersTest::deleteEmptiesChosenTable()
{
    QFETCH(int, choice);
    QFETCH(QString, emptied);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    // Two rows go into each table, so the kept table can be told apart by its count.
    for (const char* table : {"sajatvagas", "bervagas"})
        m_f->db.exec(QStringLiteral("INSERT INTO %1 VALUES ('1','a','b','Pest'),('2','c','d','SK')")
                         .arg(QLatin1String(table)));
    // The window is activated after the direct inserts, as it would be when returning to it.
    activate();
    item(QStringLiteral("RadioGroup2"), choice)->setChecked(true);
    button(5)->click();
    QCOMPARE(m_f->dialogs.messages, QStringList{message});
    QCOMPARE(m_f->db.count(emptied), 0);
    QCOMPARE(m_f->db.count(kept), 2);
    // This activation stands for the confirmation closing; the emptied table's grid (grid 2 for
    // choice 0) then shows no rows.
    activate();
    auto* emptiedGrid =
        control<DataGrid>(choice == 0 ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1"));
    QCOMPARE(emptiedGrid->queryModel()->rowCount(), 0);
}

void SuppliersTest::enterPressesNoButton()
{
    // Enter in a field, a county box or a radio item confirms nothing: every change to the
    // tables is a button pressed on purpose.
    m_f->db.exec(QStringLiteral("INSERT INTO sajatvagas VALUES ('1','a','b','Pest')"));
    m_f->db.exec(QStringLiteral("INSERT INTO bervagas VALUES ('2','c','d','Pest')"));
    // The targets cover a field of each table, both county boxes and item 1 of each radio group;
    // edit() gives the line edit inside each LabeledEdit.
    const QList<QWidget*> targets = {edit(1)->edit(),
                                     edit(4)->edit(),
                                     control<QComboBox>(QStringLiteral("ComboBox1")),
                                     control<QComboBox>(QStringLiteral("ComboBox2")),
                                     item(QStringLiteral("RadioGroup1"), 1),
                                     item(QStringLiteral("RadioGroup2"), 1)};
    for (QWidget* target : targets) {
        target->setFocus();
        // Both the main Return key and the keypad Enter are tried, since Qt reports them as
        // different keys.
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    // On failure, the unexpected messages are printed.
    QVERIFY2(m_f->dialogs.messages.isEmpty(), qPrintable(m_f->dialogs.messages.join('\n')));
    QCOMPARE(rows(QStringLiteral("sajatvagas")), (Rows{{"1", "a", "b", "Pest"}}));
    QCOMPARE(rows(QStringLiteral("bervagas")), (Rows{{"2", "c", "d", "Pest"}}));
}

void SuppliersTest::otherLevelsAreRefused()
{
    // init already ran for the old window before this slot, so it runs again for the window of the
    // new level "1" login.
    startAs(QStringLiteral("1"));
    init();
    m_f->db.exec(QStringLiteral("INSERT INTO sajatvagas VALUES ('1','a','b','Pest')"));
    auto* panel = control<QWidget>(QStringLiteral("Panel1"));
    QVERIFY(!panel->isVisible());
    // Hidden, the panel takes no input (an accessibility client finds hidden buttons).
    QVERIFY(!panel->isEnabled());
    // With the panel disabled the clicks do nothing: the queued file is never taken, no message
    // appears and the table keeps its one row.
    importFile("2;c;d;e\n", true);
    button(5)->click();
    QVERIFY(m_f->dialogs.messages.isEmpty());
    QCOMPARE(m_f->dialogs.openFiles.size(), 1);
    // The unused path is dropped so that the next "Megnyit" does not take it.
    m_f->dialogs.openFiles.clear();
    // Reached all the same, the handlers refuse by themselves.
    panel->setEnabled(true);
    importFile("2;c;d;e\n", true);
    button(5)->click();
    // Across the three clicks two messages come, and each must name level 0 as required.
    QCOMPARE(m_f->dialogs.messages.size(), 2);
    for (const QString& text : m_f->dialogs.messages)
        QVERIFY2(text.contains(QStringLiteral("0-s szintű")), qPrintable(text));
    // Neither the upload nor the delete changed sajatvagas.
    QCOMPARE(rows(QStringLiteral("sajatvagas")), (Rows{{"1", "a", "b", "Pest"}}));
}

VZ_TEST_MAIN(SuppliersTest)
#include "tst_suppliers.moc"
