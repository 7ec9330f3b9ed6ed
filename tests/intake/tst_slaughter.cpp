/*
 * Drives the slaughter recording window (Form16) through its widgets against the database of a
 * ProgramFixture. It checks what lands in the vagas table, the delivery's levagott flag and the
 * window's running counters. Each test starts from emptied beszallitasok and vagas tables, seeds
 * deliveries with addDelivery and opens the window. It then picks a delivery by clicking its grid
 * row and records a head count through edit 4 and the record button. Two tests bypass the window
 * and let BatchRace run two SlaughterBatch records at once on separate connections, so the check
 * made under the delivery's lock decides which one gets through.
 */
#include "FindControl.h"
#include "BatchRace.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "core/AppError.h"
#include "core/Text.h"
#include "intake/SlaughterBatch.h"
#include "intake/SlaughterWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

// Qt Test runs these slots in declaration order in one process over one shared fixture, so every
// test depends on init to empty the tables first.
class SlaughterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Starts the fixture once for the whole run rather than per test.
    void initTestCase();
    // Runs before each test so counters, offered counts and listed serials depend only on that
    // test's own seeds.
    void init();
    // Runs after each test, even a failed one, so a window left open never reaches the next test.
    void cleanup();

    void opening();
    void wholeDeliveryInOneBatch();
    void twoBatchesCloseExactly();
    // Each row gives a count the window must refuse and whether it arrives as an error dialog
    // rather than a plain message.
    void refusedCounts_data();
    void refusedCounts();
    void counterRestartsInNewWindow();
    void singleBarnCopiedOnClickOnly_data();
    void singleBarnCopiedOnClickOnly();
    void completeDeliveryOffersNothing();
    void racingWorkstationsNeverOverRecord();
    void moreHeadsThanDeliveredAreRefused_data();
    void moreHeadsThanDeliveredAreRefused();
    void batchRecordedElsewhereIsRefusedInTheWindow();

private:
    // A delivery awaiting slaughter, as the intake stores it.
    void addDelivery(const QString& serial, int heads, const QString& date, int hour,
                     const QString& barns = QStringLiteral("1 2"),
                     const QString& levagott = QStringLiteral("N"));
    // Creates the window through the registry by its form name and waits until it is exposed.
    void openWindow();
    // Looks a child control up by object name, so the window's widget names are part of what these
    // tests pin down.
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    // The edits are named LabeledEdit1 to LabeledEdit9; edit(4) is the count field that record
    // fills.
    LabeledEdit* edit(int n) const { return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(n)); }
    // Reads a plain line edit such as Edit1, the delivered heads, or Edit2, the heads already
    // recorded for the picked delivery.
    QString text(const char* name) const { return control<QLineEdit>(QLatin1String(name))->text(); }
    DataGrid* grid() const { return control<DataGrid>(QStringLiteral("DBGrid1")); }
    QPushButton* recordButton() const { return control<QPushButton>(QStringLiteral("BitBtn1")); }
    // A mouse click on the delivery with the serial.
    void pick(const QString& serial);
    // QPushButton::click does nothing on a disabled button, so a refused or unpicked state leaves
    // the tables untouched.
    void record(const QString& count);
    // Reads the grid's model live, so the result reflects any reload the window made after
    // recording.
    QStringList openSerials() const;
    QString deliveryId(const QString& serial) const;
    // One pipe-joined string per vagas row in ID order, with columns
    // datum|kod|tenyeszet|cim|db|bdatum|szallas|sorszam|bervagas, so a whole batch compares as one
    // string.
    QStringList batches(const QString& serial);

    std::unique_ptr<ProgramFixture> m_f;
    // A QPointer goes null when the window is deleted, so cleanup skips a window a test already
    // deleted itself.
    QPointer<SlaughterWindow> m_window;
    // Today's date in SQL form, used both to seed deliveries and to match the bdatum of recorded
    // batches.
    const QString m_today = Text::dateToSql(QDate::currentDate());
};

void SlaughterTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void SlaughterTest::init()
{
    // Both tables are cleared because offered counts come from the delivery's heads minus its
    // batches in vagas.
    m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_f->db.exec(QStringLiteral("DELETE FROM vagas"));
    // Drops messages and expected errors left by the previous test so message counts start at
    // zero.
    m_f->dialogs.clear();
}

