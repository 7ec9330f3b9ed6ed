/*
 * Tests the container serial window (Form42) and the worker and trace windows reached from it.
 * Before each test the serial and worker tables are emptied, the counter row belsor ID=1 is set to
 * 137, and two workers are added, so every test starts from serial 137. A serial is stored as the
 * typed number, a slash and the two-digit year of the chosen date. A successful issue advances the
 * stored counter by one. Serial windows a test opens are deleted in cleanup, while the worker
 * (Form54) and trace (Form46) windows are only hidden.
 */
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "core/AppError.h"
#include "casings/CasingSerialWindow.h"
#include "casings/CasingTraceWindow.h"
#include "casings/CasingWorkerWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/TitleBand.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <atomic>
#include <thread>

class CasingSerialsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void issue_data();
    void issue();
    void yearChangeKeepsSequence();
    void emptyNumberRefused();
    void personsFromTheLookup();
    void takenSerialOffersTheFreshNumber();
    void issueWaitsForAnotherWorkstation();
    void workerDialog();
    void navigatorDeletesContainer();
    void detailsFillTraceWindow();

private:
    CasingSerialWindow* openWindow();
    template <class T> T* control(QWidget* w, const QString& name) const { return findControl<T>(w, name); }
    // LabeledEdit1 holds the number to issue, which the window fills from the counter.
    LabeledEdit* numberEdit(QWidget* w) const
    {
        return control<LabeledEdit>(w, QStringLiteral("LabeledEdit1"));
    }
    void issueIn(QWidget* w, const QString& number, const QDate& date, const QString& persons = {});
    // Reads the stored counter straight from the database rather than from any window.
    QString counter() { return m_f->db.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID=1")); }
    // Returns every container row as its ten fields joined by '|', in ID order, so a whole row can
    // be compared as one string.
    QStringList stored();

    std::unique_ptr<ProgramFixture> m_f;
    // Tracks every window from openWindow for cleanup. QPointer turns null if a window is
    // destroyed elsewhere.
    QList<QPointer<CasingSerialWindow>> m_windows;
};

void CasingSerialsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void CasingSerialsTest::init()
{
    // These tables are emptied before each test because the tests issue, add and delete rows.
    m_f->db.exec(QStringLiteral("DELETE FROM belsorsz"));
    m_f->db.exec(QStringLiteral("DELETE FROM bdolgozo"));
    // The counter goes back to 137, so expected serials and messages are the same in every test.
    m_f->db.exec(QStringLiteral("UPDATE belsor SET sor = 137 WHERE ID = 1"));
    m_f->db.exec(QStringLiteral("INSERT INTO bdolgozo (nev) VALUES ('Kiss Anikó'), ('Farkas Gábor')"));
    m_f->dialogs.clear();
}

void CasingSerialsTest::cleanup()
{
    for (const QPointer<CasingSerialWindow>& w : std::as_const(m_windows))
        if (w) {
            w->close();
            delete w;
        }
    m_windows.clear();
    // These windows are only hidden, not deleted, so a later test finds them closed.
    for (const char* name : {"Form46", "Form54"})
        if (FormBase* form = m_f->program->windows().current(QLatin1String(name)))
            form->hide();
    m_f->dialogs.checkExpectedErrors();
}

CasingSerialWindow* CasingSerialsTest::openWindow()
{
    auto* w = qobject_cast<CasingSerialWindow*>(m_f->program->windows().create(QStringLiteral("Form42")));
    if (!w)
        qFatal("Form42 is not registered");
    m_windows << w;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qFatal("Form42 was not shown");
    return w;
}

// Fills the three inputs and presses BitBtn1. persons defaults to empty, which also clears
// whatever Edit1 held.
void CasingSerialsTest::issueIn(QWidget* w, const QString& number, const QDate& date, const QString& persons)
{
    numberEdit(w)->setText(number);
    control<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(date);
    control<QLineEdit>(w, QStringLiteral("Edit1"))->setText(persons);
    control<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
}

