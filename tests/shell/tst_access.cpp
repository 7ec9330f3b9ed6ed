#include "Modal.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "shell/AccessLevels.h"
#include "shell/RibbonTable.h"
#include "ui/FormBase.h"
#include "ui/Ribbon.h"
#include "ui/WindowRegistry.h"

#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace {
const QStringList Levels = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};

// The tab captions each level may see, in the ribbon's order.
QStringList captionsShownTo(const QString& level)
{
    QStringList out;
    for (const RibbonTabSpec& tab : RibbonTable::tabs())
        if (AccessLevels::showsTab(level, tab.name))
            out << tab.caption;
    return out;
}

QTabBar* tabBar(MainWindow& main)
{
    return main.ribbon()->findChild<QTabBar*>();
}

void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Every button the level may not use is out of sight and out of reach.
void checkHiddenButtonsUnusable(MainWindow& main, const QString& level)
{
    for (const RibbonButtonSpec& entry : RibbonTable::buttons()) {
        if (AccessLevels::showsButton(level, entry.tab, entry.pane))
            continue;
        auto* button = main.ribbon()->findChild<QToolButton*>(entry.button);
        QVERIFY2(!button->isVisible(), qPrintable(level + QLatin1Char(' ') + entry.button));
        QVERIFY2(!button->isEnabled(), qPrintable(level + QLatin1Char(' ') + entry.button));
    }
}

bool inside(const QWidget* widget, const char* className)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->inherits(className))
            return true;
    return false;
}

// Every button an accessibility client finds in a window, hidden ones included, by walking
// the window's accessible tree as a screen reader does. A disabled one lists no press
// action; the client may send it all the same.
QList<QPointer<QAbstractButton>> pressableButtons(QWidget* window)
{
    QList<QPointer<QAbstractButton>> out;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node)
            return;
        if (auto* button = qobject_cast<QAbstractButton*>(node->object()); button && node->actionInterface())
            out << button;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return out;
}

// Presses the buttons through the accessibility interface and returns the windows that
// came up meanwhile (each closed again at once, so a modal one does not hold the test).
QStringList pressThroughAccessibility(const QList<QPointer<QAbstractButton>>& buttons)
{
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    QStringList opened;
    const auto collect = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w)) {
                opened << w->objectName();
                w->close();
            }
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, collect);
    watch.start(5);
    for (const QPointer<QAbstractButton>& button : buttons)
        if (button)
            QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
    // A press clicks once its animation is over: wait until no button is held down.
    const bool released = QTest::qWaitFor(
        [&] {
            return std::none_of(buttons.cbegin(), buttons.cend(),
                                [](const QPointer<QAbstractButton>& b) { return b && b->isDown(); });
        },
        60000);
    if (!released)
        qWarning("a pressed button never came up");
    collect();
    return opened;
}

// Whether the table lets the level (empty: before a login) use one of the main window's
// buttons; nullopt for a button it does not list.
std::optional<bool> tableShows(const QAbstractButton* button, const QString& level)
{
    const QString name = button->objectName();
    const bool loggedIn = !level.isEmpty();
    if (const RibbonButtonSpec* entry = RibbonTable::button(name))
        return loggedIn && !entry->form.isEmpty() && AccessLevels::showsButton(level, entry->tab, entry->pane);
    if (AccessLevels::hiddenInDesign().controls.contains(name))
        return loggedIn && AccessLevels::showsControl(level, name);
    return std::nullopt;
}
} // namespace

class AccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabBarKeysAndWheelStayOnShownTabs_data();
    void tabBarKeysAndWheelStayOnShownTabs();
    void openersRefuseWhatTheLevelHides();
    void secondLoginShowsOnlyTheNewLevel();
    void accessibilityReachesOnlyWhatTheLevelShows();
    void secondLoginClosesTheFirstUsersWindows();
};

void AccessTest::tabBarKeysAndWheelStayOnShownTabs_data()
{
    QTest::addColumn<QString>("level");
    for (const QString& level : Levels)
        QTest::newRow(qPrintable(QStringLiteral("level ") + level)) << level;
}

