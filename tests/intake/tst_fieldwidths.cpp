/*
 * Each test runs on a fresh intake window (Form10), with the deliveries table emptied and the
 * recorded dialogs cleared; cleanup closes and deletes it, closes any Form41 window and checks
 * that every expected error came. The typing tests type 45 characters past a column's width and
 * expect the text to stop at the width. field() finds a line edit by name whether it sits in a
 * LabeledEdit, an editable combo box or stands alone. The fourth test fills in a delivery whose
 * serial overflows only once the prefix is added, and expects a refusal with nothing stored or
 * printed.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/IntakeWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

// Too-long text in the intake window: it cannot be typed past its column's width, and what
// still does not fit is refused in Hungarian with nothing stored.
class FieldWidthsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typingStopsAtTheColumnWidth_data();
    void typingStopsAtTheColumnWidth();
    void prefixedSerialTooLongIsRefused();
    void supplierAndWeightFieldsStopToo_data();
    void supplierAndWeightFieldsStopToo();

private:
    QLineEdit* field(const QString& name) const;

    std::unique_ptr<ProgramFixture> m_f;
    // Points into the fixture's print capture; its job list must stay empty after a refused save.
    CapturePrinting* m_printing = nullptr;
    QPointer<IntakeWindow> m_window;
};

void FieldWidthsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/intake/data/intake_suppliers.sql"));
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void FieldWidthsTest::init()
{
    // Emptied so that the count of 0 in prefixedSerialTooLongIsRefused reflects this test alone.
    m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_f->dialogs.clear();
    m_window = qobject_cast<IntakeWindow*>(m_f->program->windows().create(QStringLiteral("Form10")));
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void FieldWidthsTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    if (FormBase* mail = m_f->program->windows().current(QStringLiteral("Form41")))
        mail->close();
    m_f->dialogs.checkExpectedErrors();
}

QLineEdit* FieldWidthsTest::field(const QString& name) const
{
    // Tried in this order: a LabeledEdit's edit, then a combo box's line edit, then a plain
    // QLineEdit.
    if (auto* labeled = m_window->findChild<LabeledEdit*>(name))
        return labeled->edit();
    if (auto* combo = m_window->findChild<QComboBox*>(name))
        return combo->lineEdit();
    return m_window->findChild<QLineEdit*>(name);
}

void FieldWidthsTest::typingStopsAtTheColumnWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("Beszállító: tenyeszet") << "LabeledEdit2" << 255;
    QTest::newRow("Sorszám: sorsz_intra") << "LabeledEdit4" << 100;
    QTest::newRow("Mennyiség: db") << "LabeledEdit6" << 20;
    QTest::newRow("Szállások száma: szallas") << "LabeledEdit8" << 100;
    QTest::newRow("Súly: kg") << "LabeledEdit9" << 40;
    QTest::newRow("integrator") << "ComboBox1" << 255;
    QTest::newRow("rendszam") << "ComboBox2" << 40;
    QTest::newRow("pot") << "ComboBox3" << 40;
    QTest::newRow("kód keresés") << "Edit1" << 40;
}

void FieldWidthsTest::typingStopsAtTheColumnWidth()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QLineEdit* edit = field(name);
    QVERIFY(edit);
    edit->clear();
    // For example width 20: 65 characters are typed and 20 remain.
    QTest::keyClicks(edit, QString(width + 45, QLatin1Char('7')));
    QCOMPARE(edit->text().size(), width);
    // The limit must come from maxLength, not from trimming after typing.
    QCOMPARE(edit->maxLength(), width);
}

void FieldWidthsTest::prefixedSerialTooLongIsRefused()
{
    // "INTRA.EU." goes in front of a foreign serial: 100 typed characters make 109.
    DataGrid* own = findControl<DataGrid>(m_window, QStringLiteral("DBGrid2"));
    const PagedQueryModel* model = own->queryModel();
    int row = 0;
    // Scans the own-supplier grid for the row whose kod is "10"; reaching rowCount means it is
    // missing.
    while (row < model->rowCount() && model->field(row, QStringLiteral("kod")) != QLatin1String("10"))
        ++row;
    QVERIFY(row < model->rowCount());
    QTest::mouseClick(own->viewport(), Qt::LeftButton, {}, own->visualRect(model->index(row, 1)).center());
    m_window->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
    // 100 characters fill the serial field to its width, so only the prefix makes the text
    // overflow.
    QTest::keyClicks(field(QStringLiteral("LabeledEdit4")), QString(100, QLatin1Char('S')));
    field(QStringLiteral("LabeledEdit6"))->setText(QStringLiteral("42"));
    field(QStringLiteral("LabeledEdit9"))->setText(QStringLiteral("4630.5"));
    // Registered before the click; cleanup's checkExpectedErrors then verifies that it came.
    m_f->dialogs.expectError(QStringLiteral("A(z) \u201esorsz_intra\u201d mezőbe írt szöveg hosszabb"));
    findControl<QPushButton>(m_window, QStringLiteral("BitBtn1"))->click();

    QCOMPARE(m_f->db.count(QStringLiteral("beszallitasok")), 0);
    QCOMPARE(m_printing->jobs.size(), 0);
}

void FieldWidthsTest::supplierAndWeightFieldsStopToo_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("bérvágató kód") << "Form20" << "LabeledEdit1" << 40;
    QTest::newRow("bérvágató neve") << "Form20" << "LabeledEdit2" << 255;
    QTest::newRow("saját cím") << "Form20" << "LabeledEdit6" << 255;
    QTest::newRow("tömeg") << "Form35" << "LabeledEdit7" << 40;
    QTest::newRow("vágás szállás száma") << "Form16" << "LabeledEdit8" << 100;
}

void FieldWidthsTest::supplierAndWeightFieldsStopToo()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(int, width);
    WindowRegistry& windows = m_f->program->windows();
    // Form20 is the registry's existing instance and is kept; the other forms are created for each
    // row and deleted at the end.
    FormBase* window = form == QLatin1String("Form20") ? windows.current(form) : windows.create(form);
    QVERIFY(window);
    auto* edit = window->findChild<LabeledEdit*>(name);
    QVERIFY(edit);
    edit->clear();
    edit->setEnabled(true); // the slaughter window enables it once a delivery is chosen
    QTest::keyClicks(edit->edit(), QString(width + 45, QLatin1Char('7')));
    QCOMPARE(edit->text().size(), width);
    // Cleared again so the shared Form20 carries no typed text into later rows.
    edit->clear();
    if (form != QLatin1String("Form20"))
        delete window;
}

VZ_TEST_MAIN(FieldWidthsTest)
#include "tst_fieldwidths.moc"
