#pragma once

#include "ui/FormBase.h"

class MainWindow;
class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

// Form21: picks a user from the login table, checks the password and opens the ribbon
// of the user's level. One login per run: logged in, it takes no input until shown again;
// closing it ends the program.
class LoginWindow : public FormBase {
    Q_OBJECT
public:
    LoginWindow(AppContext& ctx, MainWindow& main);

    QString currentUser() const { return m_user; }
    QString currentLevel() const { return m_level; }

    // Lists the users: the start-up runs it at the window's place among the windows made
    // at start, after the window itself is on screen.
    void loadUsers();
    // While the update fetch runs, a login's update prompt waits for it; released, a prompt
    // that waited runs once.
    void holdUpdatePrompt();
    void releaseUpdatePrompt();

Q_SIGNALS:
    // The user closed the window: the program ends.
    void closedByUser();

protected:
    void onClosed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void userChosen();
    void photoArrived(const QString& url, const QByteArray& body);
    void login(bool fromButton);
    void updatePrompt();
    // A login over an earlier one (not in the program's own use) closes that user's windows.
    void closeEarlierWindows();

    MainWindow& m_main;
    QComboBox* m_userCombo;
    QLineEdit* m_passwordEdit;
    QPushButton* m_loginButton;
    QLabel* m_photo;
    QString m_user;
    QString m_password;
    QString m_level;
    bool m_loggedIn = false;
    bool m_promptHeld = false;
    bool m_promptWaiting = false;
    int m_photoRequest = 0;
};
