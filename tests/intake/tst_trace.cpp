/*
 * Qt Test suite for the trace window ("Form17"), which lists deliveries from beszallitasok and,
 * for the delivery picked, its batches from vagas. initTestCase starts one program with no login
 * call and captures its printing. init empties both tables and the dialog and print records, and
 * each test adds rows through addDelivery and addBatch before openWindow creates the window.
 * cleanup closes and deletes that window, so no test sees another's. serials reads the delivery
 * numbers shown in grid 1, and pick clicks the row of one of them.
 */
#include "CapturePrinting.h"
#include "DeliveryRows.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/TraceWindow.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QPushButton>

class TraceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithEveryDelivery();
    void searchByDate_data();
    void searchByDate();
    void searchByNoteIsExact();
    void batchesOfTheChosenDelivery();
    void showAllKeepsTheBatches();
    void printsTheBatches();

private:
    void openWindow();
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    LabeledEdit* edit(int n) const { return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(n)); }
    QLabel* label(int n) const { return control<QLabel>(QStringLiteral("Label%1").arg(n)); }
    QPushButton* button(int n) const { return control<QPushButton>(QStringLiteral("BitBtn%1").arg(n)); }
    DataGrid* grid(int n) const { return control<DataGrid>(QStringLiteral("DBGrid%1").arg(n)); }
    // Values of column sorsz_intra, in the order grid 1 shows its rows.
    QStringList serials() const { return columnValues(grid(1), QStringLiteral("sorsz_intra")); }
    void pick(const QString& serial)
    {
        // clickRow returns false when no row carries the number; the test then stops, naming it.
        if (!clickRow(grid(1), QStringLiteral("sorsz_intra"), serial))
            QFAIL(qPrintable(QStringLiteral("no delivery %1").arg(serial)));
    }
    // A year of deliveries: two in June 2023 (one on the 14th), one in May, one in 2022.
    void addYear();

    std::unique_ptr<ProgramFixture> m_f;
    // Points into the fixture, which owns it, so it is valid as long as m_f lives.
    CapturePrinting* m_printing = nullptr;
    QPointer<TraceWindow> m_window;
};

void TraceTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void TraceTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_f->db.exec(QStringLiteral("DELETE FROM vagas"));
    m_f->dialogs.clear();
    m_printing->jobs.clear();
}

void TraceTest::cleanup()
{
    if (m_window)
        m_window->close();
    // If closing already deleted the window, the QPointer is null and this does nothing; otherwise
    // the window is deleted here.
    delete m_window;
    m_f->dialogs.checkExpectedErrors();
}

void TraceTest::openWindow()
{
    // qobject_cast yields null if the registry did not return a TraceWindow, which the QVERIFY
    // then catches.
    m_window = qobject_cast<TraceWindow*>(m_f->program->windows().create(QStringLiteral("Form17")));
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TraceTest::addYear()
{
    addDelivery(m_f->db, {QStringLiteral("614-A"), 20, QStringLiteral("2023-06-14"), 7});
    addDelivery(m_f->db, {QStringLiteral("620-B"), 30, QStringLiteral("2023-06-20"), 9, QStringLiteral("Y")});
    addDelivery(m_f->db, {QStringLiteral("502-C"), 15, QStringLiteral("2023-05-02"), 6, QStringLiteral("Y")});
    addDelivery(m_f->db,
                {QStringLiteral("1230-D"), 12, QStringLiteral("2022-12-30"), 10, QStringLiteral("Y")});
    // A delivery without a number, on the same day as 614-A; searchByNoteIsExact finds it by an
    // empty number and its count of 8.
    addDelivery(m_f->db, {QString(), 8, QStringLiteral("2023-06-14"), 12});
}

void TraceTest::opensWithEveryDelivery()
{
    addYear();
    openWindow();
    // Latest arrival first, slaughtered or not; the later hour first within a day.
    QCOMPARE(serials(), texts({"620-B", "", "614-A", "502-C", "1230-D"}));
    QCOMPARE(grid(1)->queryModel()->field(0, QStringLiteral("rendszam")), QStringLiteral("ABC-123"));
    // Both total labels stay hidden and the batch grid stays empty until a delivery is picked.
    QVERIFY(label(1)->isHidden());
    QVERIFY(label(4)->isHidden());
    QCOMPARE(grid(2)->queryModel()->rowCount(), 0);
}

void TraceTest::searchByDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Typed text matches the start of the date: "2023" finds four deliveries, "2023-06" three and
    // the full day two, while an empty text lists all.
    QTest::newRow("year") << "2023" << texts({"620-B", "", "614-A", "502-C"});
    QTest::newRow("month") << "2023-06" << texts({"620-B", "", "614-A"});
    QTest::newRow("day") << "2023-06-14" << texts({"", "614-A"});
    QTest::newRow("empty") << "" << texts({"620-B", "", "614-A", "502-C", "1230-D"});
    QTest::newRow("no match") << "2023-13" << QStringList{};
    // Text with quotes matches nothing rather than every row.
    QTest::newRow("quote") << "2023' OR '1'='1" << QStringList{};
}

