/*
 * Tests the shared date picker built by Controls::datePicker, placed on a FormBase above a line
 * edit so that Tab has somewhere to go. init builds a fresh form for each test and waits until it
 * is active, so keys reach the picker. Each data row sets a start date, puts the text in one of
 * six ways, and leaves the picker by Enter or Tab. It then checks the date, its ISO text and the
 * dateChanged signals. For a refused row it also checks the error reported through
 * RecordingDialogs. cleanup checks and clears the recorded errors, then destroys the form.
 */
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "ui/AppContext.h"
#include "ui/Controls.h"
#include "ui/FormBase.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The shared date picker: what is typed or pasted over it becomes exactly that date or is
// refused with a message, the old date kept; typing into one section, the arrow keys and
// the calendar work as Qt's own.
class DatePickerTest : public QObject {
    Q_OBJECT
public:
    // Retyped, Pasted and MenuPasted first select all the text with Ctrl+A; the other three select
    // one section and rely on Qt's own section editing.
    enum class Input { Retyped, Pasted, MenuPasted, IntoYearSection, DayUp, MonthUp };
    // Tab must move focus to m_next, which the test checks; Enter keeps focus on the picker.
    enum class Leave { Enter, Tab };

private Q_SLOTS:
    void init();
    void cleanup();
    void inputBecomesThatDateOrIsRefused_data();
    void inputBecomesThatDateOrIsRefused();
    void calendarSetsTheDate();

private:
    void show();

    // m_ctx.dialogs points here, so errors the form reports are recorded here rather than shown.
    RecordingDialogs m_dialogs;
    AppContext m_ctx;
    std::unique_ptr<FormBase> m_form;
    // Both widgets are parented to m_form, so they die with it in cleanup and are set again in the
    // next init.
    QDateEdit* m_picker = nullptr;
    QLineEdit* m_next = nullptr;
};

// Needed so QTest::addColumn and QFETCH can carry the enum values.
Q_DECLARE_METATYPE(DatePickerTest::Input)
Q_DECLARE_METATYPE(DatePickerTest::Leave)

void DatePickerTest::init()
{
    m_ctx.dialogs = &m_dialogs;
    m_form = std::make_unique<FormBase>(m_ctx, QStringLiteral("Form99"));
    auto* layout = new QVBoxLayout(m_form.get());
    m_picker = Controls::datePicker(QStringLiteral("DateTimePicker1"), m_form.get());
    m_next = Controls::lineEdit(QStringLiteral("Edit1"), m_form.get());
    layout->addWidget(m_picker);
    layout->addWidget(m_next);
    m_form->show();
    // Without an active window the picker cannot take focus, and the hasFocus check in the test
    // would fail.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void DatePickerTest::cleanup()
{
    // Runs before clear so the check still sees this test's recorded errors.
    m_dialogs.checkExpectedErrors();
    m_dialogs.clear();
    m_form.reset();
}

void DatePickerTest::inputBecomesThatDateOrIsRefused_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<QDate>("expected"); // invalid: refused, the start date kept

    // A default QDate is invalid, which marks a row as refused.
    const QDate refused;
    // Typed key by key over the whole, selected text.
    QTest::newRow("typed, year kept by Qt")
        << QDate(2026, 12, 14) << Input::Retyped << "2022-03-01" << Leave::Enter << QDate(2022, 3, 1);
    // June 30 has no February counterpart, yet the typed 2023-02-14 must still come out whole.
    QTest::newRow("typed over a 30th")
        << QDate(2023, 6, 30) << Input::Retyped << "2023-02-14" << Leave::Tab << QDate(2023, 2, 14);
    // The backspace removes the typed 3, so "2023-0" plus "2-14" gives 2023-02-14.
    QTest::newRow("typed with a correction")
        << QDate(2023, 6, 30) << Input::Retyped << "2023-03\b2-14" << Leave::Enter << QDate(2023, 2, 14);
    // An Escape in mid-typing must not undo what was typed: the result is still 2023-02-14.
    QTest::newRow("typed, Escape passed on") << QDate(2023, 6, 30) << Input::Retyped << "2023-02\x1b-14"
                                             << Leave::Enter << QDate(2023, 2, 14);
    // 2024 is a leap year, so February 29 is accepted; the next row refuses it in 2023.
    QTest::newRow("typed leap day") << QDate(2023, 6, 30) << Input::Retyped << "2024-02-29" << Leave::Enter
                                    << QDate(2024, 2, 29);
    QTest::newRow("typed day not in month")
        << QDate(2023, 6, 30) << Input::Retyped << "2023-02-29" << Leave::Enter << refused;
    // Half a date is refused on leaving, and June 30 is kept.
    QTest::newRow("typed half a date")
        << QDate(2023, 6, 30) << Input::Retyped << "2023-02" << Leave::Tab << refused;
    // Only the ISO order yyyy-MM-dd is accepted, as the expected text check also shows.
    QTest::newRow("typed other format")
        << QDate(2023, 6, 30) << Input::Retyped << "14.02.2023" << Leave::Enter << refused;
    // A whole text at once, as a paste delivers it.
    QTest::newRow("pasted over a 30th")
        << QDate(2023, 6, 30) << Input::Pasted << "2023-02-14" << Leave::Enter << QDate(2023, 2, 14);
    QTest::newRow("pasted over a 31st")
        << QDate(2022, 3, 31) << Input::Pasted << "2024-01-01" << Leave::Tab << QDate(2024, 1, 1);
    QTest::newRow("pasted with blanks")
        << QDate(2022, 3, 31) << Input::Pasted << " 2024-01-01 " << Leave::Enter << QDate(2024, 1, 1);
    QTest::newRow("pasted impossible date")
        << QDate(2022, 3, 31) << Input::Pasted << "2024-02-30" << Leave::Enter << refused;
    QTest::newRow("pasted text") << QDate(2022, 3, 31) << Input::Pasted << "holnap" << Leave::Tab << refused;
    QTest::newRow("pasted from the menu")
        << QDate(2023, 6, 30) << Input::MenuPasted << "2023-02-14" << Leave::Enter << QDate(2023, 2, 14);
    QTest::newRow("menu paste, impossible date")
        << QDate(2023, 6, 30) << Input::MenuPasted << "2023-02-30" << Leave::Enter << refused;
    QTest::newRow("menu paste, text") << QDate(2023, 6, 30) << Input::MenuPasted << "holnap" << Leave::Enter
                                      << refused;
    // Qt's own ways stay.
    QTest::newRow("year section typed")
        << QDate(2023, 6, 30) << Input::IntoYearSection << "2021" << Leave::Enter << QDate(2021, 6, 30);
    // Day 29 goes up to 30.
    QTest::newRow("up on the day") << QDate(2023, 6, 29) << Input::DayUp << QString() << Leave::Enter
                                   << QDate(2023, 6, 30);
    // January 31 moved up one month lands on February 28, Qt clamping the day to the month.
    QTest::newRow("up on the month") << QDate(2023, 1, 31) << Input::MonthUp << QString() << Leave::Enter
                                     << QDate(2023, 2, 28);
}