QStringList CasingSerialsTest::stored()
{
    SqlQuery q(m_f->db.handle());
    q.exec(
        QStringLiteral("SELECT sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, "
                       "keszito, db FROM belsorsz ORDER BY ID"));
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (const char* f : {"sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "cimzett",
                              "kidatum", "keszito", "db"})
            fields << q.value(QLatin1String(f));
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

void CasingSerialsTest::opening()
{
    m_f->db.exec(QStringLiteral("INSERT INTO belsorsz (sorszam, kdatum) VALUES ('135/23', '2023-06-01'), "
                                "('136/23', '2023-06-02')"));
    CasingSerialWindow* w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Bélfeldolgozás   => sorszám kiadás"));
    QCOMPARE(w->titleBand()->text(), QStringLiteral("Bélfeldolgozás   => sorszám kiadás"));
    // The number on offer is the counter's current value, without the year suffix.
    QCOMPARE(numberEdit(w)->text(), QStringLiteral("137"));
    QCOMPARE(w->nextSerial(), QStringLiteral("137"));
    QCOMPARE(control<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());
    auto* content = control<QComboBox>(w, QStringLiteral("ComboBox1"));
    // ComboBox1 offers ten content choices, with gyomor preselected.
    QCOMPARE(content->count(), 10);
    QCOMPARE(content->currentText(), QStringLiteral("gyomor"));
    QCOMPARE(control<QComboBox>(w, QStringLiteral("ComboBox2"))->currentText(), QStringLiteral("láda"));
    auto* workers = control<QComboBox>(w, QStringLiteral("DBLookupComboBox1"));
    // Farkas Gábor comes first although he was inserted after Kiss Anikó.
    QCOMPARE(workers->itemText(0), QStringLiteral("Farkas Gábor"));
    QCOMPARE(workers->count(), 2);
    auto* grid = control<DataGrid>(w, QStringLiteral("DBGrid1"));
    QCOMPARE(grid->queryModel()->rowCount(), 2);
    // 136/23 leads the grid, ahead of the earlier 135/23.
    QCOMPARE(grid->queryModel()->field(0, QStringLiteral("sorszam")), QStringLiteral("136/23"));
    // The grid's query has eleven columns, one more than the ten fields stored() reads.
    QCOMPARE(grid->queryModel()->record().count(), 11);
}

void CasingSerialsTest::issue_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("persons");
    QTest::addColumn<QString>("row");

    // After the serial come kdatum, tartalom and tarolo, then four empty fields, keszito from %1,
    // and an empty db.
    const QString rest = QStringLiteral("|2023-06-14|gyomor|láda|||||%1|");
    // 137 issued on a 2023 date becomes 137/23.
    QTest::newRow("offered number") << QStringLiteral("137") << QString()
                                    << QStringLiteral("137/23") + rest.arg(QString());
    // The counter still goes from 137 to 138: it advances from the stored value.
    QTest::newRow("overwritten number")
        << QStringLiteral("500") << QString() << QStringLiteral("500/23") + rest.arg(QString());
    // The trailing ", " left by the add button is cut off before storing.
    QTest::newRow("two picked persons")
        << QStringLiteral("137") << QStringLiteral("Kiss Anikó, Farkas Gábor, ")
        << QStringLiteral("137/23") + rest.arg(QStringLiteral("Kiss Anikó, Farkas Gábor"));
    // Spaces around typed text are trimmed, and the text between them is kept as typed.
    QTest::newRow("typed persons") << QStringLiteral("137") << QStringLiteral("  Kiss Anikó és Tsa  ")
                                   << QStringLiteral("137/23") +
                                          rest.arg(QStringLiteral("Kiss Anikó és Tsa"));
}