void TraceTest::searchByDate()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    addYear();
    openWindow();
    edit(2)->setText(typed);
    button(2)->click();
    QCOMPARE(serials(), expected);
}

void TraceTest::searchByNoteIsExact()
{
    addYear();
    openWindow();
    // The number is matched whole, so "614" does not find "614-A".
    edit(1)->setText(QStringLiteral("614"));
    button(3)->click();
    QVERIFY(serials().isEmpty());
    edit(1)->setText(QStringLiteral("614-A"));
    button(3)->click();
    QCOMPARE(serials(), QStringList{QStringLiteral("614-A")});
    // An empty number finds the deliveries stored without one.
    edit(1)->setText(QString());
    button(3)->click();
    QCOMPARE(serials(), QStringList{QString()});
    // The count of 8 shows that the row found is the unnumbered delivery from addYear.
    QCOMPARE(grid(1)->queryModel()->field(0, QStringLiteral("db")), QStringLiteral("8"));
}

void TraceTest::batchesOfTheChosenDelivery()
{
    addYear();
    // Three batches of 620-B on different days, plus one of 502-C that must not show with 620-B.
    addBatch(m_f->db, QStringLiteral("620-B"), 10, QStringLiteral("2023-06-20"), QStringLiteral("1 - 10"));
    addBatch(m_f->db, QStringLiteral("620-B"), 5, QStringLiteral("2023-06-22"), QStringLiteral("1 - 5"));
    addBatch(m_f->db, QStringLiteral("620-B"), 10, QStringLiteral("2023-06-21"), QStringLiteral("31 - 40"));
    addBatch(m_f->db, QStringLiteral("502-C"), 15, QStringLiteral("2023-05-02"));
    openWindow();
    edit(1)->setText(QStringLiteral("620-B"));
    button(3)->click();
    pick(QStringLiteral("620-B"));
    // Batches come latest date first, whatever order they were added in.
    QCOMPARE(columnValues(grid(2), QStringLiteral("datum")),
             texts({"2023-06-22", "2023-06-21", "2023-06-20"}));
    QCOMPARE(columnValues(grid(2), QStringLiteral("sorszam")), texts({"1 - 5", "31 - 40", "1 - 10"}));
    // Label 4 shows the delivery's own count, 30, and label 1 the sum of its batches, 10 + 5 + 10
    // = 25.
    QCOMPARE(label(4)->text(), QStringLiteral("30"));
    QCOMPARE(label(1)->text(), QStringLiteral("25"));
    QVERIFY(label(1)->isVisible());
    QVERIFY(label(4)->isVisible());

    // A delivery without batches: an empty grid and an empty total, not 0.
    button(4)->click();
    pick(QStringLiteral("614-A"));
    QCOMPARE(grid(2)->queryModel()->rowCount(), 0);
    QCOMPARE(label(4)->text(), QStringLiteral("20"));
    QCOMPARE(label(1)->text(), QString());
    QVERIFY(label(1)->isVisible());

    // Moving with the keyboard follows the rows as a click does.
    grid(1)->setFocus();
    // In the full list 614-A is followed by 502-C, so one step down picks it and its single batch
    // of 15.
    QTest::keyClick(grid(1), Qt::Key_Down);
    QCOMPARE(grid(1)->currentField(QStringLiteral("sorsz_intra")), QStringLiteral("502-C"));
    QCOMPARE(label(1)->text(), QStringLiteral("15"));
    QCOMPARE(columnValues(grid(2), QStringLiteral("db")), QStringList{QStringLiteral("15")});
}

