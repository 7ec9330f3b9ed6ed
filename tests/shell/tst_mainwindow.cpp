/*
 * Tests the main window and program-wide behaviour, each test building a whole Program through
 * ProgramFixture. They check the ribbon against RibbonTable, how buttons are enabled by registered
 * forms and by what the design hides, what each ribbon opener sets on the window it opens, tray
 * minimising and restoring, the ways the program may end, failed dashboard picture loads, and some
 * rendering and layout limits. ProbeWindow is registered under a form's key so a test can read the
 * caption, band text, labels and modality an opener gave it. Several tests log in at level 0 first
 * so the tabs holding the buttons are shown.
 */
#include "ProgramFixture.h"
#include "TestApp.h"
#include "Modal.h"
#include "shell/AccessLevels.h"
#include "shell/RibbonTable.h"
#include "ui/Opener.h"
#include "ui/FormBase.h"
#include "ui/Ribbon.h"
#include "ui/TitleBand.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A stand-in window with a title band and the buyer labels, to watch what an opener sets.
class ProbeWindow : public FormBase {
public:
    // Gives the opener what it looks for: a title band and three labels with the buyer label
    // names.
    ProbeWindow(AppContext& ctx, const QString& name) : FormBase(ctx, name)
    {
        auto* layout = new QVBoxLayout(this);
        addTitleBand(layout);
        for (const char* label : {"BCLabel1", "BCLabel2", "BCLabel3"}) {
            auto* l = new QLabel(this);
            l->setObjectName(QLatin1String(label));
            layout->addWidget(l);
        }
        // A fixed caption, so rows that expect "design caption" show that the opener left the
        // caption alone.
        setWindowTitle(QStringLiteral("design caption"));
    }
};

// Returns null when the ribbon has no button of that name.
QToolButton* button(MainWindow& main, const QString& name)
{
    return main.ribbon()->findChild<QToolButton*>(name);
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAndNames();
    void buttonsOfUnbuiltWindowsAreDisabled();
    void openers_data();
    void openers();
    void preCreatedWindowIsReused();
    void trayMinimiseAndRestore();
    void escapeClosesNoWindow();
    void trayOpensNothingBeforeLogin();
    void closingAWindowWhileInTheTrayKeepsTheProgram();
    void programEnds_data();
    void programEnds();
    void changingThePictureReportsADeadServer();
    void disabledControlsInGroupBoxesLookDisabled();
    void levelZeroTabsFitAt1280();
    void titleBandTextIsAProperty();
};

void MainWindowTest::layoutAndNames()
{
    ProgramFixture f;
    f.start();
    MainWindow& m = f.main();
    QCOMPARE(m.objectName(), QStringLiteral("Form1"));
    QCOMPARE(m.windowTitle(), QStringLiteral("Tarnoval Kft. - Vezérlőpult"));
    // The status bar holds six texts in this order, read one by one through statusText.
    const QStringList status = {QStringLiteral("Tarnoval Kft. Vezérlőpult"), QStringLiteral("Verzió: "), QStringLiteral("9.60"),
                                QStringLiteral("build 20230614"), QStringLiteral("Felhasználó:"), QStringLiteral("...")};
    for (int i = 0; i < status.size(); ++i)
        QCOMPARE(m.statusText(i), status[i]);
    // All fourteen tab pages must exist even though some are not shown.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        QVERIFY2(m.ribbon()->findChild<QWidget*>(QStringLiteral("SpkTab%1").arg(n)), qPrintable(QString::number(n)));
    for (const RibbonButtonSpec& entry : RibbonTable::buttons()) {
        QVERIFY2(button(m, entry.button), qPrintable(entry.button));
        QCOMPARE(button(m, entry.button)->text(), entry.caption);
        QVERIFY(m.ribbon()->findChild<QWidget*>(entry.pane));
    }
    // Fixes the table size, so adding or removing a row must update this count.
    QCOMPARE(RibbonTable::buttons().size(), 42);
    QVERIFY(!m.ribbon()->isTabShown(QStringLiteral("SpkTab1")));
    QVERIFY(!m.ribbon()->isTabShown(QStringLiteral("SpkTab8")));
    QCOMPARE(m.ribbon()->currentTab(), QStringLiteral("SpkTab2"));
    for (const char* name : {"Image1", "Panel2", "Panel3", "Calendar1", "DTAnalogClock1", "StatusBar1", "Panel4",
                             "BitBtn1", "Button1", "PopupMenu2", "MenuItem6", "PopupMenu1", "MenuItem1", "MenuItem2",
                             "MenuItem4"})
        QVERIFY2(m.findChild<QObject*>(QLatin1String(name)), name);
    // Panel4 exists but starts hidden inside the main window.
    QVERIFY(!m.findChild<QWidget*>(QStringLiteral("Panel4"))->isVisibleTo(&m));
}

