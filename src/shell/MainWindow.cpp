/*
 * Builds the main window: a hidden ribbon, a dashboard picture with a clock and calendar over its
 * top-right corner, a status bar, a tray icon and buttons that open forms. The ribbon is filled
 * from RibbonTable by buildHiddenParts(), and the design's hidden tabs and panes are hidden at
 * once. setLoggedIn() then reveals the ribbon and panels. Every route that opens a form rechecks
 * the session's level through AccessLevels, and only once m_loggedIn is set. Minimising hides the
 * window to the tray when the desktop has one.
 */
#include "MainWindow.h"

#include "AccessLevels.h"
#include "MessagePoll.h"
#include "RibbonTable.h"
#include "UpdateCheck.h"
#include "core/AppError.h"
#include "core/Http.h"
#include "core/Version.h"
#include "ui/AnalogClock.h"
#include "ui/Controls.h"
#include "ui/FormBase.h"
#include "ui/Icons.h"
#include "ui/Opener.h"
#include "ui/Ribbon.h"
#include "ui/Session.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

// Expanding so that the picture takes whatever room the ribbon leaves in the grid.
DashboardView::DashboardView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DashboardView::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

// The gradient is drawn first, so an area without a picture still has a background.
void DashboardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xe9, 0xee, 0xf4));
    g.setColorAt(1, QColor(0xc9, 0xd4, 0xe0));
    p.fillRect(rect(), g);
    if (m_picture.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fill the area; the picture's middle stays in view.
    const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawPixmap(target, m_picture);
}

// MessagePoll is made only after the widgets exist, since it gets the finished window.
MainWindow::MainWindow(AppContext& ctx) : m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarnoval Kft. - Vezérlőpult"));
    setWindowIcon(Icons::application());
    resize(1053, 954);
    buildUi();
    m_poll = new MessagePoll(m_ctx, *this);
}

// The ribbon and the clock and calendar panels start hidden; setLoggedIn() shows them.
void MainWindow::buildUi()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_ribbon = new Ribbon(central);
    m_ribbon->setVisible(false);
    column->addWidget(m_ribbon);

    // The corner layout shares grid cell 0,0 with the dashboard, so its panels float over the
    // picture's top-right corner instead of taking room beside it.
    auto* stage = new QGridLayout;
    stage->setContentsMargins(0, 0, 0, 0);
    m_dashboard = new DashboardView(central);
    stage->addWidget(m_dashboard, 0, 0);

    auto* corner = new QVBoxLayout;
    corner->setContentsMargins(0, 8, 8, 0);
    corner->setSpacing(6);
    m_clockPanel = new QFrame(central);
    m_clockPanel->setObjectName(QStringLiteral("Panel2"));
    static_cast<QFrame*>(m_clockPanel)->setFrameShape(QFrame::StyledPanel);
    static_cast<QFrame*>(m_clockPanel)->setFrameShadow(QFrame::Raised);
    m_clockPanel->setStyleSheet(QStringLiteral("#Panel2 { background:#ffffff; border:1px solid #9fb0c3; }"));
    auto* clockLayout = new QVBoxLayout(m_clockPanel);
    auto* clock = new AnalogClock(m_clockPanel);
    clock->setFixedSize(170, 170);
    m_clockPanel->setFixedWidth(282);
    clockLayout->addWidget(clock, 0, Qt::AlignCenter);
    m_calendarPanel = new QFrame(central);
    m_calendarPanel->setObjectName(QStringLiteral("Panel3"));
    m_calendarPanel->setStyleSheet(QStringLiteral("#Panel3 { background:#ffffff; border:1px solid #9fb0c3; }"));
    new QVBoxLayout(m_calendarPanel);
    m_clockPanel->setVisible(false);
    m_calendarPanel->setVisible(false);
    corner->addWidget(m_clockPanel, 0, Qt::AlignRight);
    corner->addWidget(m_calendarPanel, 0, Qt::AlignRight);
    corner->addStretch(1);
    stage->addLayout(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
    column->addLayout(stage, 1);

    // Right-clicking the dashboard offers a single item that loads a new random picture.
    auto* pictureMenu = new QMenu(m_dashboard);
    pictureMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* changePicture = pictureMenu->addAction(QStringLiteral("Háttér módosítás"));
    changePicture->setObjectName(QStringLiteral("MenuItem6"));
    pictureMenu->addSeparator();
    m_dashboard->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_dashboard, &QWidget::customContextMenuRequested, this,
            [this, pictureMenu](const QPoint& pos) { pictureMenu->popup(m_dashboard->mapToGlobal(pos)); });
    connect(changePicture, &QAction::triggered, this,
            [this] { runGuarded(*m_ctx.dialogs, this, [this] { loadRandomPicture(); }); });

    // Buttons of the design that nothing shows.
    addOpenerButton(central, QStringLiteral("BitBtn1"), QStringLiteral("Rendelések"));
    addOpenerButton(central, QStringLiteral("Button1"), QStringLiteral("Atev"));

    setCentralWidget(central);
    buildUpdatePanel();
    buildStatusBar();
    buildTray();
}

