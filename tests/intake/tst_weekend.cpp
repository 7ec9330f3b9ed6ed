/*
 * Qt Test cases for the weekend window (Form30). The window lists deliveries still open for
 * slaughter, shows the chosen one's remaining count and records that count into temp_hetvege. The
 * fixture starts once. init empties the delivery, batch and weekend tables and the captures;
 * cleanup closes and deletes the window and checks expected errors. The inline helpers look up
 * controls by name on m_window, read edits and fields as text, and pick a delivery by clicking its
 * row in grid 1; weekendRows reads the stored list back for comparison.
 */
#include "CapturePrinting.h"
#include "DeliveryRows.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/WeekendWindow.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QPushButton>

class WeekendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void recordsWhatIsLeft_data();
    void recordsWhatIsLeft();
    void slaughterMeanwhileIsCountedAtRecording();
    void sameDeliveryTwiceThenEmptyAndPrint();

private:
    void openWindow();
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    QString edit(int n) const { return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(n))->text(); }
    QString field(const char* name) const { return control<QLineEdit>(QLatin1String(name))->text(); }
    QPushButton* button(const char* name) const { return control<QPushButton>(QLatin1String(name)); }
    DataGrid* grid(int n) const { return control<DataGrid>(QStringLiteral("DBGrid%1").arg(n)); }
    // Selects a delivery the way a user does, by clicking the row whose sorsz_intra equals the
    // serial.
    void pick(const QString& serial)
    {
        if (!clickRow(grid(1), QStringLiteral("sorsz_intra"), serial))
            QFAIL(qPrintable(QStringLiteral("no open delivery %1").arg(serial)));
    }
    // The weekend list as stored, one "hkod|htenyeszto|hcim|hdb|hbervagas" per row in order.
    QStringList weekendRows();

    std::unique_ptr<ProgramFixture> m_f;
    CapturePrinting* m_printing = nullptr;
    // A QPointer, so cleanup skips a window that was already destroyed.
    QPointer<WeekendWindow> m_window;
};

void WeekendTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void WeekendTest::init()
{
    // temp_hetvege is emptied as well, so the stored weekend list starts empty in every case.
    for (const char* table : {"beszallitasok", "vagas", "temp_hetvege"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    m_f->dialogs.clear();
    m_printing->jobs.clear();
}

void WeekendTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    m_f->dialogs.checkExpectedErrors();
}

void WeekendTest::openWindow()
{
    m_window = qobject_cast<WeekendWindow*>(m_f->program->windows().create(QStringLiteral("Form30")));
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

QStringList WeekendTest::weekendRows()
{
    SqlQuery q(m_f->db.handle());
    // Ordering by id returns rows in the order they were recorded, which the two-row case relies
    // on.
    q.exec(QStringLiteral("SELECT * FROM temp_hetvege ORDER BY id"));
    QStringList rows;
    // A missing value leaves two bars side by side, as in the trailing empty hbervagas that
    // slaughterMeanwhileIsCountedAtRecording expects.
    while (q.next())
        rows << QStringList{q.value(QStringLiteral("hkod")), q.value(QStringLiteral("htenyeszto")),
                            q.value(QStringLiteral("hcim")), q.value(QStringLiteral("hdb")),
                            q.value(QStringLiteral("hbervagas"))}
                    .join(QLatin1Char('|'));
    return rows;
}

void WeekendTest::opening()
{
    // W-1 and W-2 share a day at hours 9 and 11. W-3, which passes "Y", stays out of the open
    // list.
    addDelivery(m_f->db, {QStringLiteral("W-1"), 10, QStringLiteral("2024-03-01"), 9});
    addDelivery(m_f->db, {QStringLiteral("W-2"), 10, QStringLiteral("2024-03-01"), 11});
    addDelivery(m_f->db, {QStringLiteral("W-3"), 10, QStringLiteral("2024-03-02"), 6, QStringLiteral("Y")});
    // A row already in temp_hetvege shows that the list grid reads the table as it stands when the
    // window opens.
    m_f->db.exec(
        QStringLiteral("INSERT INTO temp_hetvege (hkod, htenyeszto, hdb) VALUES ('9', 'Régi Farm', '3')"));
    openWindow();
    // The deliveries not yet fully slaughtered, the later hour first within a day.
    QCOMPARE(columnValues(grid(1), QStringLiteral("sorsz_intra")), texts({"W-2", "W-1"}));
    // The list shows every column of the table, its own key not among them.
    QCOMPARE(grid(2)->queryModel()->record().count(), 5);
    QCOMPARE(grid(2)->queryModel()->field(0, QStringLiteral("htenyeszto")), QStringLiteral("Régi Farm"));
    for (int n : {1, 3, 4, 6, 9})
        QCOMPARE(edit(n), QString());
    // The record button stays off until a delivery is picked.
    QVERIFY(!button("BitBtn1")->isEnabled());
}

void WeekendTest::recordsWhatIsLeft_data()
{
    QTest::addColumn<int>("delivered");
    QTest::addColumn<int>("slaughtered");
    QTest::addColumn<QString>("left");
    // The remainder is delivered minus slaughtered when positive: 40 - 25 = 15. With 42 recorded
    // against 40 the field stays empty rather than showing -2.
    QTest::newRow("part slaughtered") << 40 << 25 << "15";
    QTest::newRow("none slaughtered") << 40 << 0 << "40";
    QTest::newRow("all slaughtered") << 40 << 40 << "";
    QTest::newRow("over-recorded") << 40 << 42 << "";
}

void WeekendTest::recordsWhatIsLeft()
{
    QFETCH(int, delivered);
    QFETCH(int, slaughtered);
    QFETCH(QString, left);
    // The ninth value, 101, appears in LabeledEdit1 and is stored as hkod.
    addDelivery(m_f->db, {QStringLiteral("H-1"), delivered, QStringLiteral("2024-03-01"), 7,
                          QStringLiteral("N"), QStringLiteral("Kovács Bt."), QStringLiteral("Bóly"),
                          QStringLiteral("Bérvágás"), QStringLiteral("101")});
    // A zero count adds no batch rather than a batch of zero.
    if (slaughtered > 0)
        addBatch(m_f->db, QStringLiteral("H-1"), slaughtered, QStringLiteral("2024-03-02"));
    openWindow();
    pick(QStringLiteral("H-1"));
    QCOMPARE(edit(1), QStringLiteral("101"));
    QCOMPARE(edit(3), QStringLiteral("Kovács Bt."));
    QCOMPARE(edit(6), QStringLiteral("Bóly"));
    QCOMPARE(edit(9), QStringLiteral("Bérvágás"));
    QCOMPARE(field("Edit1"), QString::number(delivered));
    QCOMPARE(field("Edit2"), QString::number(slaughtered));
    QCOMPARE(edit(4), left);
    // Recording is possible exactly when something remains.
    QCOMPARE(button("BitBtn1")->isEnabled(), !left.isEmpty());
    if (left.isEmpty())
        return;

    button("BitBtn1")->click();
    // One row is stored, with the remainder as hdb.
    QCOMPARE(weekendRows(), QStringList{QStringLiteral("101|Kovács Bt.|Bóly|%1|Bérvágás").arg(left)});
    QCOMPARE(grid(2)->queryModel()->rowCount(), 1);
    // After recording, every edit and both count fields are emptied.
    for (int n : {1, 3, 4, 6, 9})
        QCOMPARE(edit(n), QString());
    QCOMPARE(field("Edit1"), QString());
    QCOMPARE(field("Edit2"), QString());
    // Nothing more is recorded until a delivery is chosen again.
    QVERIFY(!button("BitBtn1")->isEnabled());
}

void WeekendTest::slaughterMeanwhileIsCountedAtRecording()
{
    addDelivery(m_f->db, {QStringLiteral("H-2"), 30});
    addDelivery(m_f->db, {QStringLiteral("H-3"), 30});
    openWindow();
    pick(QStringLiteral("H-2"));
    QCOMPARE(edit(4), QStringLiteral("30"));
    // The whole 30 is slaughtered after the pick, so the remainder on screen is stale when the
    // button is pressed.
    addBatch(m_f->db, QStringLiteral("H-2"), 30, QStringLiteral("2024-03-02"));
    button("BitBtn1")->click();
    // The count is taken again at the click; with nothing left, the click raises this message and
    // stores nothing.
    QCOMPARE(m_f->dialogs.messages,
             QStringList{QStringLiteral("Ennek a beszállításnak már nincs levágatlan darabja.")});
    // Cleared so this expected message does not remain among the captured ones.
    m_f->dialogs.clear();
    QVERIFY(weekendRows().isEmpty());
    // Edit2 now shows the recounted 30, and the remainder field is emptied.
    QCOMPARE(field("Edit2"), QStringLiteral("30"));
    QCOMPARE(edit(4), QString());
    QVERIFY(!button("BitBtn1")->isEnabled());

    // A batch recorded meanwhile lowers what is recorded.
    pick(QStringLiteral("H-3"));
    // 12 are slaughtered after the pick, so the click stores 30 - 12 = 18, not the 30 shown.
    addBatch(m_f->db, QStringLiteral("H-3"), 12, QStringLiteral("2024-03-02"));
    button("BitBtn1")->click();
    QCOMPARE(weekendRows(), QStringList{QStringLiteral("12|Minta Farm Kft.|Kisfalu|18|")});
}

void WeekendTest::sameDeliveryTwiceThenEmptyAndPrint()
{
    // The empty eighth value leaves hbervagas empty, and the ninth, 55, becomes hkod.
    addDelivery(m_f->db, {QStringLiteral("H-4"), 25, QStringLiteral("2024-03-01"), 7, QStringLiteral("N"),
                          QStringLiteral("Árvíztűrő Kft."), QStringLiteral("Szombathely"), QString(),
                          QStringLiteral("55")});
    openWindow();
    pick(QStringLiteral("H-4"));
    // Each record disables the button, so the delivery is picked again. Recording it twice stores
    // two identical rows with no duplicate check.
    button("BitBtn1")->click();
    pick(QStringLiteral("H-4"));
    button("BitBtn1")->click();
    QCOMPARE(weekendRows().size(), 2);
    QCOMPARE(grid(2)->queryModel()->rowCount(), 2);

    // Button2 prints the stored list.
    button("Button2")->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].documentName, QStringLiteral("hetvege.lrf"));
    const QString text = m_printing->lastText();
    const QRegularExpression row(QStringLiteral("55\\s+Árvíztűrő Kft\\.\\s+Szombathely\\s+25"));
    // Both recorded rows are printed.
    QCOMPARE(text.count(row), 2);

    // Button1 empties the stored list and its grid.
    button("Button1")->click();
    QVERIFY(weekendRows().isEmpty());
    QCOMPARE(grid(2)->queryModel()->rowCount(), 0);
}

VZ_TEST_MAIN(WeekendTest)
#include "tst_weekend.moc"