// A button is enabled only when its row names a form, that form is registered, and the design
// hides neither its tab nor its pane.
void MainWindowTest::buttonsOfUnbuiltWindowsAreDisabled()
{
    ProgramFixture f;
    f.start();
    // Buttons of what the design hides are disabled with their tab or pane.
    const AccessLevels::Hidden design = AccessLevels::hiddenInDesign();
    for (const RibbonButtonSpec& entry : RibbonTable::buttons())
        QCOMPARE(button(f.main(), entry.button)->isEnabledTo(&f.main()),
                 !entry.form.isEmpty() && f.program->windows().has(entry.form) && !design.tabs.contains(entry.tab) &&
                     !design.panes.contains(entry.pane));
    // Registering a form later has no effect until updateRibbonButtons recomputes the states.
    f.program->windows().add(QStringLiteral("Form10"), [](AppContext& ctx) { return new ProbeWindow(ctx, QStringLiteral("Form10")); });
    f.main().updateRibbonButtons();
    QVERIFY(button(f.main(), QStringLiteral("SpkLargeButton12"))->isEnabledTo(&f.main()));
    // Registering Form10 enables only the buttons whose rows open it; SpkLargeButton14 stays
    // disabled.
    QVERIFY(!button(f.main(), QStringLiteral("SpkLargeButton14"))->isEnabledTo(&f.main()));
}

// caption and band are what the opened window must show; "design caption" means the caption is
// left as built and an empty band means no band text is set.
void MainWindowTest::openers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("band");
    QTest::addColumn<bool>("modal");
    QTest::newRow("intake") << "SpkLargeButton12" << "Form10" << "Bárca rögzítés" << " -= Bárca rögzítés =- " << true;
    QTest::newRow("weights") << "SpkLargeButton32" << "Form35" << "Szállítmány súlyok felvitele"
                             << " -= Szállítmány súlyok felvitele =- " << false;
    QTest::newRow("year list keeps the band without blanks")
        << "SpkLargeButton8" << "Form2" << "design caption" << "-= 2021 =-" << true;
    QTest::newRow("all deliveries") << "SpkLargeButton9" << "Form2" << "design caption" << "-= Összes beszállítás =-" << true;
    QTest::newRow("infected areas sets nothing") << "SpkLargeButton42" << "Form58" << "design caption" << "" << true;
    QTest::newRow("casings sets the caption only")
        << "SpkLargeButton33" << "Form42" << "Bélfeldolgozás   => sorszám kiadás" << "" << true;
    QTest::newRow("slaughter lists") << "SpkLargeButton18" << "Form18" << "Listák" << " -= VágásListák =- " << true;
}

void MainWindowTest::openers()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QString, band);
    QFETCH(bool, modal);
    ProgramFixture f;
    f.start();
    // The probe is registered under the row's form key, and the buttons are recomputed so the
    // row's button becomes clickable.
    f.program->windows().add(form, [form](AppContext& ctx) { return new ProbeWindow(ctx, form); });
    f.main().updateRibbonButtons();
    f.logInAtLevel(QStringLiteral("0"));

    QString seenCaption, seenBand;
    bool seenModal = false;
    // Installed before the click, because this callback is what reads the modal window's state and
    // closes it with reject.
    if (modal)
        onNextModal([&](QWidget* w) {
            seenCaption = w->windowTitle();
            seenBand = static_cast<FormBase*>(w)->bandText();
            seenModal = w->isModal();
            static_cast<FormBase*>(w)->reject();
        });
    ::button(f.main(), button)->click();
    if (!modal) {
        // A non-modal opener returns at once, leaving the registry's window open to inspect and
        // then close.
        FormBase* w = f.program->windows().current(form);
        QVERIFY(w && w->isVisible());
        seenCaption = w->windowTitle();
        seenBand = w->bandText();
        seenModal = w->isModal();
        w->close();
    }
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenBand, band);
    QCOMPARE(seenModal, modal);
}