// Runs its work once: m_calendar being set means the calendar and ribbon are already built, so a
// second call returns without adding another set of tabs.
void MainWindow::buildHiddenParts()
{
    if (m_calendar)
        return;
    m_calendar = new QCalendarWidget(m_calendarPanel);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The first day of the week is Monday and the calendar uses the Hungarian locale.
    m_calendar->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    m_calendar->setFixedSize(260, 190);
    m_calendarPanel->layout()->addWidget(m_calendar);
    buildRibbon();
}

// A panel of version labels and the installer button. It is added to the central widget but never
// placed in a layout.
void MainWindow::buildUpdatePanel()
{
    // Holds the start-up's copy of the versions; never shown.
    m_updatePanel = new QWidget(centralWidget());
    m_updatePanel->setObjectName(QStringLiteral("Panel4"));
    m_updatePanel->setVisible(false);
    auto* row = new QHBoxLayout(m_updatePanel);
    auto label = [this, row](const char* name, const QString& text, bool visible) {
        auto* l = new QLabel(text, m_updatePanel);
        l->setObjectName(QLatin1String(name));
        l->setVisible(visible);
        row->addWidget(l);
        return l;
    };
    label("Label1", QStringLiteral("Programverzió: "), true);
    label("Label2", QString(), true)->setStyleSheet(QStringLiteral("color:green; font-weight:bold;"));
    label("Label3", QStringLiteral("verzió..."), false);
    label("Label4", QStringLiteral("Frissítés verziószáma:"), false);
    label("Label5", QString(), false)->setStyleSheet(QStringLiteral("color:red; font-weight:bold;"));
    // The installer gets the path and SHA-256 stored by setInstaller(); the button then asks the
    // program to quit.
    QPushButton* start = addTableButton(m_updatePanel, QStringLiteral("BitBtn2"), QStringLiteral("Telepítő indítása"), [this] {
        UpdateCheck::startInstaller(m_installerPath, m_installerSha256);
        Q_EMIT quitRequested();
    });
    row->addWidget(start);
}

// BitBtn1 opens a fresh Form39 with its caption. Any other name, Button1 here, starts an instance
// of Form48.
OpenSpec MainWindow::hiddenButtonOpenSpec(const QString& button)
{
    if (button == QLatin1String("BitBtn1"))
        return OpenSpec::fresh(QStringLiteral("Form39")).withCaption(QStringLiteral("Rendelések"));
    return OpenSpec::startInstance(QStringLiteral("Form48"));
}

void MainWindow::addOpenerButton(QWidget* parent, const QString& name, const QString& text)
{
    addTableButton(parent, name, text, [this, name] { showTitledForm(m_ctx, hiddenButtonOpenSpec(name)); });
}

// Visibility comes from the design's hidden controls at creation time. The click handler asks
// levelShowsControl() again and runs the action under runGuarded, so an error becomes a dialog.
QPushButton* MainWindow::addTableButton(QWidget* parent, const QString& name, const QString& text,
                                        std::function<void()> action)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // What the access table hides is disabled too, so no route (an accessibility client's
    // press included) clicks it; the click asks the table once more.
    Controls::setShown(button, !AccessLevels::hiddenInDesign().controls.contains(name));
    connect(button, &QPushButton::clicked, this, [this, name, action = std::move(action)] {
        if (levelShowsControl(name))
            runGuarded(*m_ctx.dialogs, this, action);
    });
    return button;
}

void MainWindow::setInstaller(const QString& path, const QString& sha256)
{
    m_installerPath = path;
    m_installerSha256 = sha256;
}

