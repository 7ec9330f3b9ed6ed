#pragma once

#include "core/BackgroundRead.h"
#include "core/ListQuery.h"
#include "ui/FormBase.h"

class CountdownTimer;
class DataGrid;
class LabeledEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

// Form34: registers this workstation's messenger name, lists the other users and every
// message (refreshed every 6 s while connected) and sends one-line messages. Messages
// always go out under the name registered in config.ini; "Töröl" removes only that
// registration. Created anew at each opening.
class MessengerWindow : public FormBase {
    Q_OBJECT
public:
    explicit MessengerWindow(AppContext& ctx);

    QString registeredName() const { return m_registeredName; }
    CountdownTimer* refreshTimer() const { return m_timer; }

protected:
    void onClosed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void showRegistration();
    void registerName();
    void deleteRegistration();
    void connectUser();
    void logOut();
    void receiverPicked();
    void clearReceiver();
    void send();
    void showLists(const QVector<ReadRows>& rows);
    static ListQuery messages();
    void loadMessages();
    void setActive(const QString& flag);

    LabeledEdit* m_registerEdit;
    QPushButton* m_registerButton;
    QPushButton* m_deleteButton;
    LabeledEdit* m_connectEdit;
    QPushButton* m_connectButton;
    QPushButton* m_logoutButton;
    QComboBox* m_userCombo;
    LabeledEdit* m_receiverEdit;
    QLineEdit* m_messageEdit;
    DataGrid* m_messageGrid;
    CountdownTimer* m_timer;
    QString m_registeredName;
    // The addressee picked from the list; messages go to it, whatever the read-only
    // "Címzett:" field says (an accessibility client can write into it).
    QString m_receiver;
};