void AccessTest::tabBarKeysAndWheelStayOnShownTabs()
{
    QFETCH(QString, level);
    ProgramFixture f;
    f.start();
    f.logInAtLevel(level);
    MainWindow& main = f.main();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(main.ribbon()->shownTabCaptions(), captionsShownTo(level));
    QTabBar* bar = tabBar(main);

    const QList<int> keys = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    const auto check = [&](const QString& what) {
        const QString current = main.ribbon()->currentTab();
        QVERIFY2(AccessLevels::showsTab(level, current), qPrintable(what + QStringLiteral(" reached ") + current));
        QVERIFY2(bar->isTabVisible(bar->currentIndex()), qPrintable(what));
        checkHiddenButtonsUnusable(main, level);
    };
    for (const RibbonTabSpec& start : RibbonTable::tabs()) {
        if (!AccessLevels::showsTab(level, start.name))
            continue;
        for (int key : keys) {
            // Several presses walk past every neighbour, shown or not.
            for (int press = 0; press < RibbonTable::tabs().size(); ++press) {
                main.ribbon()->setCurrentTab(start.name);
                for (int i = 0; i <= press; ++i)
                    QTest::keyClick(bar, Qt::Key(key));
                check(start.name + QStringLiteral(" key ") + QString::number(key));
            }
        }
        for (int delta : {120, -120}) {
            main.ribbon()->setCurrentTab(start.name);
            for (int step = 0; step < RibbonTable::tabs().size(); ++step) {
                wheel(bar, delta);
                check(start.name + QStringLiteral(" wheel ") + QString::number(delta));
            }
        }
    }
    // Even code that makes a hidden tab current leaves the page on a shown one.
    for (int i = 0; i < bar->count(); ++i) {
        bar->setCurrentIndex(i);
        check(QStringLiteral("setCurrentIndex"));
    }
}

void AccessTest::openersRefuseWhatTheLevelHides()
{
    ProgramFixture f;
    f.start();
    WindowRegistry& windows = f.program->windows();
    QStringList created;
    for (const RibbonButtonSpec& entry : RibbonTable::buttons())
        if (!entry.form.isEmpty() && entry.createNew)
            windows.add(entry.form, [&created, form = entry.form](AppContext& ctx) {
                created << form;
                return new FormBase(ctx, form);
            });

    // Before a login nothing opens, whatever the button.
    for (const RibbonButtonSpec& entry : RibbonTable::buttons()) {
        if (entry.form.isEmpty())
            continue;
        f.main().openFromRibbon(entry);
        if (!entry.createNew)
            QVERIFY2(!windows.current(entry.form)->isVisible(), qPrintable(entry.button));
    }
    QCOMPARE(created, QStringList());

    for (const QString& level : Levels) {
        f.logInAtLevel(level);
        QVERIFY(f.main().isLoggedIn());
        for (const RibbonButtonSpec& entry : RibbonTable::buttons()) {
            if (entry.form.isEmpty() || AccessLevels::showsButton(level, entry.tab, entry.pane))
                continue;
            f.main().openFromRibbon(entry);
            QVERIFY2(created.isEmpty(), qPrintable(level + QLatin1Char(' ') + entry.button));
            if (!entry.createNew)
                QVERIFY2(!windows.current(entry.form)->isVisible(), qPrintable(level + QLatin1Char(' ') + entry.button));
        }
        // The tray's certificate and the popup's messenger ask the same table.
        FormBase* certificate = windows.current(QStringLiteral("Form14"));
        f.main().findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
        QCOMPARE(certificate->isVisible(), AccessLevels::showsTab(level, QStringLiteral("SpkTab6")));
        certificate->close();
    }

    // What the level shows still opens: the weights window, non-modal, at level 3.
    f.logInAtLevel(QStringLiteral("3"));
    f.main().openFromRibbon(*RibbonTable::button(QStringLiteral("SpkLargeButton32")));
    QCOMPARE(created, QStringList{QStringLiteral("Form35")});
    windows.current(QStringLiteral("Form35"))->close();
}

void AccessTest::secondLoginShowsOnlyTheNewLevel()
{
    ProgramFixture f;
    f.start();
    Ribbon* ribbon = f.main().ribbon();
    for (const QString& first : Levels)
        for (const QString& second : Levels) {
            f.logInAtLevel(first);
            f.logInAtLevel(second);
            QCOMPARE(f.program->context().session->level(), second);
            QCOMPARE(ribbon->shownTabCaptions(), captionsShownTo(second));
            for (const QString& pane : ribbon->paneNames())
                QCOMPARE(ribbon->isPaneShown(pane), !AccessLevels::hiddenFor(second)->panes.contains(pane));
            QVERIFY(AccessLevels::showsTab(second, ribbon->currentTab()));
        }
    // The plant's case: the office logs in, then the slaughter line on the same run.
    f.logInAtLevel(QStringLiteral("0"));
    f.logInAtLevel(QStringLiteral("3"));
    QCOMPARE(ribbon->shownTabCaptions(),
             (QStringList{QStringLiteral("Beszállítások"), QStringLiteral("Szállítólevél - Bárca"),
                          QStringLiteral("Statisztika"), QStringLiteral("Vágási adatok"),
                          QStringLiteral("Mosási igazolás"), QStringLiteral("Üzenetküldő")}));
}