void CasingSerialsTest::issue()
{
    QFETCH(QString, number);
    QFETCH(QString, persons);
    QFETCH(QString, row);
    CasingSerialWindow* w = openWindow();
    issueIn(w, number, QDate(2023, 6, 14), persons);

    QCOMPARE(stored(), QStringList{row});
    // Every row leaves the counter at 138, and the number field offers that value next.
    QCOMPARE(counter(), QStringLiteral("138"));
    QCOMPARE(numberEdit(w)->text(), QStringLiteral("138"));
    // The persons field is emptied after an issue.
    QCOMPARE(control<QLineEdit>(w, QStringLiteral("Edit1"))->text(), QString());
    auto* grid = control<DataGrid>(w, QStringLiteral("DBGrid1"));
    // row.section takes the serial part of the expected row, and the new serial must be the grid's
    // first row.
    QCOMPARE(grid->queryModel()->field(0, QStringLiteral("sorszam")), row.section(QLatin1Char('|'), 0, 0));
    // Date, content and kind stay for the next container.
    QCOMPARE(control<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate(2023, 6, 14));
    QCOMPARE(control<QComboBox>(w, QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("gyomor"));
}

void CasingSerialsTest::yearChangeKeepsSequence()
{
    CasingSerialWindow* w = openWindow();
    control<QComboBox>(w, QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("vékonybél"));
    control<QComboBox>(w, QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("hordó"));
    // Each issue takes whatever number the window offers at that moment.
    issueIn(w, numberEdit(w)->text(), QDate(2023, 12, 31));
    issueIn(w, numberEdit(w)->text(), QDate(2024, 1, 2));
    // The number keeps counting across the year change. Only the suffix follows the date, 23 and
    // then 24.
    QCOMPARE(stored(), (QStringList{QStringLiteral("137/23|2023-12-31|vékonybél|hordó||||||"),
                                    QStringLiteral("138/24|2024-01-02|vékonybél|hordó||||||")}));
    // Two issues move the counter from 137 to 138 and then to 139.
    QCOMPARE(counter(), QStringLiteral("139"));
}

void CasingSerialsTest::emptyNumberRefused()
{
    CasingSerialWindow* w = openWindow();
    issueIn(w, QString(), QDate(2023, 6, 14));
    // Only the warning appears. Nothing is written and the counter stays.
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Meg kell adni a sorszámot!!!")});
    QCOMPARE(m_f->db.count(QStringLiteral("belsorsz")), 0);
    QCOMPARE(counter(), QStringLiteral("137"));
}

void CasingSerialsTest::personsFromTheLookup()
{
    CasingSerialWindow* w = openWindow();
    auto* workers = control<QComboBox>(w, QStringLiteral("DBLookupComboBox1"));
    auto* persons = control<QLineEdit>(w, QStringLiteral("Edit1"));
    auto* add = control<QPushButton>(w, QStringLiteral("BitBtn2"));
    workers->setCurrentText(QStringLiteral("Kiss Anikó"));
    // BitBtn2 appends the picked worker's name followed by ", ".
    add->click();
    workers->setCurrentText(QStringLiteral("Farkas Gábor"));
    add->click();
    QCOMPARE(persons->text(), QStringLiteral("Kiss Anikó, Farkas Gábor, "));
    // Issuing trims the trailing separator before storing.
    control<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT keszito FROM belsorsz")),
             QStringLiteral("Kiss Anikó, Farkas Gábor"));

    // The issue cleared Edit1, so this add starts anew with the worker still picked.
    add->click();
    QCOMPARE(persons->text(), QStringLiteral("Farkas Gábor, "));
    // BitBtn4 empties the persons field.
    control<QPushButton>(w, QStringLiteral("BitBtn4"))->click();
    QCOMPARE(persons->text(), QString());
}

// Two windows opened at the same number: the second is refused, writes nothing, and is
// offered the number the counter now holds.
void CasingSerialsTest::takenSerialOffersTheFreshNumber()
{
    CasingSerialWindow* first = openWindow();
    CasingSerialWindow* second = openWindow();
    // Both windows read 137 when they are opened.
    QCOMPARE(numberEdit(second)->text(), QStringLiteral("137"));
    issueIn(first, numberEdit(first)->text(), QDate(2023, 6, 14));
    // first has stored 137/23 and moved the counter to 138, so second's stale 137 is refused.
    issueIn(second, numberEdit(second)->text(), QDate(2023, 6, 14));

    QCOMPARE(
        m_f->dialogs.messages,
        QStringList{QStringLiteral("A(z) 137/23 sorszám már ki van adva! A következő szabad sorszám: 138")});
    QCOMPARE(m_f->db.count(QStringLiteral("belsorsz")), 1);
    QCOMPARE(counter(), QStringLiteral("138"));
    // The refused window now offers 138, which the retry below stores.
    QCOMPARE(numberEdit(second)->text(), QStringLiteral("138"));

    issueIn(second, numberEdit(second)->text(), QDate(2023, 6, 14));
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT GROUP_CONCAT(sorszam ORDER BY ID) FROM belsorsz")),
             QStringLiteral("137/23,138/23"));
    QCOMPARE(counter(), QStringLiteral("139"));
}