// Tabs come first so each button can find its tab and colour. A pane is made the first time a
// button names it, under that button's tab; later buttons naming the same pane reuse it whatever
// tab they give. Buttons with no form get no click handler. The design's hidden tabs and panes are
// hidden at the end, and SpkTab2 is made current.
void MainWindow::buildRibbon()
{
    QHash<QString, QWidget*> tabs;
    QHash<QString, QColor> colors;
    for (const RibbonTabSpec& t : RibbonTable::tabs()) {
        tabs.insert(t.name, m_ribbon->addTab(t.name, t.caption));
        colors.insert(t.name, t.color);
    }
    QHash<QString, RibbonPane*> panes;
    for (const RibbonButtonSpec& entry : RibbonTable::buttons()) {
        RibbonPane* pane = panes.value(entry.pane);
        if (!pane) {
            pane = m_ribbon->addPane(tabs.value(entry.tab), entry.pane, entry.paneCaption);
            panes.insert(entry.pane, pane);
        }
        QToolButton* button =
            pane->addLargeButton(entry.button, entry.caption, Icons::ribbon(entry.glyph, colors.value(entry.tab)));
        if (!entry.form.isEmpty())
            connect(button, &QToolButton::clicked, this, [this, entry] {
                runGuarded(*m_ctx.dialogs, this, [this, &entry] { openFromRibbon(entry); });
            });
    }
    const AccessLevels::Hidden design = AccessLevels::hiddenInDesign();
    for (const QString& tab : design.tabs)
        m_ribbon->setTabShown(tab, false);
    for (const QString& pane : design.panes)
        m_ribbon->setPaneShown(pane, false);
    m_ribbon->setCurrentTab(QStringLiteral("SpkTab2"));
    updateRibbonButtons();
}

// A button is enabled only when it names a form and the window registry has that form. Buttons the
// ribbon does not contain are skipped.
void MainWindow::updateRibbonButtons()
{
    for (const RibbonButtonSpec& entry : RibbonTable::buttons())
        if (auto* button = m_ribbon->findChild<QToolButton*>(entry.button))
            button->setEnabled(!entry.form.isEmpty() && m_ctx.windows && m_ctx.windows->has(entry.form));
}

// Without a session the level is empty. An empty level is one hiddenFor() does not know, so the
// answer is false, as it is before any login.
bool MainWindow::levelShows(const QString& tab, const QString& pane) const
{
    const QString level = m_ctx.session ? m_ctx.session->level() : QString();
    return m_loggedIn && AccessLevels::showsButton(level, tab, pane);
}

bool MainWindow::levelShowsControl(const QString& control) const
{
    const QString level = m_ctx.session ? m_ctx.session->level() : QString();
    return m_loggedIn && AccessLevels::showsControl(level, control);
}

void MainWindow::openFromRibbon(const RibbonButtonSpec& entry)
{
    // The level is checked here too, not only by what the ribbon shows.
    if (!levelShows(entry.tab, entry.pane))
        return;
    showTitledForm(m_ctx, RibbonTable::openSpec(entry));
}

// The version is fixed at build time from VZ_VERSION.
QString MainWindow::ownVersion()
{
    return QStringLiteral(VZ_VERSION);
}

// Six panels in order, each bold italic. Panels 2 and 3, which hold the build's version and build
// text, are drawn raised. m_statusPanels keeps them by index for statusText() and setStatusText().
void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const struct {
        const char* text;
        int width;
        bool raised;
    } panels[] = {{"Tarnoval Kft. Vezérlőpult", 230, false}, {"Verzió: ", 80, false}, {VZ_VERSION, 50, true},
                  {VZ_BUILD_TEXT, 130, true},                {"Felhasználó:", 100, false}, {"...", 100, false}};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromUtf8(panels[i].text), bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setMinimumWidth(panels[i].width);
        QFont f = label->font();
        f.setBold(true);
        f.setItalic(true);
        label->setFont(f);
        if (panels[i].raised)
            label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        bar->addWidget(label);
        m_statusPanels << label;
    }
}

QString MainWindow::statusText(int panel) const
{
    // An index outside 0 to 5 gives an empty text; setStatusText() ignores it.
    return panel >= 0 && panel < m_statusPanels.size() ? m_statusPanels[panel]->text() : QString();
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < m_statusPanels.size())
        m_statusPanels[panel]->setText(text);
}

