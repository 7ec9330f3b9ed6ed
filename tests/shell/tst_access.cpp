#include "ProgramFixture.h"
#include "TestApp.h"
#include "shell/AccessLevels.h"
#include "shell/RibbonTable.h"
#include "ui/FormBase.h"
#include "ui/Ribbon.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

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
} // namespace

class AccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabBarKeysAndWheelStayOnShownTabs_data();
    void tabBarKeysAndWheelStayOnShownTabs();
    void openersRefuseWhatTheLevelHides();
    void secondLoginShowsOnlyTheNewLevel();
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

VZ_TEST_MAIN(AccessTest)
#include "tst_access.moc"