void AccessTest::accessibilityReachesOnlyWhatTheLevelShows()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("iroda"), QStringLiteral("titok"), QStringLiteral("0"));
    f.start();
    MainWindow& main = f.main();
    LoginWindow* login = f.login();
    const QList<QPointer<QAbstractButton>> mainButtons = pressableButtons(&main);
    QStringList found;
    for (const QPointer<QAbstractButton>& b : mainButtons)
        found << b->objectName();
    // The client finds what the design hides: the route is really there.
    for (const QString& name : AccessLevels::hiddenInDesign().controls)
        QVERIFY2(found.contains(name), qPrintable(name));
    for (const RibbonButtonSpec& entry : RibbonTable::buttons())
        QVERIFY2(found.contains(entry.button), qPrintable(entry.button));
    const auto atevRows = [&f] { return f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM atev")).toInt(); };
    // The table's answer for every button; the rest only move about (the tab bar's arrows,
    // the calendar) and open nothing.
    QStringList unlisted;
    const auto refused = [&](const QString& level) {
        QList<QPointer<QAbstractButton>> out;
        for (const QPointer<QAbstractButton>& b : mainButtons) {
            const std::optional<bool> shows = tableShows(b, level);
            if (!shows && !inside(b, "QTabBar") && !inside(b, "QCalendarWidget"))
                unlisted << b->objectName();
            if (shows == false)
                out << b;
        }
        return out;
    };
    // The login window's "Belépés", pressed with another user and that user's password.
    const auto pressLoginAs = [&](const QString& user, const QString& password) {
        auto* combo = login->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
        combo->setCurrentIndex(combo->findText(user));
        QAccessible::queryAccessibleInterface(login->findChild<QLineEdit*>(QStringLiteral("Edit2")))
            ->setText(QAccessible::Value, password);
        return pressThroughAccessibility(pressableButtons(login));
    };

    // Before a login nothing of the main window reacts.
    QCOMPARE(pressThroughAccessibility(refused(QString())), QStringList());
    QVERIFY(!main.isLoggedIn());
    QCOMPARE(unlisted, QStringList());

    for (const QString& level : Levels) {
        f.logInAtLevel(level);
        const QString user = QStringLiteral("szint") + level;
        QCOMPARE(f.program->context().session->user(), user);
        QCOMPARE(pressThroughAccessibility(refused(level)), QStringList());
        QCOMPARE(atevRows(), 0);
        // No second login through the hidden login window.
        QCOMPARE(pressLoginAs(QStringLiteral("iroda"), QStringLiteral("titok")), QStringList());
        QCOMPARE(f.program->context().session->user(), user);
        QCOMPARE(main.statusText(MainWindow::UserPanel), user);
    }

    // The same press reaches what the level shows: the weights window at level 3, and a
    // login while the program shows the login window.
    f.logInAtLevel(QStringLiteral("3"));
    const QPointer<QAbstractButton> weights = main.ribbon()->findChild<QToolButton*>(QStringLiteral("SpkLargeButton32"));
    QCOMPARE(pressThroughAccessibility({weights}), QStringList{QStringLiteral("Form35")});
    login->show();
    pressLoginAs(QStringLiteral("iroda"), QStringLiteral("titok"));
    QCOMPARE(f.program->context().session->user(), QStringLiteral("iroda"));
}

void AccessTest::secondLoginClosesTheFirstUsersWindows()
{
    ProgramFixture f;
    f.start();
    WindowRegistry& windows = f.program->windows();
    f.logInAtLevel(QStringLiteral("0"));
    // Level 0 leaves the weights window and the certificate open, and the daily posting,
    // modal, holds the main window when the second login comes.
    f.main().openFromRibbon(*RibbonTable::button(QStringLiteral("SpkLargeButton32")));
    QPointer<FormBase> weights = windows.current(QStringLiteral("Form35"));
    f.main().findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
    FormBase* certificate = windows.current(QStringLiteral("Form14"));
    QVERIFY(weights && weights->isVisible() && certificate->isVisible());
    QString posting;
    bool postingStayed = true;
    onNextModal([&](QWidget* w) {
        posting = w->objectName();
        f.logInAtLevel(QStringLiteral("4"));
        postingStayed = w->isVisible();
        if (postingStayed)
            static_cast<QDialog*>(w)->reject();
    });
    f.main().openFromRibbon(*RibbonTable::button(QStringLiteral("SpkLargeButton23")));
    QCOMPARE(posting, QStringLiteral("Form24"));
    QVERIFY(!postingStayed);
    QCOMPARE(f.program->context().session->level(), QStringLiteral("4"));
    QVERIFY(!weights || !weights->isVisible());
    QVERIFY(!certificate->isVisible());
    QVERIFY(f.main().isEnabled());
}

VZ_TEST_MAIN(AccessTest)
#include "tst_access.moc"
