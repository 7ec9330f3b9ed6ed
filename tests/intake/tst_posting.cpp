/*
 * Tests the daily posting window (Form24, DailyPostingWindow) and SlaughterPosting against a live
 * database. The window lists open deliveries in DBGrid1, the chosen delivery's batches in DBGrid2
 * and the shared posting list temp_kiir in DBGrid3. Posting a head count appends a row whose range
 * "from - to" continues the numbering held in szamlalo under the key temp_kiir. One
 * ProgramFixture, started in initTestCase, serves every test: init empties deliveries, batches,
 * postings and the counter so numbering starts at 1, and cleanup deletes every window openWindow
 * made. Windows open with their countdown stopped, so tests advance re-reads tick by tick.
 */
#include "CapturePrinting.h"
#include "DeliveryRows.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "Ticks.h"
#include "core/Text.h"
#include "intake/DailyPostingWindow.h"
#include "intake/SlaughterPosting.h"
#include "ui/CountdownTimer.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <thread>

class PostingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void postingNumbersOnAndTotals();
    void twoWindowsAndReopenShareOneList();
    void rangesFollowRowsTheCounterDidNotGive();
    void racingWorkstationsNeverOverlap();
    void refusedCounts_data();
    void refusedCounts();
    void slaughterMeanwhileIsCountedAtPosting();
    void completeDeliveryOffersNothing();
    void countdownRereadsEvery121Ticks();
    void failedRereadKeepsCounting();
    void printPicksTheTemplateByTotal();

private:
    DailyPostingWindow* openWindow();
    template <class T> static T* control(DailyPostingWindow* w, const char* name)
    {
        return findControl<T>(w, QLatin1String(name));
    }
    static DataGrid* grid(DailyPostingWindow* w, int n)
    {
        return findControl<DataGrid>(w, QStringLiteral("DBGrid%1").arg(n));
    }
    static QLineEdit* heads(DailyPostingWindow* w) { return control<QLineEdit>(w, "Edit5"); }
    static QString total(DailyPostingWindow* w) { return control<QLineEdit>(w, "Edit8")->text(); }
    static QPushButton* postButton(DailyPostingWindow* w) { return control<QPushButton>(w, "BitBtn2"); }
    // Selects the delivery's row by serial in DBGrid1, which fills the window's fields for that
    // delivery.
    static void pick(DailyPostingWindow* w, const QString& serial)
    {
        if (!clickRow(grid(w, 1), QStringLiteral("sorsz_intra"), serial))
            QFAIL(qPrintable(QStringLiteral("no open delivery %1").arg(serial)));
    }
    // Sets the count directly and clicks BitBtn2; whether the posting was accepted is left to the
    // caller to check.
    static void post(DailyPostingWindow* w, const QString& count)
    {
        heads(w)->setText(count);
        postButton(w)->click();
    }
    // The posting list as stored: "kdb|sorsz_intra|sorszam" in insertion order.
    QStringList postings();

    std::unique_ptr<ProgramFixture> m_f;
    // Points into m_f's capture, so it stays valid for the whole run; its jobs are emptied in
    // init.
    CapturePrinting* m_printing = nullptr;
    // A QPointer turns null once its window is deleted elsewhere, and cleanup then skips it.
    QList<QPointer<DailyPostingWindow>> m_windows;
};

void PostingTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void PostingTest::init()
{
    // szamlalo is emptied too, so the counter restarts and the first posting of every test is
    // numbered from 1.
    for (const char* table : {"beszallitasok", "vagas", "temp_kiir"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    m_f->db.exec(QStringLiteral("DELETE FROM szamlalo"));
    m_f->dialogs.clear();
    // The capture lives as long as the fixture, so jobs printed by an earlier test are dropped
    // here.
    m_printing->jobs.clear();
}

void PostingTest::cleanup()
{
    for (const QPointer<DailyPostingWindow>& w : m_windows)
        if (w) {
            w->close();
            delete w;
        }
    m_windows.clear();
    m_f->dialogs.checkExpectedErrors();
}

DailyPostingWindow* PostingTest::openWindow()
{
    // qobject_cast yields null if Form24 is missing or of another type; without the window no test
    // can go on, hence qFatal.
    auto* w = qobject_cast<DailyPostingWindow*>(m_f->program->windows().create(QStringLiteral("Form24")));
    if (!w)
        qFatal("Form24 is not registered");
    m_windows << w;
    // The tests drive the countdown themselves.
    w->countdown()->stop();
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qFatal("the posting window was not shown");
    return w;
}

QStringList PostingTest::postings()
{
    SqlQuery q(m_f->db.handle());
    q.exec(QStringLiteral("SELECT kdb, sorsz_intra, sorszam FROM temp_kiir ORDER BY id"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(QStringLiteral("kdb")), q.value(QStringLiteral("sorsz_intra")),
                            q.value(QStringLiteral("sorszam"))}
                    .join(QLatin1Char('|'));
    return rows;
}

void PostingTest::opening()
{
    // A2 has the later date and is listed first; DONE, whose last field is Y, is not listed at
    // all.
    addDelivery(m_f->db, {QStringLiteral("A1"), 10, QStringLiteral("2024-03-01"), 9});
    addDelivery(m_f->db, {QStringLiteral("A2"), 10, QStringLiteral("2024-03-02"), 7});
    addDelivery(m_f->db, {QStringLiteral("DONE"), 10, QStringLiteral("2024-03-03"), 7, QStringLiteral("Y")});
    // Two stored rows of 12 and 8 heads give the total of 20 below, though no window posted them.
    m_f->db.exec(
        QStringLiteral("INSERT INTO temp_kiir (kdb, sorszam) VALUES (12, '1 - 12'), (8, '13 - 20')"));
    DailyPostingWindow* w = openWindow();

    QCOMPARE(columnValues(grid(w, 1), QStringLiteral("sorsz_intra")), texts({"A2", "A1"}));
    QVERIFY(grid(w, 1)->isColumnHidden(grid(w, 1)->queryModel()->record().indexOf(QStringLiteral("ID"))));
    QCOMPARE(control<QDateEdit>(w, "DateTimePicker1")->date(), QDate::currentDate());
    // Before a delivery is picked, Label1 and Label4 are hidden and both the count and the post
    // button are disabled.
    QVERIFY(control<QLabel>(w, "Label1")->isHidden());
    QVERIFY(control<QLabel>(w, "Label4")->isHidden());
    QVERIFY(!heads(w)->isEnabled());
    QVERIFY(!postButton(w)->isEnabled());
    QCOMPARE(heads(w)->text(), QString());
    QCOMPARE(control<QLabel>(w, "Label8")->text(), QString());
    // The total is what the shared list holds, whoever posted it.
    QCOMPARE(total(w), QStringLiteral("20"));
    QCOMPARE(grid(w, 3)->queryModel()->rowCount(), 2);
    QCOMPARE(grid(w, 3)->queryModel()->field(0, QStringLiteral("sorszam")), QStringLiteral("1 - 12"));
}

void PostingTest::postingNumbersOnAndTotals()
{
    // Delivered 30 with batches of 12 and 8: Label4 shows 30, Label1 the 20 already slaughtered,
    // and the count offers 30 - 20 = 10.
    addDelivery(m_f->db, {QStringLiteral("S-30"), 30, QStringLiteral("2024-03-01"), 7, QStringLiteral("N"),
                          QStringLiteral("Kovács Bt."), QStringLiteral("Bóly"), QStringLiteral("Bérvágás"),
                          QStringLiteral("101")});
    addBatch(m_f->db, QStringLiteral("S-30"), 12, QStringLiteral("2024-03-02"));
    addBatch(m_f->db, QStringLiteral("S-30"), 8, QStringLiteral("2024-03-03"));
    addDelivery(m_f->db, {QStringLiteral("S-7"), 7, QStringLiteral("2024-02-20")});
    DailyPostingWindow* w = openWindow();

    pick(w, QStringLiteral("S-30"));
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("30"));
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("20"));
    QVERIFY(control<QLabel>(w, "Label1")->isVisible());
    QCOMPARE(heads(w)->text(), QStringLiteral("10"));
    QVERIFY(heads(w)->hasFocus());
    QVERIFY(postButton(w)->isEnabled());
    // The delivery's batches, latest slaughter first.
    QCOMPARE(columnValues(grid(w, 2), QStringLiteral("db")), texts({"8", "12"}));

    // Enter in the field posts.
    QTest::keyClick(heads(w), Qt::Key_Return);
    // The counter is empty, so the first posting covers 1 - 10.
    QCOMPARE(postings(), QStringList{QStringLiteral("10|S-30|1 - 10")});
    // The delivery's last four fields, in the order given to addDelivery, are copied into the
    // posting row.
    QCOMPARE(m_f->db.scalar(
                 QStringLiteral("SELECT CONCAT_WS('|', ktenyeszto, kcim, bervagas, kod) FROM temp_kiir")),
             QStringLiteral("Kovács Bt.|Bóly|Bérvágás|101"));
    QCOMPARE(total(w), QStringLiteral("10"));
    QCOMPARE(w->rangeText(), QStringLiteral("1 - 10"));
    QCOMPARE(grid(w, 3)->queryModel()->rowCount(), 1);
    // Nothing more is posted until a delivery is chosen again: a second Enter does nothing.
    QVERIFY(!heads(w)->isEnabled());
    QVERIFY(!postButton(w)->isEnabled());
    QTest::keyClick(heads(w), Qt::Key_Return);
    QCOMPARE(postings().size(), 1);

    // The same delivery may be posted again: earlier postings are not slaughter yet.
    pick(w, QStringLiteral("S-30"));
    // The batches still total 20, so the offer is again 30 - 20 = 10, not 0.
    QCOMPARE(heads(w)->text(), QStringLiteral("10"));
    // Ranges continue where the last one ended: 4 heads get 11 - 14 and S-7's 7 heads get 15 - 21,
    // for a total of 21.
    post(w, QStringLiteral("4"));
    pick(w, QStringLiteral("S-7"));
    // S-7 has no batches, so Label1 reads 0.
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("0"));
    post(w, QStringLiteral("7"));
    QCOMPARE(postings(), texts({"10|S-30|1 - 10", "4|S-30|11 - 14", "7|S-7|15 - 21"}));
    QCOMPARE(total(w), QStringLiteral("21"));
    QCOMPARE(columnValues(grid(w, 3), QStringLiteral("sorszam")), texts({"1 - 10", "11 - 14", "15 - 21"}));
}

