/*
 * Qt Test cases for the weights window (Form35), which lists every delivery newest first and
 * writes a typed kg value into the chosen row. The fixture starts once; init empties the delivery
 * table. Several windows can be open at once, so cleanup closes and deletes every window
 * openWindow created. The class's own addDelivery inserts a fixed row and returns its new ID; pick
 * clicks a grid row by ID, activate sends a WindowActivate event, and weight reads kg back by ID.
 */
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/WeightsWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QPushButton>

class WeightsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listsEveryDeliveryNewestFirst();
    void saveUpdatesTheChosenRow_data();
    void saveUpdatesTheChosenRow();
    void activationRereadsAndEmpties();
    void saveWithoutChoiceChangesNothing();
    void windowsWorkIndependently();

private:
    QString addDelivery(const QString& serial, const QString& kg = QString());
    WeightsWindow* openWindow();
    // LabeledEdit1 to LabeledEdit7 show the chosen row's columns in the order of the list query.
    static LabeledEdit* edit(WeightsWindow* w, int n)
    {
        return w->findChild<LabeledEdit*>(QStringLiteral("LabeledEdit%1").arg(n));
    }
    static DataGrid* grid(WeightsWindow* w) { return w->findChild<DataGrid*>(QStringLiteral("DBGrid1")); }
    // A mouse click on the delivery with the ID.
    static void pick(WeightsWindow* w, const QString& id);
    // Sends the event straight to the window, so its activation handling runs without a window
    // manager granting focus.
    static void activate(WeightsWindow* w);
    QString weight(const QString& id) const
    {
        return m_f->db.scalar(QStringLiteral("SELECT kg FROM beszallitasok WHERE ID = :id"),
                              {{QStringLiteral("id"), id}});
    }

    std::unique_ptr<ProgramFixture> m_f;
    // QPointers, so cleanup skips a window that has already been destroyed.
    QList<QPointer<WeightsWindow>> m_windows;
};

void WeightsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void WeightsTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_f->dialogs.clear();
}

void WeightsTest::cleanup()
{
    for (const QPointer<WeightsWindow>& w : m_windows)
        if (w) {
            w->close();
            delete w;
        }
    m_windows.clear();
    m_f->dialogs.checkExpectedErrors();
}

QString WeightsTest::addDelivery(const QString& serial, const QString& kg)
{
    // kg is always bound; the default empty QString stores an empty weight.
    m_f->db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, sorsz_intra, kg) "
                                "VALUES ('2024-03-01', 7, 'Minta Farm Kft.', 'Kisfalu', '42', :s, :kg)"),
                 {{QStringLiteral("s"), serial}, {QStringLiteral("kg"), kg}});
    // Taken right after the insert, MAX(ID) is the new row's ID, since only this test writes the
    // table.
    return m_f->db.scalar(QStringLiteral("SELECT MAX(ID) FROM beszallitasok"));
}

WeightsWindow* WeightsTest::openWindow()
{
    auto* w = qobject_cast<WeightsWindow*>(m_f->program->windows().create(QStringLiteral("Form35")));
    m_windows << w;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qFatal("the weights window was not shown");
    // Activation is what reads the list, as activationRereadsAndEmpties shows, so the window is
    // activated once on opening.
    activate(w);
    return w;
}

void WeightsTest::pick(WeightsWindow* w, const QString& id)
{
    // Only rows the model has loaded are searched. The click lands on the centre of the row's
    // third cell, making the choice a real mouse click on the view.
    const PagedQueryModel* model = grid(w)->queryModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->field(row, QStringLiteral("ID")) == id) {
            QTest::mouseClick(grid(w)->viewport(), Qt::LeftButton, {},
                              grid(w)->visualRect(model->index(row, 2)).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no delivery %1").arg(id)));
}

void WeightsTest::activate(WeightsWindow* w)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &event);
}