void DatePickerTest::inputBecomesThatDateOrIsRefused()
{
    QFETCH(QDate, start);
    QFETCH(Input, input);
    QFETCH(QString, text);
    QFETCH(Leave, leave);
    QFETCH(QDate, expected);

    // The date is set before connecting, so the start date is not recorded as announced.
    m_picker->setDate(start);
    m_picker->setFocus();
    QVERIFY(m_picker->hasFocus());
    QList<QDate> signalled;
    connect(m_picker, &QDateEdit::dateChanged, this, [&](const QDate& date) { signalled << date; });
    switch (input) {
    case Input::Retyped:
        // Ctrl+A makes the typing replace the whole text rather than one section.
        QTest::keyClick(m_picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m_picker, text);
        break;
    case Input::Pasted:
        QTest::keyClick(m_picker, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(m_picker, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::MenuPasted: {
        QTest::keyClick(m_picker, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(text);
        // The menu is modal: its paste is chosen once it shows.
        bool pasted = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            const QList<QAction*> actions = menu->actions();
            const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
                // Qt's translated "&Paste" is matched, so this works under the Hungarian catalogue
                // too.
                return a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"));
            });
            menu->close();
            QVERIFY(paste != actions.end());
            (*paste)->trigger();
            pasted = true;
        });
        // The context menu belongs to the QDateEdit's inner line edit.
        auto* edit = m_picker->findChild<QLineEdit*>();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(edit, &click);
        QVERIFY(pasted);
        break;
    }
    case Input::IntoYearSection:
        // Only the year is replaced: "2021" over 2023-06-30 gives 2021-06-30.
        m_picker->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(m_picker, text);
        break;
    case Input::DayUp:
        m_picker->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(m_picker, Qt::Key_Up);
        break;
    case Input::MonthUp:
        m_picker->setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClick(m_picker, Qt::Key_Up);
        break;
    }
    // The error is only raised on leaving, so it must be expected before the Enter or Tab key is
    // sent.
    if (!expected.isValid())
        m_dialogs.expectError(
            {QStringLiteral("nem érvényes dátum"), text.trimmed(), start.toString(Qt::ISODate)});
    if (leave == Leave::Enter)
        QTest::keyClick(m_picker, Qt::Key_Return);
    else
        QTest::keyClick(m_picker, Qt::Key_Tab);
    QVERIFY(m_dialogs.waitForExpectedErrors());

    // For a refused row the start date must be shown.
    const QDate shown = expected.isValid() ? expected : start;
    QCOMPARE(m_picker->date(), shown);
    QCOMPARE(m_picker->text(), shown.toString(Qt::ISODate));
    // No other date is ever announced; Enter may announce the kept one again.
    for (const QDate& date : std::as_const(signalled))
        QCOMPARE(date, shown);
    // A changed date must have been announced at least once.
    if (shown != start)
        QVERIFY(!signalled.isEmpty());
    if (leave == Leave::Tab)
        QVERIFY(m_next->hasFocus());
}

void DatePickerTest::calendarSetsTheDate()
{
    m_picker->setDate(QDate(2023, 6, 30));
    // Qt only gives a calendar widget when the calendar popup is enabled, so this also checks the
    // popup setting.
    QCalendarWidget* calendar = m_picker->calendarWidget();
    QVERIFY(calendar);
    calendar->setSelectedDate(QDate(2023, 2, 14));
    // The activated signal is emitted directly, without opening the popup; the picker must take
    // the date from it.
    Q_EMIT calendar->activated(QDate(2023, 2, 14));
    QCOMPARE(m_picker->date(), QDate(2023, 2, 14));
    QCOMPARE(m_picker->text(), QStringLiteral("2023-02-14"));
}

VZ_TEST_MAIN(DatePickerTest)
#include "tst_datepicker.moc"