void PostingTest::twoWindowsAndReopenShareOneList()
{
    addDelivery(m_f->db, {QStringLiteral("P-1"), 50});
    addDelivery(m_f->db, {QStringLiteral("P-2"), 40});
    DailyPostingWindow* first = openWindow();
    DailyPostingWindow* second = openWindow();

    // Two windows take turns on one list: 10, 5 and 3 heads get 1 - 10, 11 - 15 and 16 - 18 in
    // posting order.
    pick(first, QStringLiteral("P-1"));
    post(first, QStringLiteral("10"));
    pick(second, QStringLiteral("P-2"));
    post(second, QStringLiteral("5"));
    pick(first, QStringLiteral("P-1"));
    post(first, QStringLiteral("3"));
    QCOMPARE(postings(), texts({"10|P-1|1 - 10", "5|P-2|11 - 15", "3|P-1|16 - 18"}));
    // Each window's total is the list's, after its own posting.
    QCOMPARE(first->rangeText(), QStringLiteral("16 - 18"));
    QCOMPARE(total(first), QStringLiteral("18"));
    QCOMPARE(total(second), QStringLiteral("15"));
    QCOMPARE(grid(first, 3)->queryModel()->rowCount(), 3);

    first->close();
    second->close();
    // A window opened afresh reads 18 from the stored list and continues with 19 - 20.
    DailyPostingWindow* reopened = openWindow();
    QCOMPARE(total(reopened), QStringLiteral("18"));
    pick(reopened, QStringLiteral("P-2"));
    post(reopened, QStringLiteral("2"));
    QCOMPARE(reopened->rangeText(), QStringLiteral("19 - 20"));

    // "Törlés" empties the list for everyone and numbering starts again at 1.
    control<QPushButton>(reopened, "BitBtn3")->click();
    QVERIFY(postings().isEmpty());
    QCOMPARE(total(reopened), QStringLiteral("0"));
    QCOMPARE(grid(reopened, 3)->queryModel()->rowCount(), 0);
    // The counter row is kept with the value 0 rather than removed.
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT ertek FROM szamlalo WHERE kulcs = 'temp_kiir'")),
             QStringLiteral("0"));
    pick(reopened, QStringLiteral("P-2"));
    post(reopened, QStringLiteral("6"));
    QCOMPARE(postings(), QStringList{QStringLiteral("6|P-2|1 - 6")});
}