// The tray icon exists from the start but is shown only when the window is minimised into it. A
// single click or a double click on it restores the window.
void MainWindow::buildTray()
{
    m_tray = new QSystemTrayIcon(Icons::application(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(QStringLiteral("Tarnoval Kft. Vezérlőpult"));
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_trayMenu->addSeparator();
    QAction* wash = m_trayMenu->addAction(QStringLiteral("Mosási igazolás"));
    wash->setObjectName(QStringLiteral("MenuItem4"));
    m_trayMenu->addSeparator();
    QAction* full = m_trayMenu->addAction(QStringLiteral("Teljes képernyő"));
    full->setObjectName(QStringLiteral("MenuItem1"));
    m_trayMenu->addSeparator();
    QAction* quit = m_trayMenu->addAction(QStringLiteral("Program bezárása"));
    quit->setObjectName(QStringLiteral("MenuItem2"));
    m_tray->setContextMenu(m_trayMenu);
    connect(wash, &QAction::triggered, this,
            [this] { runGuarded(*m_ctx.dialogs, this, [this] { openWashCertificateFromTray(); }); });
    connect(full, &QAction::triggered, this, &MainWindow::restoreFromTray);
    connect(quit, &QAction::triggered, this, &MainWindow::quitRequested);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
}

// Uses the tab and pane of the ribbon button SpkLargeButton13, so the tray item follows the same
// access rule as that button. The form comes from the registry's current Form14 and gets that
// button's window caption and band text. The main window is shown too.
void MainWindow::openWashCertificateFromTray()
{
    // Nothing opens before a login, nor for a level that hides the certificate's button.
    const RibbonButtonSpec* entry = RibbonTable::button(QStringLiteral("SpkLargeButton13"));
    if (!entry || !levelShows(entry->tab, entry->pane))
        return;
    FormBase* form = m_ctx.windows ? m_ctx.windows->current(QStringLiteral("Form14")) : nullptr;
    if (!form)
        return;
    form->setWindowTitle(entry->windowCaption);
    form->setBandText(entry->band);
    show();
    form->show();
    form->raise();
    form->activateWindow();
}

void MainWindow::restoreFromTray()
{
    // Clears the minimised bit and sets maximised in one state change, then takes the tray icon
    // away again.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    activateWindow();
    m_tray->hide();
    m_trayShown = false;
}

// The base class handles the event first, so windowState() already holds the new state.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Without a tray (some desktops have none) the window minimises as usual: hidden, it
    // could not be brought back.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && trayAvailable()) {
        hide();
        m_tray->show();
        m_trayShown = true;
    }
}

// m_trayCheck, when set, answers instead of the platform query.
bool MainWindow::trayAvailable() const
{
    return m_trayCheck ? m_trayCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}

// The poll stops before the quit signal, so no message check runs while the program closes.
void MainWindow::closeEvent(QCloseEvent* event)
{
    m_poll->stop();
    event->accept();
    Q_EMIT quitRequested();
}

// bounded(1, 10) excludes 10, giving 1 to 9; picture 7, for example, is fetched from dashboardUrl
// followed by "7.png". The body is fetched with fetchBody() and used in this call, unlike the
// photo's fetchBodyLater(). An empty or undecodable answer throws AppError and leaves the current
// picture in place.
void MainWindow::loadRandomPicture()
{
    m_lastPicture = int(QRandomGenerator::global()->bounded(1, 10));
    const QString url = m_ctx.config.dashboardUrl + QString::number(m_lastPicture) + QStringLiteral(".png");
    const QByteArray body = Http::fetchBody(url);
    QImage image;
    if (body.isEmpty() || !image.loadFromData(body))
        throw AppError(QStringLiteral("A háttérkép nem tölthető be (%1): nem érkezett kép.").arg(url));
    m_dashboard->setPicture(QPixmap::fromImage(image));
}

// Sets m_loggedIn before anything else, since every opener checks it. The user's name goes into
// the status panel at index UserPanel.
void MainWindow::setLoggedIn(const QString& user)
{
    m_loggedIn = true;
    setEnabled(true);
    m_calendarPanel->setVisible(true);
    m_clockPanel->setVisible(true);
    m_ribbon->setVisible(true);
    setStatusText(UserPanel, user);
}
