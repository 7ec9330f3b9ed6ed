#pragma once

#include "core/Database.h"
#include "output/Printing.h"
#include "ui/AppContext.h"
#include "ui/Session.h"
#include "ui/WindowRegistry.h"

#include <QObject>
#include <memory>

class MainWindow;
class StartUp;
class LoginWindow;

// The whole program: context, main window, start-up and the windows created at start.
// main() runs one; tests run one with their own dialogs and folders.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(Dialogs& dialogs);
    ~Program() override;

    // Runs the start-up sequence, creates the windows of the start list and shows the
    // main window (maximised) with the login window over it.
    void start(bool showWindows = true);

    AppContext& context() { return m_ctx; }
    MainWindow& mainWindow() { return *m_main; }
    WindowRegistry& windows() { return m_windows; }
    StartUp& startUp() { return *m_startUp; }
    LoginWindow* loginWindow() const;

Q_SIGNALS:
    void quitRequested();

private:
    Database m_db;
    Printing m_printing;
    Session m_session;
    AppContext m_ctx;
    WindowRegistry m_windows;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<StartUp> m_startUp;
};
