/*
 * Opens each listed window through the program's window registry and checks one date caption:
 * exactly one QLabel carries the given object name and text, and the named QDateEdit follows it in
 * the same parent and directly after it in that parent's layout. The program starts once for all
 * data rows in initTestCase() and goes in cleanupTestCase(); each row builds its own window and
 * deletes it when the row ends.
 */
#include "ProgramFixture.h"
#include "TestApp.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QLabel>
#include <QLayout>

// The captions of the windows' date periods carry the names the plant's documentation
// gives them, each beside its own picker.
class PeriodCaptionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One ProgramFixture serves every data row, so the program is started only once.
    void initTestCase();
    void cleanupTestCase();
    void captionsAreNamed_data();
    void captionsAreNamed();

private:
    std::unique_ptr<ProgramFixture> m_f;
};

void PeriodCaptionsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void PeriodCaptionsTest::cleanupTestCase()
{
    // Announced errors are checked before the fixture and its program go.
    m_f->dialogs.checkExpectedErrors();
    m_f.reset();
}

void PeriodCaptionsTest::captionsAreNamed_data()
{
    // Each row gives a form, the caption's object name, its exact text including any trailing
    // space, and the picker that must follow it; Form55 has two date pairs, so Label4 and Label5
    // go with pickers 3 and 4.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picker"); // the picker that follows the caption

    QTest::newRow("infected areas from") << "Form58"
                                         << "Label1"
                                         << "-tól:"
                                         << "DateTimePicker1";
    QTest::newRow("infected areas to") << "Form58"
                                       << "Label2"
                                       << "-ig: "
                                       << "DateTimePicker2";
    QTest::newRow("slaughter statistics from") << "Form37"
                                               << "Label3"
                                               << "Tól: "
                                               << "DateTimePicker1";
    QTest::newRow("slaughter statistics to") << "Form37"
                                             << "Label4"
                                             << "-ig: "
                                             << "DateTimePicker2";
    QTest::newRow("casings lists from") << "Form55"
                                        << "Label2"
                                        << "Dátum (-tól):"
                                        << "DateTimePicker1";
    QTest::newRow("casings lists to") << "Form55"
                                      << "Label3"
                                      << "Dátum (-ig):"
                                      << "DateTimePicker2";
    QTest::newRow("casings lists with buyer from") << "Form55"
                                                   << "Label4"
                                                   << "Dátum (-tól):"
                                                   << "DateTimePicker3";
    QTest::newRow("casings lists with buyer to") << "Form55"
                                                 << "Label5"
                                                 << "Dátum (-ig):"
                                                 << "DateTimePicker4";
    QTest::newRow("floor plan from") << "Form49"
                                     << "Label3"
                                     << "Kezdő:"
                                     << "DateTimePicker1";
    QTest::newRow("floor plan to") << "Form49"
                                   << "Label4"
                                   << "Vég:"
                                   << "DateTimePicker2";
}

void PeriodCaptionsTest::captionsAreNamed()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, picker);

    // create() makes a fresh window that this unique_ptr owns and deletes at the end of the row;
    // QVERIFY fails the row when the form name yields none.
    std::unique_ptr<FormBase> window(m_f->program->windows().create(form));
    QVERIFY(window);
    // findChildren() rather than findChild(), so a second label of the same name anywhere in the
    // window fails the count.
    const QList<QLabel*> named = window->findChildren<QLabel*>(label);
    QCOMPARE(named.size(), 1);
    QCOMPARE(named.first()->text(), text);
    // Its picker comes right after it in the same row.
    auto* date = window->findChild<QDateEdit*>(picker);
    QVERIFY(date);
    QCOMPARE(date->parentWidget(), named.first()->parentWidget());
    const QLayout* row = named.first()->parentWidget()->layout();
    QVERIFY(row);
    // Consecutive positions in the shared parent's layout, e.g. caption at index 2 and picker at
    // index 3.
    QCOMPARE(row->indexOf(date), row->indexOf(named.first()) + 1);
}

VZ_TEST_MAIN(PeriodCaptionsTest)
#include "tst_periodcaptions.moc"
