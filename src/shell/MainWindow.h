#pragma once

#include "ui/AppContext.h"

#include <QMainWindow>
#include <QPixmap>
#include <functional>

class MessagePoll;
class Ribbon;
class QCalendarWidget;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QAction;
class QPushButton;
struct RibbonButtonSpec;
struct OpenSpec;

// The picture that fills the main window under the ribbon.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// Form1: the ribbon, the dashboard picture, clock and calendar, the status bar and the
// tray icon. It opens the task windows; start-up and login drive its state.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx);

    static constexpr int VersionPanel = 2;
    static constexpr int BuildPanel = 3;
    static constexpr int UserPanel = 5;

    // The parts nobody sees before a login (the ribbon's buttons, the calendar) are built
    // once the login window is on screen, before anything can be used.
    void buildHiddenParts();

    Ribbon* ribbon() const { return m_ribbon; }
    QWidget* clockPanel() const { return m_clockPanel; }
    QWidget* calendarPanel() const { return m_calendarPanel; }
    QCalendarWidget* calendar() const { return m_calendar; }
    DashboardView* dashboard() const { return m_dashboard; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QWidget* updatePanel() const { return m_updatePanel; }
    bool trayIconShown() const { return m_trayShown; }

    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);
    // The program's version, as the build names it.
    static QString ownVersion();

    // Fetches dashboard folder + n + ".png" for a random n from 1 to 9; throws AppError
    // when nothing came or it is not a picture.
    void loadRandomPicture();
    int lastPictureNumber() const { return m_lastPicture; }

    // Called by the login: the user may now use the window.
    void setLoggedIn(const QString& user);
    bool isLoggedIn() const { return m_loggedIn; }

    // Whether the logged-in user's level may use a ribbon tab (and pane).
    bool levelShows(const QString& tab, const QString& pane = QString()) const;
    // Whether the logged-in user's level may use one of the window's other buttons.
    bool levelShowsControl(const QString& control) const;
    // Opens the window of a ribbon button; the button's click runs this. Nothing opens
    // when the session's level hides the button.
    void openFromRibbon(const RibbonButtonSpec& entry);
    // How the design's hidden buttons ("BitBtn1", "Button1") open their windows; no level
    // presses them, tests open their windows so.
    static OpenSpec hiddenButtonOpenSpec(const QString& button);
    // Refreshes which ribbon buttons can be used (those whose window is built).
    void updateRibbonButtons();

    // Restores from the tray: maximised, shown, tray icon hidden.
    void restoreFromTray();
    // Whether the desktop has a system tray; tests may answer for it.
    bool trayAvailable() const;
    void setTrayCheck(std::function<bool()> check) { m_trayCheck = std::move(check); }

    // The new-message poll (Timer1 and PopupNotifier1); the start-up starts it.
    MessagePoll* messagePoll() const { return m_poll; }
    // The installer the update panel's button starts, with its expected SHA-256.
    void setInstaller(const QString& path, const QString& sha256);

Q_SIGNALS:
    void quitRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void buildRibbon();
    void buildStatusBar();
    void buildTray();
    void buildUpdatePanel();
    void openWashCertificateFromTray();
    QPushButton* addTableButton(QWidget* parent, const QString& name, const QString& text,
                                std::function<void()> action);
    void addOpenerButton(QWidget* parent, const QString& name, const QString& text);

    AppContext& m_ctx;
    Ribbon* m_ribbon = nullptr;
    DashboardView* m_dashboard = nullptr;
    QWidget* m_clockPanel = nullptr;
    QWidget* m_calendarPanel = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QWidget* m_updatePanel = nullptr;
    QList<QLabel*> m_statusPanels;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    MessagePoll* m_poll = nullptr;
    QString m_installerPath;
    QString m_installerSha256;
    std::function<bool()> m_trayCheck;
    bool m_trayShown = false;
    bool m_loggedIn = false;
    int m_lastPicture = 0;
};