void PostingTest::rangesFollowRowsTheCounterDidNotGive()
{
    // Rows posted by a workstation that numbers on its own (or before the counter existed).
    m_f->db.exec(
        QStringLiteral("INSERT INTO temp_kiir (kdb, sorsz_intra, sorszam) VALUES (40, 'OLD', '1 - 40')"));
    // No counter row exists after init, yet the next range starts after the stored 1 - 40, and the
    // counter is set to the range's end, 45.
    addDelivery(m_f->db, {QStringLiteral("N-1"), 20});
    DailyPostingWindow* w = openWindow();
    pick(w, QStringLiteral("N-1"));
    post(w, QStringLiteral("5"));
    QCOMPARE(postings().last(), QStringLiteral("5|N-1|41 - 45"));
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT ertek FROM szamlalo WHERE kulcs = 'temp_kiir'")),
             QStringLiteral("45"));
    QCOMPARE(total(w), QStringLiteral("45"));
}

void PostingTest::racingWorkstationsNeverOverlap()
{
    // 100000 heads keep every posting far under the delivered count, so none is refused.
    const QString id = addDelivery(m_f->db, {QStringLiteral("RACE"), 100000});
    constexpr int Postings = 40;
    // Two workstations post at the same time, each on its own connection.
    const auto workstation = [this, id](int n, QStringList* failures) {
        Database connection(QStringLiteral("workstation_%1").arg(n));
        try {
            connection.open(m_f->db.settings());
            for (int i = 0; i < Postings; ++i)
                SlaughterPosting::post(connection.handle(), {id, QStringLiteral("RACE"), {}, {}, {}, {}}, 1 + (i + n) % 3);
        } catch (const AppError& e) {
            *failures << e.message();
        }
    };
    // One list per thread, so the threads never write to the same list.
    QStringList failures1, failures2;
    std::thread first(workstation, 1, &failures1);
    std::thread second(workstation, 2, &failures2);
    first.join();
    second.join();
    QVERIFY2(failures1.isEmpty() && failures2.isEmpty(),
             qPrintable((failures1 + failures2).join(QLatin1Char('\n'))));

    // The ranges tile 1..total without a gap or an overlap, and the counter stands at the end.
    QList<QPair<int, int>> ranges;
    SqlQuery q(m_f->db.handle());
    q.exec(QStringLiteral("SELECT kdb, sorszam FROM temp_kiir"));
    while (q.next()) {
        const QStringList ends = q.value(QStringLiteral("sorszam")).split(QStringLiteral(" - "));
        QCOMPARE(ends.size(), 2);
        ranges.append({ends[0].toInt(), ends[1].toInt()});
        // Each range's width must equal its kdb: "41 - 45" holds 5 heads.
        QCOMPARE(ranges.last().second - ranges.last().first + 1, q.value(QStringLiteral("kdb")).toInt());
    }
    QCOMPARE(ranges.size(), 2 * Postings);
    // Sorted by start, each range must begin one past the previous end; for (1, 2) and (3, 5),
    // next goes 1, 3, 6 and the total is 5.
    std::sort(ranges.begin(), ranges.end());
    int next = 1;
    for (const auto& range : ranges) {
        QCOMPARE(range.first, next);
        next = range.second + 1;
    }
    // Both SlaughterPosting::total and the counter must stand at the last number handed out.
    QCOMPARE(SlaughterPosting::total(m_f->db.handle()), QString::number(next - 1));
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT ertek FROM szamlalo WHERE kulcs = 'temp_kiir'")),
             QString::number(next - 1));
}