void MainWindowTest::preCreatedWindowIsReused()
{
    ProgramFixture f;
    f.start();
    // Form3 is built at start; a label is overwritten first to show that the openers set the buyer
    // labels again.
    FormBase* buyer = f.program->windows().current(QStringLiteral("Form3"));
    buyer->findChild<QLabel*>(QStringLiteral("BCLabel1"))->setText(QStringLiteral("typed"));
    // The buyer buttons' tab is shown to no level; their rows still say how they open.
    for (const char* name : {"SpkLargeButton2", "SpkLargeButton1"})
        showTitledForm(f.program->context(), RibbonTable::openSpec(*RibbonTable::button(QLatin1String(name))));
    // Both openers reuse the same instance rather than building a new window.
    QCOMPARE(f.program->windows().current(QStringLiteral("Form3")), buyer); // the one created at start
    QCOMPARE(buyer->windowTitle(), QStringLiteral("JAV-AKC adatlap kitöltő"));
    QCOMPARE(buyer->bandText(), QStringLiteral(" -= JAV-AKC adatlap kitöltő =- "));
    QCOMPARE(buyer->findChild<QLabel*>(QStringLiteral("BCLabel1"))->text(), QStringLiteral("JAV-AKC s.r.o."));
    QCOMPARE(buyer->findChild<QLabel*>(QStringLiteral("BCLabel2"))->text(), QStringLiteral("SK2020373564"));
    QCOMPARE(buyer->findChild<QLabel*>(QStringLiteral("BCLabel3"))->text(), QStringLiteral("SZLOVÁKIA"));
    QVERIFY(buyer->isVisible() && !buyer->isModal());
    buyer->close();
}

// Escape is sent to a visible FormBase, which must stay open.
void MainWindowTest::escapeClosesNoWindow()
{
    ProgramFixture f;
    f.start();
    ProbeWindow window(f.program->context(), QStringLiteral("Form99"));
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
}

void MainWindowTest::trayMinimiseAndRestore()
{
    ProgramFixture f;
    f.start();
    MainWindow& m = f.main();
    // No tray on this desktop: minimising leaves the window where it can be restored.
    m.setTrayCheck([] { return false; });
    m.showNormal();
    m.setWindowState(Qt::WindowMinimized);
    QVERIFY(!m.isHidden());
    QVERIFY(!m.trayIconShown());
    m.setTrayCheck([] { return true; });
    m.showNormal();
    m.setWindowState(Qt::WindowMinimized);
    // With a tray, minimising hides the window and shows the tray icon instead.
    QVERIFY(m.isHidden());
    QVERIFY(m.trayIconShown());
    // Restoring from the tray menu brings the window back maximised and removes the icon.
    m.findChild<QAction*>(QStringLiteral("MenuItem1"))->trigger();
    QVERIFY(m.isVisible());
    QVERIFY(m.windowState() & Qt::WindowMaximized);
    QVERIFY(!m.trayIconShown());
}

// Starts the Program by hand, without the fixture's start, so the certificate form is registered
// before start and no one is logged in.
void MainWindowTest::trayOpensNothingBeforeLogin()
{
    ProgramFixture f;
    f.program = std::make_unique<Program>(f.dialogs);
    f.program->windows().add(QStringLiteral("Form14"), [](AppContext& ctx) { return new ProbeWindow(ctx, QStringLiteral("Form14")); });
    QVERIFY(f.config.saveAs(f.path(QStringLiteral("config.ini"))));
    // The config is saved first because start reads it from the fixture's folder.
    f.program->start(false);
    FormBase* certificate = f.program->windows().current(QStringLiteral("Form14"));
    QVERIFY(certificate);
    // Before any login the tray entry opens nothing.
    f.main().findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
    QVERIFY(!certificate->isVisible());

    f.addUser(QStringLiteral("k"), QStringLiteral("p"), QStringLiteral("4")); // level 4 hides the certificate tab
    f.login()->loadUsers();
    f.logIn(QStringLiteral("k"), QStringLiteral("p"));
    QVERIFY(f.main().isLoggedIn());
    f.main().findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
    QVERIFY(!certificate->isVisible());

    // A later login at a level that shows the certificate's tab opens it.
    f.logInAtLevel(QStringLiteral("0"));
    f.main().findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
    QVERIFY(certificate->isVisible());
    QCOMPARE(certificate->bandText(), QStringLiteral(" -= Nemzetközi - Belföldi mosási igazolás =- "));
    certificate->close();
}