// Another workstation is in the middle of issuing 137/23 (its transaction holds the
// counter row). This window's issue waits for it, then sees the serial taken and the
// counter advanced, and stores nothing.
void CasingSerialsTest::issueWaitsForAnotherWorkstation()
{
    CasingSerialWindow* w = openWindow();
    // The settings are copied beforehand, so the thread uses only its own connection and never
    // touches the fixture.
    const DbSettings settings = m_f->db.settings();
    std::atomic<bool> locked{false};
    QString otherError;
    std::thread other([&] {
        try {
            // A separate named connection plays the other workstation. The Database object goes
            // out of scope inside the thread, before the connection name is removed below.
            Database db(QStringLiteral("other-workstation"));
            db.open(settings);
            inTransaction(db.handle(), [&] {
                SqlQuery q(db.handle());
                // FOR UPDATE locks the counter row until inTransaction ends the transaction.
                q.exec(QStringLiteral("SELECT sor FROM belsor WHERE ID=1 FOR UPDATE"));
                // Set only once the lock is held, so the main thread issues while the row is
                // taken.
                locked = true;
                // Holding the lock for 400 ms gives the window's issue time to start and block on
                // it.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                SqlQuery::execute(
                    db.handle(),
                    QStringLiteral("INSERT INTO belsorsz (sorszam, kdatum) VALUES ('137/23', '2023-06-14')"));
                SqlQuery::execute(db.handle(), QStringLiteral("UPDATE belsor SET sor = 138 WHERE ID = 1"));
            });
        } catch (const AppError& e) {
            // Errors come back as text instead of escaping the thread.
            otherError = e.message();
        }
    });
    // The wait also ends if the thread failed, so the loop cannot spin forever.
    while (!locked && otherError.isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The issue waits for the other's lock: it reads the number the other one took.
    issueIn(w, QStringLiteral("137"), QDate(2023, 6, 14));
    // The thread is joined first, so its connection is gone before the name is removed.
    other.join();
    QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
    // A failure on the other connection would make the checks below meaningless.
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));

    QCOMPARE(
        m_f->dialogs.messages,
        QStringList{QStringLiteral("A(z) 137/23 sorszám már ki van adva! A következő szabad sorszám: 138")});
    // Only the other workstation's row exists.
    QCOMPARE(m_f->db.count(QStringLiteral("belsorsz")), 1);
    QCOMPARE(counter(), QStringLiteral("138"));
    QCOMPARE(numberEdit(w)->text(), QStringLiteral("138"));
}

void CasingSerialsTest::workerDialog()
{
    CasingSerialWindow* w = openWindow();
    // The worker window already exists once a serial window is open. It stays hidden until BitBtn3
    // shows it.
    auto* workers = m_f->program->windows().current<CasingWorkerWindow>(QStringLiteral("Form54"));
    QVERIFY(workers);
    QCOMPARE(workers->windowTitle(), QStringLiteral("Új dolgozó"));
    control<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
    QVERIFY(QTest::qWaitForWindowExposed(workers));
    QVERIFY(workers->isVisible());

    auto* name = control<LabeledEdit>(workers, QStringLiteral("LabeledEdit1"));
    auto* record = control<QPushButton>(workers, QStringLiteral("BitBtn1"));
    record->click();
    // Recording with an empty name only shows this message and adds no row.
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Nevet kell megadni a rögzítéshez")});
    QCOMPARE(m_f->db.count(QStringLiteral("bdolgozo")), 2);

    // The apostrophe checks that the name is stored verbatim.
    name->setText(QStringLiteral("Ábel O'Brien"));
    record->click();
    // The name field is emptied after recording.
    QCOMPARE(name->text(), QString());
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT nev FROM bdolgozo ORDER BY ID DESC LIMIT 1")),
             QStringLiteral("Ábel O'Brien"));
    // The open serial window offers the new name at once.
    auto* lookup = control<QComboBox>(w, QStringLiteral("DBLookupComboBox1"));
    QVERIFY(lookup->findText(QStringLiteral("Ábel O'Brien")) >= 0);
    auto* grid = control<DataGrid>(workers, QStringLiteral("DBGrid1"));
    // The new worker heads the worker grid.
    QCOMPARE(grid->queryModel()->field(0, QStringLiteral("nev")), QStringLiteral("Ábel O'Brien"));

    // The navigator: rename the first worker, then delete it (after a Yes).
    grid->selectRow(0);
    control<QToolButton>(workers, QStringLiteral("nbEdit"))->click();
    // nbEdit loads the selected worker's name into the edit field.
    QCOMPARE(name->text(), QStringLiteral("Ábel O'Brien"));
    name->setText(QStringLiteral("Ábel Oláh"));
    // nbPost stores the edited name, and the serial window's lookup follows at once.
    control<QToolButton>(workers, QStringLiteral("nbPost"))->click();
    QVERIFY(lookup->findText(QStringLiteral("Ábel Oláh")) >= 0);
    grid->selectRow(0);
    // One Yes is queued for the delete confirmation.
    m_f->dialogs.answers.enqueue(true);
    control<QToolButton>(workers, QStringLiteral("nbDelete"))->click();
    // The count is back to the two workers from init.
    QCOMPARE(m_f->db.count(QStringLiteral("bdolgozo")), 2);
    QCOMPARE(lookup->findText(QStringLiteral("Ábel Oláh")), -1);
}