void SlaughterTest::cleanup()
{
    // Closes before deleting so the window goes through its normal close handling.
    if (m_window)
        m_window->close();
    delete m_window;
    // Lets the fixture check that every error announced with expectError actually appeared.
    m_f->dialogs.checkExpectedErrors();
}

void SlaughterTest::addDelivery(const QString& serial, int heads, const QString& date, int hour,
                                const QString& barns, const QString& levagott)
{
    // Supplier, place, kod and bervagas are fixed, so deliveries differ only by serial, date,
    // hour, heads, barns and levagott; the expected batch rows reuse these fixed values.
    m_f->db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, bervagas, kod, "
                                "sorsz_intra, szallas, levagott, orszag, ht, megye, fert) VALUES (:d, :o, "
                                "'Minta Farm Kft.', 'Kisfalu', :db, 'Bérvágás', '12', :s, :sz, :l, 'B', 'N', "
                                "'Pest', 'N')"),
                 {{QStringLiteral("d"), date},
                  {QStringLiteral("o"), QString::number(hour)},
                  {QStringLiteral("db"), QString::number(heads)},
                  {QStringLiteral("s"), serial},
                  {QStringLiteral("sz"), barns},
                  {QStringLiteral("l"), levagott}});
}

void SlaughterTest::openWindow()
{
    m_window = qobject_cast<SlaughterWindow*>(m_f->program->windows().create(QStringLiteral("Form16")));
    QVERIFY(m_window);
    m_window->show();
    // The grid's viewport must be mapped before pick can send it mouse clicks.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void SlaughterTest::pick(const QString& serial)
{
    // Finds the row by the sorsz_intra field and sends a real mouse click to its cell in column 1,
    // because the window reacts differently to clicks than to keyboard moves.
    const PagedQueryModel* model = grid()->queryModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->field(row, QStringLiteral("sorsz_intra")) == serial) {
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                              grid()->visualRect(model->index(row, 1)).center());
            return;
        }
    // Reached when the serial is not listed, for example a delivery already marked slaughtered.
    QFAIL(qPrintable(QStringLiteral("no open delivery %1").arg(serial)));
}

void SlaughterTest::record(const QString& count)
{
    edit(4)->setText(count);
    recordButton()->click();
}

QStringList SlaughterTest::openSerials() const
{
    QStringList serials;
    for (int row = 0; row < grid()->queryModel()->rowCount(); ++row)
        serials << grid()->queryModel()->field(row, QStringLiteral("sorsz_intra"));
    return serials;
}

QString SlaughterTest::deliveryId(const QString& serial) const
{
    return m_f->db.scalar(QStringLiteral("SELECT ID FROM beszallitasok WHERE sorsz_intra = :s"),
                          {{QStringLiteral("s"), serial}});
}

QStringList SlaughterTest::batches(const QString& serial)
{
    // Queries the fixture's connection directly, so it sees rows regardless of what the window has
    // loaded.
    SqlQuery q(m_f->db.handle());
    q.exec(
        QStringLiteral("SELECT datum, kod, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas FROM vagas "
                       "WHERE sorsz_intra = :s ORDER BY ID"),
        {{QStringLiteral("s"), serial}});
    QStringList out;
    while (q.next())
        out << QStringList{q.value("datum"),   q.value("kod"),     q.value("tenyeszet"),
                           q.value("cim"),     q.value("db"),      q.value("bdatum"),
                           q.value("szallas"), q.value("sorszam"), q.value("bervagas")}
                   .join(QLatin1Char('|'));
    return out;
}