void PostingTest::refusedCounts_data()
{
    // isError marks rows answered with an error dialog; the other rows leave a plain message in
    // dialogs.messages.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("isError");
    // 20 of the 30 heads are already slaughtered, so 15 more would make 35.
    QTest::newRow("over") << "15"
                          << "A kiírás több, mint amennyi beérkezett: 20 + 15 = 35 Beérkezett: 30" << false;
    QTest::newRow("zero") << "0"
                          << "A kiírt darabszám legalább 1 legyen!" << false;
    QTest::newRow("negative") << "-3"
                              << "A kiírt darabszám legalább 1 legyen!" << false;
    // The second character is a letter O, not a zero.
    QTest::newRow("not a number") << "1O"
                                  << "A \"Kiadható: \" mezőbe egész darabszámot írjon (most: \"1O\")."
                                  << true;
    QTest::newRow("empty") << ""
                           << "A \"Kiadható: \" mezőbe egész darabszámot írjon (most: \"\")." << true;
}

void PostingTest::refusedCounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, isError);
    addDelivery(m_f->db, {QStringLiteral("R-1"), 30});
    addBatch(m_f->db, QStringLiteral("R-1"), 20, QStringLiteral("2024-03-02"));
    DailyPostingWindow* w = openWindow();
    pick(w, QStringLiteral("R-1"));
    // The expected error is registered before posting so that the dialog it raises is matched.
    if (isError)
        m_f->dialogs.expectExactError(message);
    post(w, typed);

    QVERIFY(m_f->dialogs.expectedErrorsCame());
    // A refused count posts nothing and leaves the total at 0.
    QVERIFY(postings().isEmpty());
    QCOMPARE(total(w), QStringLiteral("0"));
    QCOMPARE(m_f->dialogs.messages, isError ? QStringList() : QStringList{message});
    m_f->dialogs.clear();
    // Only after the over-count is the field checked: it is reset to the remainder, 10.
    if (typed == QLatin1String("15"))
        QCOMPARE(heads(w)->text(), QStringLiteral("10"));
    // The delivery stays chosen: the exact remainder is accepted.
    post(w, QStringLiteral("10"));
    // Nothing was posted before, so the accepted 10 heads get 1 - 10.
    QCOMPARE(postings(), QStringList{QStringLiteral("10|R-1|1 - 10")});
}

void PostingTest::slaughterMeanwhileIsCountedAtPosting()
{
    addDelivery(m_f->db, {QStringLiteral("M-1"), 30});
    addBatch(m_f->db, QStringLiteral("M-1"), 20, QStringLiteral("2024-03-02"));
    DailyPostingWindow* w = openWindow();
    pick(w, QStringLiteral("M-1"));
    QCOMPARE(heads(w)->text(), QStringLiteral("10"));
    // The slaughter hall records 6 more heads on another workstation.
    addBatch(m_f->db, QStringLiteral("M-1"), 6, QStringLiteral("2024-03-03"));
    // The offer of 10 was computed at the pick; the posting re-reads the batches, 26 + 10 = 36
    // exceeds 30, so the count is refused and Label1 and the offer move to 26 and 4.
    post(w, QStringLiteral("10"));
    QCOMPARE(
        m_f->dialogs.messages,
        QStringList{QStringLiteral("A kiírás több, mint amennyi beérkezett: 26 + 10 = 36 Beérkezett: 30")});
    m_f->dialogs.clear();
    QVERIFY(postings().isEmpty());
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("26"));
    QCOMPARE(heads(w)->text(), QStringLiteral("4"));

    // The rest is slaughtered too: nothing is left to post.
    addBatch(m_f->db, QStringLiteral("M-1"), 4, QStringLiteral("2024-03-03"));
    // With all 30 heads now slaughtered, posting 4 is refused with one message, the offer drops to
    // 0 and both controls are disabled.
    post(w, QStringLiteral("4"));
    QCOMPARE(m_f->dialogs.messages.size(), 1);
    m_f->dialogs.clear();
    QCOMPARE(heads(w)->text(), QStringLiteral("0"));
    QVERIFY(!heads(w)->isEnabled());
    QVERIFY(!postButton(w)->isEnabled());
    QVERIFY(postings().isEmpty());
}