// Runs inside a real event loop so that a quit request during the scenario would end exec early.
void MainWindowTest::closingAWindowWhileInTheTrayKeepsTheProgram()
{
    ProgramFixture f;
    f.start();
    f.program->windows().add(QStringLiteral("Form35"),
                             [](AppContext& ctx) { return new ProbeWindow(ctx, QStringLiteral("Form35")); });
    f.main().updateRibbonButtons();
    f.logInAtLevel(QStringLiteral("0"));
    f.main().setTrayCheck([] { return true; });
    f.main().show();
    // The weights window stays open while the main window goes to the tray; closing it
    // then must not end the program (only the main window, the login window and the
    // tray's "Program bezárása" do).
    QTimer scenario;
    scenario.setSingleShot(true);
    // Fires once exec is running: opens the weights window, minimises the main window into the
    // tray, then closes the weights window.
    connect(&scenario, &QTimer::timeout, this, [&f] {
        button(f.main(), QStringLiteral("SpkLargeButton32"))->click();
        f.main().setWindowState(Qt::WindowMinimized);
        f.program->windows().current(QStringLiteral("Form35"))->close();
    });
    bool stillRunning = false;
    QTimer end;
    end.setSingleShot(true);
    // Reached only if the program did not quit first; stillRunning then records that it survived
    // the 500 ms.
    connect(&end, &QTimer::timeout, this, [&stillRunning] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    scenario.start(0);
    end.start(500);
    QCoreApplication::exec();
    QVERIFY(f.main().isHidden());
    QVERIFY(stillRunning);
}

void MainWindowTest::programEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("main window closed") << "main";
    QTest::newRow("login window closed before a login") << "login";
    QTest::newRow("tray: Program bezárása") << "tray";
    QTest::newRow("Esc in the login window is no closing") << "escape";
}

// Closing the last other window never ends the program, so each of its own exits must.
void MainWindowTest::programEnds()
{
    QFETCH(QString, how);
    ProgramFixture f;
    f.start(true, true);
    // Counts quitRequested emissions; each exit path must emit exactly one, Escape none.
    QSignalSpy quit(f.program.get(), &Program::quitRequested);
    if (how == QLatin1String("main"))
        f.main().close();
    else if (how == QLatin1String("login"))
        f.login()->close();
    else if (how == QLatin1String("tray"))
        f.main().findChild<QAction*>(QStringLiteral("MenuItem2"))->trigger();
    else
        QTest::keyClick(f.login()->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Escape);
    QCOMPARE(quit.size(), how == QLatin1String("escape") ? 0 : 1);
    // Escape in the login window's Edit2 leaves that window open.
    if (how == QLatin1String("escape"))
        QVERIFY(f.login()->isVisible());
}

void MainWindowTest::changingThePictureReportsADeadServer()
{
    ProgramFixture f;
    f.start();
    const QImage before = f.main().dashboard()->picture().toImage();
    QAction* change = f.main().findChild<QAction*>(QStringLiteral("MenuItem6"));
    QCOMPARE(change->text(), QStringLiteral("Háttér módosítás"));
    // Each trigger must make exactly one HTTP request to the fixture's server.
    const int requests = int(f.http.requests().size());
    change->trigger();
    QCOMPARE(int(f.http.requests().size()), requests + 1);

    // Every picture path from 1 to 9 now answers 404 with HTML, so no new picture can be loaded.
    for (int n = 1; n <= 9; ++n)
        f.http.setFile(QStringLiteral("/Dashboard/%1.png").arg(n), "<html>404</html>", 404);
    f.dialogs.expectError(QStringLiteral("A háttérkép nem tölthető be"));
    change->trigger();
    QVERIFY(f.dialogs.expectedErrorsCame());
    // The failed load leaves the old picture in place.
    QCOMPARE(f.main().dashboard()->picture().toImage(), before);
}