void SlaughterTest::opening()
{
    // A1 and A2 share a date with hours 9 and 10; DONE is already slaughtered and must not be
    // listed.
    addDelivery(QStringLiteral("A1"), 10, QStringLiteral("2024-03-01"), 9);
    addDelivery(QStringLiteral("A2"), 10, QStringLiteral("2024-03-01"), 10);
    addDelivery(QStringLiteral("A3"), 10, QStringLiteral("2024-02-28"), 14);
    addDelivery(QStringLiteral("DONE"), 10, QStringLiteral("2024-03-02"), 8, QStringLiteral("1"),
                QStringLiteral("Y"));
    openWindow();

    auto* picker = control<QDateEdit>(QStringLiteral("DateTimePicker1"));
    // The slaughter date defaults to today in yyyy-MM-dd form with a calendar popup.
    QCOMPARE(picker->date(), QDate::currentDate());
    QCOMPARE(picker->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(picker->calendarPopup());
    // With no delivery picked, recording, the count field and edit 8 stay disabled.
    QVERIFY(!recordButton()->isEnabled());
    QVERIFY(!edit(4)->isEnabled());
    QVERIFY(!edit(8)->isEnabled());
    // Label3 is the heads recorded in this window, starting at 0; Label4 holds placeholder text
    // until a delivery is picked.
    QCOMPARE(control<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("0"));
    QCOMPARE(control<QLabel>(QStringLiteral("Label4"))->text(), QStringLiteral("nev"));
    QVERIFY(control<QLabel>(QStringLiteral("Label4"))->isHidden());
    // Newest date first, the later hour first within a day (10 above 9).
    QCOMPARE(openSerials(), (QStringList{"A2", "A1", "A3"}));
    // The eight columns of the list and the delivery's key, which is not shown.
    QCOMPARE(grid()->queryModel()->record().count(), 9);
    // Column 8 is the delivery's key, present in the model but hidden from view.
    QVERIFY(grid()->isColumnHidden(8));
    // The batch counter starts at 1, the first number of the next range.
    QCOMPARE(m_window->batchCounter(), 1);
}

void SlaughterTest::wholeDeliveryInOneBatch()
{
    addDelivery(QStringLiteral("INTRA.EU.CZ123"), 30, QStringLiteral("2024-03-01"), 7);
    addDelivery(QStringLiteral("B2"), 10, QStringLiteral("2024-02-01"), 7);
    openWindow();
    // The slaughter date becomes the batch's datum, while the delivery's own date goes into
    // bdatum.
    m_window->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 2));
    pick(QStringLiteral("INTRA.EU.CZ123"));
    // Delivered 30, recorded 0, so the count field offers 30 - 0 = 30.
    QCOMPARE(text("Edit1"), QStringLiteral("30"));
    QCOMPARE(text("Edit2"), QStringLiteral("0"));
    QCOMPARE(edit(4)->text(), QStringLiteral("30"));
    QCOMPARE(edit(2)->text(), QStringLiteral("INTRA.EU.CZ123"));
    QCOMPARE(edit(9)->text(), QStringLiteral("Bérvágás"));
    QVERIFY(control<QLabel>(QStringLiteral("Label4"))->isVisible());
    QVERIFY(recordButton()->isEnabled());
    // Picking moves focus to the count field, ready for typing.
    QVERIFY(edit(4)->edit()->hasFocus());
    // A barn typed into edit 8 is stored in the batch's szallas column.
    edit(8)->setText(QStringLiteral("2"));
    record(QStringLiteral("30"));

    // Traced: datum 2024-03-02, kod 12, supplier, place, 30 heads, bdatum 2024-03-01, barn 2,
    // range 1 - 30, bervagas.
    QCOMPARE(
        batches(QStringLiteral("INTRA.EU.CZ123")),
        QStringList{QStringLiteral("2024-03-02|12|Minta Farm Kft.|Kisfalu|30|2024-03-01|2|1 - 30|Bérvágás")});
    // 30 of 30 heads recorded, so the delivery is marked slaughtered and drops out of the list.
    QCOMPARE(m_f->db.scalar(
                 QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra='INTRA.EU.CZ123'")),
             QStringLiteral("Y"));
    QCOMPARE(openSerials(), QStringList{QStringLiteral("B2")});
    QCOMPARE(control<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("30"));
    // The counter moves from 1 to 1 + 30 = 31, and the last range reads 1 - 30.
    QCOMPARE(m_window->batchCounter(), 31);
    QCOMPARE(m_window->rangeText(), QStringLiteral("1 - 30"));
    // After recording, the numbered fields are emptied, recording is disabled and the supplier
    // label hides again.
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9})
        QCOMPARE(edit(n)->text(), QString());
    QVERIFY(!recordButton()->isEnabled());
    QVERIFY(control<QLabel>(QStringLiteral("Label4"))->isHidden());

    // The numbering runs on into the next delivery.
    pick(QStringLiteral("B2"));
    record(QStringLiteral("10"));
    QCOMPARE(m_window->rangeText(), QStringLiteral("31 - 40"));
    QCOMPARE(control<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("40"));
    QVERIFY(openSerials().isEmpty());
}