void WeightsTest::listsEveryDeliveryNewestFirst()
{
    const QString first = addDelivery(QStringLiteral("A"));
    const QString second = addDelivery(QStringLiteral("B"), QStringLiteral("2450"));
    WeightsWindow* w = openWindow();
    const PagedQueryModel* model = grid(w)->queryModel();
    // Compared as exact text, including the double space before "from".
    QCOMPARE(model->sql(),
             QStringLiteral(
                 "Select ID,datum,sorsz_intra,tenyeszet,cim,db,kg  from beszallitasok ORDER BY ID DESC"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->field(0, QStringLiteral("ID")), second);
    QCOMPARE(model->field(1, QStringLiteral("ID")), first);

    pick(w, second);
    // The edits follow the query's columns: ID, date, serial, farm, place, count, kg.
    const QStringList expected = {second, "2024-03-01", "B", "Minta Farm Kft.", "Kisfalu", "42", "2450"};
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(edit(w, n)->text(), expected[n - 1]);
    // After a pick, focus moves to the kg edit, ready for typing.
    QVERIFY(edit(w, 7)->edit()->hasFocus());
}

void WeightsTest::saveUpdatesTheChosenRow_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Enter") << true << "2450";
    QTest::newRow("button") << false << "2450";
    // The field takes any text.
    QTest::newRow("free text") << false << "kb. 2,4 t";
}

void WeightsTest::saveUpdatesTheChosenRow()
{
    QFETCH(bool, byEnter);
    QFETCH(QString, typed);
    // Same serial twice: the ID alone tells them apart.
    const QString other = addDelivery(QStringLiteral("S-1"), QStringLiteral("100"));
    const QString chosen = addDelivery(QStringLiteral("S-1"));
    WeightsWindow* w = openWindow();
    pick(w, chosen);
    edit(w, 7)->setText(typed);
    if (byEnter)
        QTest::keyClick(edit(w, 7)->edit(), Qt::Key_Return);
    else
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();

    // Only the row with the picked ID changes, even though both rows share the serial.
    QCOMPARE(weight(chosen), typed);
    QCOMPARE(weight(other), QStringLiteral("100"));
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(edit(w, n)->text(), QString());
    // The list is read again after saving, so row 0 shows the new value.
    QCOMPARE(grid(w)->queryModel()->field(0, QStringLiteral("kg")), typed);
}

void WeightsTest::activationRereadsAndEmpties()
{
    const QString id = addDelivery(QStringLiteral("A"));
    WeightsWindow* w = openWindow();
    pick(w, id);
    // The typed value is never saved, and the activation below discards it.
    edit(w, 7)->setText(QStringLiteral("999"));
    const QString newer = addDelivery(QStringLiteral("B"));
    activate(w);
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(edit(w, n)->text(), QString());
    // The delivery added after opening now heads the list, which shows that activation read the
    // list again.
    QCOMPARE(grid(w)->queryModel()->field(0, QStringLiteral("ID")), newer);
    QCOMPARE(weight(id), QString());
}

void WeightsTest::saveWithoutChoiceChangesNothing()
{
    const QString id = addDelivery(QStringLiteral("A"), QStringLiteral("100"));
    WeightsWindow* w = openWindow();
    // Enter with no row chosen saves nothing but still empties the field.
    edit(w, 7)->setText(QStringLiteral("5"));
    QTest::keyClick(edit(w, 7)->edit(), Qt::Key_Return);
    QCOMPARE(weight(id), QStringLiteral("100"));
    QCOMPARE(edit(w, 7)->text(), QString());
}

void WeightsTest::windowsWorkIndependently()
{
    const QString a = addDelivery(QStringLiteral("A"));
    const QString b = addDelivery(QStringLiteral("B"));
    WeightsWindow* first = openWindow();
    WeightsWindow* second = openWindow();
    QVERIFY(first != second);
    // The registry's current window for the form is the one opened last.
    QCOMPARE(m_f->program->windows().current(QStringLiteral("Form35")), second);
    pick(first, a);
    pick(second, b);
    edit(first, 7)->setText(QStringLiteral("1111"));
    edit(second, 7)->setText(QStringLiteral("2222"));
    QTest::keyClick(edit(first, 7)->edit(), Qt::Key_Return);
    QCOMPARE(weight(a), QStringLiteral("1111"));
    QCOMPARE(weight(b), QString());
    // A save in one window leaves the other window's choice as it was.
    QCOMPARE(edit(second, 1)->text(), b);
    second->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QCOMPARE(weight(b), QStringLiteral("2222"));
    // The first window's list is its own: it shows the second save only once re-read.
    QCOMPARE(grid(first)->queryModel()->field(0, QStringLiteral("kg")), QString());
    // Closing the first window does not disturb the second.
    first->close();
    QCOMPARE(grid(second)->queryModel()->rowCount(), 2);
}

VZ_TEST_MAIN(WeightsTest)
#include "tst_weights.moc"