void PostingTest::completeDeliveryOffersNothing()
{
    // F-1 is slaughtered in full, so nothing is offered and posting stays disabled.
    addDelivery(m_f->db, {QStringLiteral("F-1"), 12});
    addBatch(m_f->db, QStringLiteral("F-1"), 12, QStringLiteral("2024-03-02"));
    addDelivery(m_f->db, {QStringLiteral("F-2"), 12});
    addBatch(m_f->db, QStringLiteral("F-2"), 14, QStringLiteral("2024-03-02"));
    DailyPostingWindow* w = openWindow();
    pick(w, QStringLiteral("F-1"));
    QCOMPARE(heads(w)->text(), QStringLiteral("0"));
    QVERIFY(!heads(w)->isEnabled());
    QVERIFY(!postButton(w)->isEnabled());
    // F-2 has 14 slaughtered of 12 delivered; the offer shows the negative remainder -2 and the
    // post button stays disabled.
    pick(w, QStringLiteral("F-2"));
    QCOMPARE(heads(w)->text(), QStringLiteral("-2"));
    QVERIFY(!postButton(w)->isEnabled());
}

void PostingTest::countdownRereadsEvery121Ticks()
{
    addDelivery(m_f->db, {QStringLiteral("C-1"), 30});
    DailyPostingWindow* w = openWindow();
    pick(w, QStringLiteral("C-1"));
    CountdownTimer* timer = w->countdown();
    auto* label = control<QLabel>(w, "Label8");

    // The first tick shows 120 left; changes made after it stay unseen until the cycle ends.
    tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("120 mp"));
    addDelivery(m_f->db, {QStringLiteral("C-2"), 10, QStringLiteral("2024-03-05")});
    m_f->db.exec(QStringLiteral("UPDATE beszallitasok SET levagott = 'Y' WHERE sorsz_intra = 'C-1'"));
    // Ticks 2 to 120 bring the label down to 1 mp while the grid stays unchanged.
    for (int n = 2; n <= 120; ++n)
        tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("1 mp"));
    QCOMPARE(columnValues(grid(w, 1), QStringLiteral("sorsz_intra")), QStringList{QStringLiteral("C-1")});

    // The 121st tick re-reads: the delivery completed elsewhere is gone, the new one is there.
    tickOnce(*timer);
    // On the re-read the label shows 120 without the unit; the next tick brings the unit back.
    QCOMPARE(label->text(), QStringLiteral("120"));
    QCOMPARE(columnValues(grid(w, 1), QStringLiteral("sorsz_intra")), QStringList{QStringLiteral("C-2")});
    // The chosen delivery's fields keep their values.
    QCOMPARE(heads(w)->text(), QStringLiteral("30"));
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("30"));
    tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("120 mp"));

    // "Frissít..." re-reads at once and starts the count again.
    for (int n = 0; n < 10; ++n)
        tickOnce(*timer);
    addDelivery(m_f->db, {QStringLiteral("C-3"), 10, QStringLiteral("2024-03-06")});
    // Ten ticks into a new cycle, Button1 re-reads at once and resets the remaining count to 120;
    // C-3, dated later, is listed before C-2.
    control<QPushButton>(w, "Button1")->click();
    QCOMPARE(label->text(), QStringLiteral("120"));
    QCOMPARE(timer->remaining(), 120);
    QVERIFY(timer->isActive());
    QCOMPARE(columnValues(grid(w, 1), QStringLiteral("sorsz_intra")), texts({"C-3", "C-2"}));
}