// Uses no Program: it renders a group box with enabled and disabled controls and compares how dark
// their text comes out.
void MainWindowTest::disabledControlsInGroupBoxesLookDisabled()
{
    QWidget host;
    auto* box = new QGroupBox(QStringLiteral("Minősítési adatok: "), &host);
    auto* column = new QVBoxLayout(box);
    auto* enabled = new QPushButton(QStringLiteral("Rögzít"), box);
    auto* disabled = new QPushButton(QStringLiteral("Rögzít"), box);
    auto* check = new QCheckBox(QStringLiteral("Traces email"), box);
    disabled->setEnabled(false);
    check->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(enabled), static_cast<QWidget*>(disabled), static_cast<QWidget*>(check)})
        column->addWidget(w);
    (new QVBoxLayout(&host))->addWidget(box);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The darkest pixel is the text: dark when usable, grey when not.
    const auto darkest = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        int gray = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                gray = qMin(gray, qGray(image.pixel(x, y)));
        return gray;
    };
    qInfo("darkest pixel: enabled %d, disabled %d, disabled check box %d", darkest(enabled), darkest(disabled),
          darkest(check));
    // Enabled text must be darker than 90, a disabled button's lighter than 130 and a disabled
    // check box's lighter than 110.
    QVERIFY(darkest(enabled) < 90);
    QVERIFY(darkest(disabled) > 130);
    QVERIFY(darkest(check) > 110);
}

void MainWindowTest::levelZeroTabsFitAt1280()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("a"), QStringLiteral("0"));
    f.start(true, true);
    f.logIn(QStringLiteral("admin"), QStringLiteral("a"));
    MainWindow& m = f.main();
    m.showNormal();
    m.resize(1280, 900);
    // The resize is applied asynchronously, so the width is polled until it reaches 1280.
    QTRY_COMPARE(m.width(), 1280);
    auto* tabs = m.ribbon()->findChild<QTabBar*>();
    QVERIFY(tabs);
    int needed = 0;
    int shown = 0;
    // Sums the widths of the visible tabs only and counts them; it succeeds when the sum fits the
    // tab bar's width.
    const auto measure = [&] {
        needed = shown = 0;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) {
                needed += tabs->tabRect(i).width();
                ++shown;
            }
        return needed <= tabs->width();
    };
    // The tab bar lays its tabs out again after the resize has been handled.
    QTRY_VERIFY2(measure(), qPrintable(QStringLiteral("twelve tabs need %1 px of %2").arg(needed).arg(tabs->width())));
    qInfo("twelve tabs need %d px of %d", needed, tabs->width());
    // Level 0 shows twelve of the ribbon's tabs.
    QCOMPARE(shown, 12);
    // The tab bar's scroll arrows are its QToolButton children; none may be visible when all tabs
    // fit.
    for (auto* arrow : tabs->findChildren<QToolButton*>())
        QVERIFY2(!arrow->isVisible(), qPrintable(arrow->objectName()));
    // Each tab's panes fit beside each other too.
    for (const QString& name : m.ribbon()->tabNames()) {
        auto* page = m.ribbon()->findChild<QWidget*>(name);
        qInfo("%s: panes need %d px of %d", qPrintable(name), page->sizeHint().width(), page->width());
        // Each tab page's preferred width must fit within the tab bar's width.
        QVERIFY(page->sizeHint().width() <= tabs->width());
    }
}

void MainWindowTest::titleBandTextIsAProperty()
{
    TitleBand band;
    // QObject::setProperty returns true only for a declared property, so this checks that text is
    // a real Qt property and not a dynamic one.
    QVERIFY(band.setProperty("text", QStringLiteral(" -= Vágás rögzítése =- ")));
    QCOMPARE(band.text(), QStringLiteral(" -= Vágás rögzítése =- "));
    band.setText(QStringLiteral("-= 2021 =-"));
    QCOMPARE(band.property("text").toString(), QStringLiteral("-= 2021 =-"));
}

VZ_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