void TraceTest::showAllKeepsTheBatches()
{
    addYear();
    addBatch(m_f->db, QStringLiteral("502-C"), 15, QStringLiteral("2023-05-02"));
    openWindow();
    edit(2)->setText(QStringLiteral("2023-05"));
    button(2)->click();
    pick(QStringLiteral("502-C"));
    edit(1)->setText(QStringLiteral("x"));
    // Button 4 lists all five deliveries, empties both search fields and hides the totals, but the
    // batch grid keeps the batch of 502-C.
    button(4)->click();
    QCOMPARE(serials().size(), 5);
    QCOMPARE(edit(1)->text(), QString());
    QCOMPARE(edit(2)->text(), QString());
    QVERIFY(label(1)->isHidden());
    QVERIFY(label(4)->isHidden());
    QCOMPARE(grid(2)->queryModel()->rowCount(), 1);
}

void TraceTest::printsTheBatches()
{
    // One delivery of 30 with two batches, 18 and 12, so the printed slaughter total is also 30.
    addDelivery(m_f->db, {QStringLiteral("INTRA.EU.CZ.2023.0004711"), 30, QStringLiteral("2023-06-14"), 7,
                          QStringLiteral("Y"), QStringLiteral("Árvíztűrő Kft."), QStringLiteral("Brno"),
                          QStringLiteral("Bérvágás"), QStringLiteral("88"), QStringLiteral("4 6")});
    addBatch(m_f->db, QStringLiteral("INTRA.EU.CZ.2023.0004711"), 18, QStringLiteral("2023-06-15"),
             QStringLiteral("1 - 18"), QStringLiteral("4"));
    addBatch(m_f->db, QStringLiteral("INTRA.EU.CZ.2023.0004711"), 12, QStringLiteral("2023-06-16"),
             QStringLiteral("7 - 18"), QStringLiteral("6"));
    openWindow();
    // Printing with no delivery picked shows a notice and starts no job.
    button(1)->click();
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Előbb válasszon beszállítást a listából!")});
    m_f->dialogs.clear();
    QVERIFY(m_printing->jobs.isEmpty());

    pick(QStringLiteral("INTRA.EU.CZ.2023.0004711"));
    button(1)->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].documentName, QStringLiteral("vagas.lrf"));
    const QString text = m_printing->lastText();
    for (const QString& wanted :
         {QStringLiteral("Beérkezés dátuma: 2023-06-14"), QStringLiteral("Szállás: 4 6"),
          QStringLiteral("Beérkezett: 30 db"), QStringLiteral("Levágott összesen: 30 db")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + text));
    // The batches, latest slaughter first.
    const int later = text.indexOf(
        QRegularExpression(QStringLiteral("2023-06-16\\s+12\\s+INTRA\\.EU\\.CZ\\.2023\\.0004711\\s+Minta "
                                          "Farm Kft\\.\\s+Kisfalu\\s+12\\s+2024-03-01\\s+6\\s+7 - 18")));
    const int earlier = text.indexOf(QRegularExpression(
        QStringLiteral("2023-06-15\\s+12\\s+INTRA.*Kisfalu\\s+18\\s+2024-03-01\\s+4\\s+1 - 18")));
    // The 2023-06-16 batch must appear before the 2023-06-15 batch in the printed text.
    QVERIFY2(later >= 0 && earlier > later, qPrintable(text));
}

VZ_TEST_MAIN(TraceTest)
#include "tst_trace.moc"