void SlaughterTest::twoBatchesCloseExactly()
{
    addDelivery(QStringLiteral("S-77"), 30, m_today, 7);
    openWindow();
    pick(QStringLiteral("S-77"));
    // 12 of 30 heads leave the delivery open and still listed.
    record(QStringLiteral("12"));
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok")), QStringLiteral("N"));
    QCOMPARE(openSerials(), QStringList{QStringLiteral("S-77")});
    // Nothing more is recorded until the delivery is chosen again.
    QVERIFY(!recordButton()->isEnabled());

    pick(QStringLiteral("S-77"));
    QCOMPARE(text("Edit2"), QStringLiteral("12"));
    // Picking again reads the 12 already recorded and offers 30 - 12 = 18.
    QCOMPARE(edit(4)->text(), QStringLiteral("18"));
    record(QStringLiteral("18"));

    const QStringList rows = batches(QStringLiteral("S-77"));
    QCOMPARE(rows.size(), 2);
    // Both rows have an empty barn because "1 2" names several barns, which are not copied; the
    // second range continues at 13 and ends at 12 + 18 = 30.
    QVERIFY(rows[0].contains(QStringLiteral("|12|") + m_today + QStringLiteral("||1 - 12|")));
    QVERIFY(rows[1].contains(QStringLiteral("|18|") + m_today + QStringLiteral("||13 - 30|")));
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok")), QStringLiteral("Y"));
    QVERIFY(openSerials().isEmpty());
}

void SlaughterTest::refusedCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("isError");
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("overshoot") << "19" << false;
    QTest::newRow("not a number") << "12a" << true;
    QTest::newRow("empty") << "" << true;
}

void SlaughterTest::refusedCounts()
{
    QFETCH(QString, count);
    QFETCH(bool, isError);
    addDelivery(QStringLiteral("S-1"), 30, m_today, 7);
    // A batch of 12 is already recorded, so 18 are offered and 19 overshoots by exactly one.
    m_f->db.exec(QStringLiteral(
                     "INSERT INTO vagas (datum, sorsz_intra, db, sorszam) VALUES (:d, 'S-1', 12, '1 - 12')"),
                 {{QStringLiteral("d"), m_today}});
    openWindow();
    pick(QStringLiteral("S-1"));
    QCOMPARE(edit(4)->text(), QStringLiteral("18"));
    // Non-numeric and empty counts must raise an error dialog, announced before the click.
    if (isError)
        m_f->dialogs.expectError();
    record(count);
    QVERIFY(m_f->dialogs.expectedErrorsCame());

    // A refused count writes nothing, leaves the delivery open and moves neither the counter nor
    // Label3.
    QCOMPARE(m_f->db.count(QStringLiteral("vagas")), 1);
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok")), QStringLiteral("N"));
    QCOMPARE(m_window->batchCounter(), 1);
    QCOMPARE(control<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("0"));
    // Numeric refusals produce one plain message; error cases produce an error dialog and no
    // message.
    QCOMPARE(m_f->dialogs.messages.size(), isError ? 0 : 1);
    if (count == QLatin1String("19"))
        QVERIFY(m_f->dialogs.messages.first().contains(QStringLiteral("18 db")));
    // The fields stay for a corrected count, and the delivery still closes.
    record(QStringLiteral("18"));
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok")), QStringLiteral("Y"));
}

void SlaughterTest::counterRestartsInNewWindow()
{
    addDelivery(QStringLiteral("S-5"), 30, m_today, 7);
    openWindow();
    pick(QStringLiteral("S-5"));
    record(QStringLiteral("5"));
    // Five heads move the counter from 1 to 6.
    QCOMPARE(m_window->batchCounter(), 6);
    m_window->close();
    delete m_window;

    openWindow();
    // A fresh window starts its counter and total again, though vagas already holds 5 heads of
    // this delivery.
    QCOMPARE(control<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("0"));
    pick(QStringLiteral("S-5"));
    QCOMPARE(text("Edit2"), QStringLiteral("5"));
    record(QStringLiteral("7"));
    // The range restarts at 1 - 7 rather than continuing at 6, so numbering belongs to the window,
    // while Edit2 still reads the 5 from the database.
    QCOMPARE(m_window->rangeText(), QStringLiteral("1 - 7"));
    QCOMPARE(m_f->db.count(QStringLiteral("vagas")), 2);
}

