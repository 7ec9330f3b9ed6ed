/*
 * Tests for the shared task-window frame and its radio group. Handlers connected through on() get
 * the signal's arguments, and an AppError thrown inside one goes to the context's dialogs. Each
 * Frame kind sets its own window type, flags and size limits. A RadioGroup can be cleared back to
 * no choice, and its title survives a squeezed layout. A window kept between openings puts its
 * widgets back to their state at keepBetweenOpenings after each close. RecordingDialogs in the
 * AppContext captures reported errors so a test can say which ones must arrive.
 */
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "core/AppError.h"
#include "ui/AppContext.h"
#include "ui/Controls.h"
#include "ui/FormBase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

// The window frame every task window shares: its connections under the error guard and
// its frame kinds.
class FormBaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handlersGetTheSignalsArgumentsUnderTheGuard();
    void frameKinds();
    void radioGroupClearsItsChoice();
    void radioGroupKeepsItsTitleWhole();
    void keptWindowStartsEachOpeningAsMade();
};

void FormBaseTest::handlersGetTheSignalsArgumentsUnderTheGuard()
{
    RecordingDialogs dialogs;
    AppContext ctx;
    ctx.dialogs = &dialogs;
    FormBase form(ctx, QStringLiteral("Form99"));
    auto* combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QList<int> seen;
    int plain = 0;
    // This handler takes the int argument. Its throw at index 2 must reach the dialogs as an
    // error, and the test must go on past it.
    form.on(combo, &QComboBox::currentIndexChanged, [&](int index) {
        seen << index;
        if (index == 2)
            throw AppError(QStringLiteral("nem jó"));
    });
    // A parameterless handler on the same signal is accepted too. plain reaching 2 shows that it
    // still ran on the emission where the first handler threw.
    form.on(combo, &QComboBox::currentIndexChanged, [&] { ++plain; });
    combo->setCurrentIndex(1);
    // Set after the change to index 1, so the expectation covers only the throw at index 2.
    dialogs.expectExactError(QStringLiteral("nem jó"));
    combo->setCurrentIndex(2);
    QVERIFY(dialogs.expectedErrorsCame());
    QCOMPARE(seen, (QList<int>{1, 2}));
    QCOMPARE(plain, 2);
}

void FormBaseTest::frameKinds()
{
    AppContext ctx;
    FormBase form(ctx, QStringLiteral("Form99"));
    // Passing a size fixes both minimum and maximum, so an OnTop window of 300x200 cannot be
    // resized.
    form.setFrame(FormBase::Frame::OnTop, QSize(300, 200));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(form.minimumSize(), QSize(300, 200));
    QCOMPARE(form.maximumSize(), QSize(300, 200));
    // Plain with no size drops stay-on-top and gives a Dialog-type window.
    form.setFrame(FormBase::Frame::Plain);
    QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(form.windowType(), Qt::Dialog);

    // Windows shown beside a modal one are windows of their own, on top; only the
    // minimisable kind has the minimise box.
    form.setFrame(FormBase::Frame::Standalone);
    QCOMPARE(form.windowType(), Qt::Window);
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    // The minimisable kind adds the minimise box but still no maximise box.
    form.setFrame(FormBase::Frame::StandaloneMinimizable);
    QCOMPARE(form.windowType(), Qt::Window);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
}

void FormBaseTest::radioGroupClearsItsChoice()
{
    RadioGroup group(QStringLiteral("RadioGroup1"), QStringLiteral("Rendezés:"),
                     {QStringLiteral("Növekvő"), QStringLiteral("Csökkenő")}, nullptr);
    QList<int> changes;
    connect(&group, &RadioGroup::selectionChanged, this, [&](int i) { changes << i; });
    // A new group has no choice, and nothing is emitted for that.
    QCOMPARE(group.itemIndex(), -1);
    group.setItemIndex(1);
    group.item(0)->click();
    // Index -1 unchecks every button, which a user could not do by clicking an exclusive group.
    group.setItemIndex(-1);
    QCOMPARE(group.itemIndex(), -1);
    QVERIFY(!group.item(0)->isChecked() && !group.item(1)->isChecked());
    // Traced: setItemIndex(1) emits 1, the click on item 0 emits 0, and the clear emits -1.
    QCOMPARE(changes, (QList<int>{1, 0, -1}));
}

namespace {
// Where the style draws the group's title.
class TitledGroup : public RadioGroup {
public:
    using RadioGroup::RadioGroup;
    // Asks the current style for the label rectangle, using the group's own style option, so the
    // result matches the geometry used when painting.
    QRect titleRect()
    {
        QStyleOptionGroupBox option;
        // initStyleOption is protected, which is why this helper is a subclass.
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    }
};
} // namespace

