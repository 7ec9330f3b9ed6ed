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

    // Disables the main window, runs the start-up sequence and creates the windows of the
    // start list. Shown, the main window (maximised) and the login window over it come
    // first, and the rest follows the login window's first frame; nothing can be used
    // before it is done; the update fetch then goes on on a worker, and a login's update prompt
    // waits for it. Not shown (tests), it is all done on return.
    void start(bool showWindows = true);
    // Whether everything start() does is done.
    bool started() const { return m_started; }

    AppContext& context() { return m_ctx; }
    MainWindow& mainWindow() { return *m_main; }
    WindowRegistry& windows() { return m_windows; }
    StartUp& startUp() { return *m_startUp; }
    LoginWindow* loginWindow() const;

Q_SIGNALS:
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int FirstPaintWaitMs = 2000;
    void finishStart();
    void updateChecked();

    Database m_db;
    Printing m_printing;
    Session m_session;
    AppContext m_ctx;
    WindowRegistry m_windows;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<StartUp> m_startUp;
    bool m_started = false;
    bool m_shown = false;
};