void SlaughterTest::singleBarnCopiedOnClickOnly_data()
{
    QTest::addColumn<QString>("barns");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("copied");
    // A barn is copied into edit 8 only when the delivery names one barn and was picked by mouse.
    QTest::newRow("single, click") << "3" << false << "3";
    QTest::newRow("several, click") << "1 3" << false << "";
    QTest::newRow("single, key") << "3" << true << "";
}

void SlaughterTest::singleBarnCopiedOnClickOnly()
{
    QFETCH(QString, barns);
    QFETCH(bool, byKey);
    QFETCH(QString, copied);
    // K-1 at hour 9 is listed above K-2 at hour 8, so Down from row 0 lands on K-2.
    addDelivery(QStringLiteral("K-1"), 20, m_today, 9, barns);
    addDelivery(QStringLiteral("K-2"), 20, m_today, 8, barns);
    openWindow();
    if (byKey) {
        grid()->setFocus();
        grid()->selectRow(0);
        QTest::keyClick(grid(), Qt::Key_Down);
        // The fields follow the row the key moved to; the supplier stays hidden.
        QCOMPARE(edit(2)->text(), QStringLiteral("K-2"));
        QVERIFY(control<QLabel>(QStringLiteral("Label4"))->isHidden());
        QCOMPARE(control<QLabel>(QStringLiteral("Label4"))->text(), QStringLiteral("Minta Farm Kft."));
        QVERIFY(recordButton()->isEnabled());
    } else {
        pick(QStringLiteral("K-2"));
    }
    // Edit 7 always shows the delivery's barns; only edit 8 depends on how the row was reached.
    QCOMPARE(edit(7)->text(), barns);
    QCOMPARE(edit(8)->text(), copied);
    QCOMPARE(edit(4)->text(), QStringLiteral("20"));
}

void SlaughterTest::completeDeliveryOffersNothing()
{
    // Older data may hold more heads than were delivered; such a delivery offers no batch.
    addDelivery(QStringLiteral("OLD"), 10, m_today, 7);
    // Two batches of 6 give 12 recorded against 10 delivered.
    m_f->db.exec(QStringLiteral("INSERT INTO vagas (sorsz_intra, db) VALUES ('OLD', 6), ('OLD', 6)"));
    openWindow();
    pick(QStringLiteral("OLD"));
    QCOMPARE(text("Edit2"), QStringLiteral("12"));
    // With 10 - 12 negative, nothing is offered and recording stays disabled.
    QCOMPARE(edit(4)->text(), QString());
    QVERIFY(!recordButton()->isEnabled());
}

void SlaughterTest::racingWorkstationsNeverOverRecord()
{
    // Two workstations, each on its own connection, press "Rögzít" on the same delivery at
    // once: 4 of 10 heads are recorded, each wants the remaining 6 (or one of them only 3).
    const DbSettings settings[2] = {m_f->db.settings(), m_f->db.settings()};
    int closes = 0;
    int refusals = 0;
    // Fifty rounds give the two threads many chances to interleave differently.
    for (int round = 0; round < 50; ++round) {
        const QString serial = QStringLiteral("R-%1").arg(round);
        addDelivery(serial, 10, m_today, 7);
        m_f->db.exec(QStringLiteral("INSERT INTO vagas (sorsz_intra, db, sorszam) VALUES (:s, 4, '1 - 4')"),
                     {{QStringLiteral("s"), serial}});
        SlaughterBatch batches[2];
        for (int which : {0, 1}) {
            batches[which].deliveryId = deliveryId(serial);
            batches[which].date = m_today;
            // On odd rounds the second wants 3; either way 4 + 6 + 3 = 13 exceeds 10, so only one
            // batch can fit.
            batches[which].heads = which == 1 && round % 2 ? 3 : 6;
            // Ranges start at 5, after the seeded 1 - 4, e.g. 5 - 10 for six heads.
            batches[which].range = QStringLiteral("5 - %1").arg(4 + batches[which].heads);
        }
        const BatchRace race = BatchRace::run(serial, settings, batches);
        // Failed means an unexpected error rather than a refusal; both failure texts are shown.
        QVERIFY2(race.count(BatchRace::Failed) == 0, qPrintable(race.failure[0] + race.failure[1]));
        const int heads = m_f->db.scalar(QStringLiteral("SELECT SUM(db) FROM vagas WHERE sorsz_intra = :s"),
                                         {{QStringLiteral("s"), serial}}).toInt();
        const int closed = race.count(BatchRace::Closed);
        const QString state = m_f->db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :s"),
                                             {{QStringLiteral("s"), serial}});
        // Whatever the order, the sum never exceeds 10, and the delivery is closed exactly when
        // the six-head batch filled it to 10.
        QVERIFY2(heads <= 10, qPrintable(QStringLiteral("round %1: %2 heads").arg(round).arg(heads)));
        QVERIFY(closed <= 1);
        QCOMPARE(state == QLatin1String("Y"), heads == 10);
        QCOMPARE(closed == 1, heads == 10);
        // Exactly one of the two got through; the other was told why.
        QCOMPARE(race.count(BatchRace::Refused), 1);
        closes += closed;
        refusals += 1;
    }
    qInfo("50 rounds: %d closes, %d refusals", closes, refusals);
}