// Items shorter than the bold title must not let a squeezed layout cut the title.
void FormBaseTest::radioGroupKeepsItsTitleWhole()
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    const QString title = QStringLiteral("Rendezés beszállító szerint:");
    auto* group = new TitledGroup(QStringLiteral("RadioGroup2"), title,
                                  {QStringLiteral("Le"), QStringLiteral("Fel")}, &window);
    row->addWidget(group);
    // The line edit gets stretch 1, so the group keeps only its minimum width when space runs out.
    row->addWidget(Controls::lineEdit(QStringLiteral("Edit1"), &window), 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Width 1 is below any minimum, so the window clamps to its minimum width. QTRY waits because
    // the resize is applied through events.
    window.resize(1, 100);
    QTRY_COMPARE(window.width(), window.minimumWidth());
    const QRect titleRect = group->titleRect();
    // The title's right edge must fall inside the group's width; the message prints both extents
    // if it does not.
    QVERIFY2(titleRect.right() < group->width(), qPrintable(QStringLiteral("title %1..%2, group %3")
                                                                .arg(titleRect.left())
                                                                .arg(titleRect.right())
                                                                .arg(group->width())));
}

namespace {
// A window kept between openings that counts its own resets.
class KeptForm : public FormBase {
public:
    using FormBase::FormBase;
    // Counts calls to resetState.
    int resets = 0;

protected:
    // Only counts. The widget values are still restored in this test, so putting them back does
    // not depend on this hook.
    void resetState() override { ++resets; }
};
} // namespace

void FormBaseTest::keptWindowStartsEachOpeningAsMade()
{
    RecordingDialogs dialogs;
    AppContext ctx;
    ctx.dialogs = &dialogs;
    KeptForm form(ctx, QStringLiteral("Form99"));
    auto* column = new QVBoxLayout(&form);
    QLineEdit* edit = Controls::lineEdit(QStringLiteral("Edit1"), &form);
    auto* group = new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Rendezés:"),
                                 {QStringLiteral("Növekvő"), QStringLiteral("Csökkenő")}, &form);
    QComboBox* list = Controls::comboBox(QStringLiteral("ComboBox1"), &form);
    list->addItems({QStringLiteral("db"), QStringLiteral("kg")});
    list->setCurrentIndex(1);
    QDateEdit* date = Controls::datePicker(QStringLiteral("DateTimePicker1"), &form);
    date->setDate(QDate::currentDate().addDays(-3));
    QPushButton* save = Controls::button(QStringLiteral("Button1"), QStringLiteral("Mentés"), &form);
    save->setEnabled(false);
    QLineEdit* hidden = Controls::lineEdit(QStringLiteral("Edit2"), &form);
    Controls::setShown(hidden, false);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, group, list, date, save, hidden})
        column->addWidget(w);
    // The values restored later are the ones set above: empty edit, no radio choice, "kg" chosen,
    // three days ago, save disabled, Edit2 hidden.
    form.keepBetweenOpenings();

    form.show();
    edit->setText(QStringLiteral("írt"));
    group->setItemIndex(1);
    list->setCurrentIndex(0);
    date->setDate(QDate(1999, 1, 1));
    save->setEnabled(true);
    Controls::setShown(hidden, true);
    hidden->setText(QStringLiteral("rejtett"));
    form.close();
    // The reset already ran once on close.
    QCOMPARE(form.resets, 1);
    // Written into while closed, and its list read again in another order.
    edit->setText(QStringLiteral("zárva"));
    hidden->setText(QStringLiteral("zárva"));
    list->clear();
    // The list now holds the same items in swapped order, so index 1 would be "db".
    list->addItems({QStringLiteral("kg"), QStringLiteral("db")});

    form.show();
    // The show after a close resets again, undoing what was written while closed.
    QCOMPARE(form.resets, 2);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(group->itemIndex(), -1);
    // "kg" comes back even though it now sits at index 0, so the combo is restored by its text,
    // not its index.
    QCOMPARE(list->currentText(), QStringLiteral("kg"));
    QCOMPARE(date->date(), QDate::currentDate().addDays(-3));
    QVERIFY(!save->isEnabled());
    // Hiding through Controls::setShown also leaves the widget disabled, and both are restored.
    QVERIFY(hidden->isHidden() && !hidden->isEnabled());
    QCOMPARE(hidden->text(), QString());

    // Shown again without a close between: nothing is put back.
    edit->setText(QStringLiteral("új"));
    form.show();
    QCOMPARE(edit->text(), QStringLiteral("új"));
    QCOMPARE(form.resets, 2);
}

VZ_TEST_MAIN(FormBaseTest)
#include "tst_formbase.moc"