void PostingTest::failedRereadKeepsCounting()
{
    addDelivery(m_f->db, {QStringLiteral("E-1"), 30});
    DailyPostingWindow* w = openWindow();
    CountdownTimer* timer = w->countdown();
    // openWindow stopped the timer, and this test needs it running to check that it stays active.
    timer->start();
    // Renaming the table makes every re-read fail until it is renamed back.
    m_f->db.exec(QStringLiteral("RENAME TABLE beszallitasok TO beszallitasok_away"));
    m_f->dialogs.expectError();
    // Bounded at 300 ticks so that a re-read which never fails cannot hang the test.
    for (int n = 0; n < 300 && !timer->failing(); ++n)
        tickOnce(*timer);
    // The results are stored and checked only after the table is renamed back, so a failed check
    // cannot leave it renamed for later tests.
    const bool failed = timer->failing();
    const bool active = timer->isActive();
    const bool reported = m_f->dialogs.expectedErrorsCame();
    // A second failing re-read is not reported again.
    for (int n = 0; n < 121; ++n)
        tickOnce(*timer);
    m_f->db.exec(QStringLiteral("RENAME TABLE beszallitasok_away TO beszallitasok"));
    QVERIFY(failed);
    QVERIFY(active);
    QVERIFY(reported);
    m_f->dialogs.clear();

    // Ticking goes on, with the same bound, until a re-read succeeds again.
    for (int n = 0; n < 300 && timer->failing(); ++n)
        tickOnce(*timer);
    QVERIFY(!timer->failing());
    QVERIFY(timer->isActive());
    // After recovery the grid lists E-1 again.
    QCOMPARE(columnValues(grid(w, 1), QStringLiteral("sorsz_intra")), QStringList{QStringLiteral("E-1")});
}

void PostingTest::printPicksTheTemplateByTotal()
{
    addDelivery(m_f->db, {QStringLiteral("INTRA.EU.SK.2024.0012345"), 40, QStringLiteral("2024-03-01"), 7,
                          QStringLiteral("N"), QStringLiteral("Árvíztűrő Kft."),
                          QStringLiteral("Szombathely"), QStringLiteral("Bérvágás"), QStringLiteral("77")});
    DailyPostingWindow* w = openWindow();
    // A fixed date is set so that the printed text can be searched for it.
    control<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2024, 3, 4));
    // A fresh list prints the empty form.
    control<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    // With nothing posted the total is 0, and BitBtn1 previews ukobzas.lrf.
    QCOMPARE(m_printing->jobs[0].documentName, QStringLiteral("ukobzas.lrf"));
    QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    QString text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("2024. 03. 04.")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Összesen: 0 db")));

    pick(w, QStringLiteral("INTRA.EU.SK.2024.0012345"));
    // After posting 25 heads the total is 25, and the preview switches to kobzas.lrf.
    post(w, QStringLiteral("25"));
    control<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(m_printing->jobs.size(), 2);
    QCOMPARE(m_printing->jobs[1].documentName, QStringLiteral("kobzas.lrf"));
    text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("2024. 03. 04.")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Összesen: 25 db")));
    const QStringList row = {
        QStringLiteral("1 - 25"),      QStringLiteral("25"), QStringLiteral("Árvíztűrő Kft."),
        QStringLiteral("Szombathely"), QStringLiteral("77"), QStringLiteral("INTRA.EU.SK.2024.0012345"),
        QStringLiteral("Bérvágás")};
    // The cells are joined with \s+ and their dots escaped, so the serial's dots match literally
    // and the cells must appear in this order, separated only by whitespace.
    QVERIFY2(text.contains(QRegularExpression(
                 row.join(QStringLiteral("\\s+")).replace(QLatin1Char('.'), QStringLiteral("\\.")))),
             qPrintable(text));

    // After "Törlés" the total reads "0" and the empty form prints again.
    control<QPushButton>(w, "BitBtn3")->click();
    control<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(m_printing->jobs.last().documentName, QStringLiteral("ukobzas.lrf"));
}

VZ_TEST_MAIN(PostingTest)
#include "tst_posting.moc"
