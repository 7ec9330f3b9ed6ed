#include "Program.h"

#include "LoginWindow.h"
#include "MainWindow.h"
#include "StartUp.h"
#include "UpdateWindow.h"
#include "WindowCatalog.h"

#include "ui/Dialogs.h"

#include <QEvent>
#include <QTimer>

Program::Program(Dialogs& dialogs) : m_printing(&dialogs), m_windows(m_ctx)
{
    m_ctx.db = &m_db;
    m_ctx.printing = &m_printing;
    m_ctx.session = &m_session;
    m_ctx.dialogs = &dialogs;
    m_ctx.windows = &m_windows;
    m_main = std::make_unique<MainWindow>(m_ctx);
    m_ctx.mainWindow = m_main.get();
    m_startUp = std::make_unique<StartUp>(m_ctx, *m_main);
    WindowCatalog::registerAll(m_windows, *m_main);
    m_main->updateRibbonButtons();
    connect(m_main.get(), &MainWindow::quitRequested, this, &Program::quitRequested);
    connect(m_startUp.get(), &StartUp::updateChecked, this, &Program::updateChecked);
}

Program::~Program()
{
    // Windows created at start have no parent: close them before the context goes.
    for (const QString& name : WindowCatalog::startupOrder())
        delete m_windows.current(name);
}

void Program::start(bool showWindows)
{
    m_main->setEnabled(false);
    m_shown = showWindows;
    if (!showWindows) {
        finishStart();
        return;
    }
    // The login window is on screen first; the main window under it and the rest of the start
    // follow its first frame.
    auto* login = qobject_cast<LoginWindow*>(m_windows.createAhead(QStringLiteral("Form21")));
    if (!login) {
        m_main->showMaximized();
        finishStart();
        return;
    }
    connect(login, &LoginWindow::closedByUser, this, &Program::quitRequested, Qt::UniqueConnection);
    login->show();
    login->raise();
    login->activateWindow();
    login->installEventFilter(this);
    // A window the desktop never exposes does not hold the start back.
    QTimer::singleShot(FirstPaintWaitMs, this, &Program::finishStart);
}

bool Program::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == loginWindow()) {
        watched->removeEventFilter(this);
        // Queued: the frame that is being painted reaches the screen first.
        QTimer::singleShot(0, this, &Program::finishStart);
    }
    return QObject::eventFilter(watched, event);
}

void Program::finishStart()
{
    if (m_started)
        return;
    m_started = true;
    if (LoginWindow* login = loginWindow(); login && login->isVisible()) {
        login->removeEventFilter(this);
        m_main->showMaximized();
        login->raise();
        login->activateWindow();
    }
    m_main->buildHiddenParts();
    m_startUp->run(!m_shown);
    const bool connected = m_startUp->connected();
    for (const QString& name : WindowCatalog::startupOrder()) {
        // Without a connection start-up has said why, and the login window says it once
        // more; the other windows that read as they are made keep quiet.
        QuietWithoutConnection quiet(!connected && name != QLatin1String("Form21"), !m_startUp->schemaComplete());
        m_windows.createAtStart({name});
    }
    if (LoginWindow* login = loginWindow()) {
        connect(login, &LoginWindow::closedByUser, this, &Program::quitRequested, Qt::UniqueConnection);
        if (m_startUp->updatePending())
            login->holdUpdatePrompt();
    }
    // Only now can anything reach the windows made at start.
    m_startUp->startPoll();
}

void Program::updateChecked()
{
    // The update dialog was filled from what was there when it was made.
    if (auto* dialog = m_windows.current<UpdateWindow>(QStringLiteral("Form52")))
        runGuarded(*m_ctx.dialogs, dialog, [dialog] { dialog->fill(); });
    if (LoginWindow* login = loginWindow())
        login->releaseUpdatePrompt();
}

LoginWindow* Program::loginWindow() const
{
    return m_windows.current<LoginWindow>(QStringLiteral("Form21"));
}