void SlaughterTest::moreHeadsThanDeliveredAreRefused_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("recorded");
    // Sixty heads never fit in 10; the whole 10 alone fits; 11 overshoots by one.
    QTest::newRow("60 and 60") << 60 << 60 << 0;
    QTest::newRow("60 and the whole 10") << 60 << 10 << 10;
    QTest::newRow("11 and 60") << 11 << 60 << 0;
}

void SlaughterTest::moreHeadsThanDeliveredAreRefused()
{
    // The count is the delivery's own, read under its lock: two workstations asking for more
    // than the 10 heads delivered never get them, whatever their windows showed.
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, recorded);
    addDelivery(QStringLiteral("T-10"), 10, m_today, 7);
    const DbSettings settings[2] = {m_f->db.settings(), m_f->db.settings()};
    SlaughterBatch batches[2];
    for (int which : {0, 1}) {
        batches[which].deliveryId = deliveryId(QStringLiteral("T-10"));
        batches[which].date = m_today;
        batches[which].heads = which == 0 ? first : second;
        // Both batches claim a range from 1, as two windows that each saw nothing recorded would.
        batches[which].range = QStringLiteral("1 - %1").arg(batches[which].heads);
    }
    const BatchRace race = BatchRace::run(QStringLiteral("T10"), settings, batches);
    QVERIFY2(race.count(BatchRace::Failed) == 0, qPrintable(race.failure[0] + race.failure[1]));
    // When one batch fits, only the other is refused; otherwise both are.
    QCOMPARE(race.count(BatchRace::Refused), recorded ? 1 : 2);
    QCOMPARE(recordedHeads(m_f->db.handle(), QStringLiteral("T-10")), recorded);
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok")),
             recorded ? QStringLiteral("Y") : QStringLiteral("N"));
}

void SlaughterTest::batchRecordedElsewhereIsRefusedInTheWindow()
{
    addDelivery(QStringLiteral("E-1"), 10, m_today, 7);
    openWindow();
    pick(QStringLiteral("E-1"));
    // The window offers the full 10, computed when the row was picked.
    QCOMPARE(edit(4)->text(), QStringLiteral("10"));
    // The delivery is closed elsewhere after this workstation picked it; only the check
    // under the lock can see it.
    m_f->db.exec(QStringLiteral("UPDATE beszallitasok SET levagott = 'Y'"));
    record(QStringLiteral("10"));
    // Nothing is saved, and the single message says so.
    QCOMPARE(m_f->db.count(QStringLiteral("vagas")), 0);
    QCOMPARE(m_f->dialogs.messages.size(), 1);
    QVERIFY2(m_f->dialogs.messages.first().contains(QStringLiteral("semmi sem került mentésre")),
             qPrintable(m_f->dialogs.messages.first()));
    // The counter and total stay as before, recording is disabled and the reloaded list no longer
    // shows the closed delivery.
    QCOMPARE(m_window->batchCounter(), 1);
    QCOMPARE(control<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("0"));
    QVERIFY(!recordButton()->isEnabled());
    QVERIFY(openSerials().isEmpty());
}

VZ_TEST_MAIN(SlaughterTest)
#include "tst_slaughter.moc"