void CasingSerialsTest::navigatorDeletesContainer()
{
    m_f->db.exec(QStringLiteral("INSERT INTO belsorsz (sorszam) VALUES ('135/23'), ('136/23')"));
    CasingSerialWindow* w = openWindow();
    auto* grid = control<DataGrid>(w, QStringLiteral("DBGrid1"));
    grid->selectRow(0);
    control<QToolButton>(w, QStringLiteral("nbDelete"))->click(); // answered No
    QCOMPARE(m_f->db.count(QStringLiteral("belsorsz")), 2);
    m_f->dialogs.answers.enqueue(true);
    // With Yes the selected first row is deleted. 136/23 heads the grid, so 135/23 remains.
    control<QToolButton>(w, QStringLiteral("nbDelete"))->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT GROUP_CONCAT(sorszam) FROM belsorsz")),
             QStringLiteral("135/23"));
    // The grid is requeried after the delete.
    QCOMPARE(grid->queryModel()->rowCount(), 1);
}

void CasingSerialsTest::detailsFillTraceWindow()
{
    m_f->db.exec(QStringLiteral("INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, "
                                "fogyaszthato, cimzett, kidatum, keszito, db) "
                                "VALUES ('137/23', '2023-06-01', 'vékonybél', 'hordó', '2023-06-14', "
                                "'2024-06-14', 'DARM-Natur GmbH', "
                                "'2023-06-20', '', '40')"));
    CasingSerialWindow* w = openWindow();
    auto* grid = control<DataGrid>(w, QStringLiteral("DBGrid1"));
    // Takes the centre of the first row's second cell, in viewport coordinates.
    const QPoint cell = grid->visualRect(grid->queryModel()->index(0, 1)).center();
    // The click selects the row first, and the double-click then opens its details.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    auto* trace = m_f->program->windows().current<CasingTraceWindow>(QStringLiteral("Form46"));
    QVERIFY(trace);
    // QTRY_VERIFY keeps the event loop running until the trace window becomes visible.
    QTRY_VERIFY(trace->isVisible());
    const auto label = [&](const char* name) { return control<QLabel>(trace, QLatin1String(name))->text(); };
    // The labels carry the row's fields as stored, with dates in ISO form.
    QCOMPARE(label("Label1"), QStringLiteral("137/23"));
    QCOMPARE(label("Label9"), QStringLiteral("2023-06-01"));
    QCOMPARE(label("Label10"), QStringLiteral("vékonybél"));
    QCOMPARE(label("Label11"), QStringLiteral("hordó"));
    QCOMPARE(label("Label12"), QStringLiteral("2023-06-14"));
    QCOMPARE(label("Label13"), QStringLiteral("2024-06-14"));
    QCOMPARE(label("Label14"), QStringLiteral("DARM-Natur GmbH"));
    QCOMPARE(label("Label15"), QStringLiteral("2023-06-20"));
    QCOMPARE(label("Label19"), QStringLiteral("40"));
    QCOMPARE(label("Label17"), QStringLiteral("Nincs rögzítve"));
    // Label21 shows the row's database ID.
    QCOMPARE(label("Label21"), m_f->db.scalar(QStringLiteral("SELECT ID FROM belsorsz")));
    // The trace window is flagged to stay on top.
    QVERIFY(trace->windowFlags() & Qt::WindowStaysOnTopHint);
}

VZ_TEST_MAIN(CasingSerialsTest)
#include "tst_casing_serials.moc"
