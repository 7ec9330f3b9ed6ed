#pragma once

#include "core/BackgroundRead.h"

#include <QObject>
#include <QString>

struct AppContext;
class CountdownTimer;
class MainWindow;
class PopupNotifier;

// The main window's new-message poll (Timer1): every sixth one-second tick it reads the
// newest messenger row and, when that row is addressed to this workstation and newer than
// the last one announced, shows the notifier. Closing the notifier opens the messenger,
// but only after a login whose level shows the messenger's tab.
class MessagePoll : public QObject {
    Q_OBJECT
public:
    MessagePoll(AppContext& ctx, MainWindow& main);
    ~MessagePoll() override;

    // ownName: this workstation's messenger name as config.ini held it at start-up.
    void start(const QString& ownName);
    void stop();
    bool isActive() const;

    CountdownTimer* timer() const { return m_timer; }
    PopupNotifier* popup() const { return m_popup; }
    int lastChatId() const { return m_lastChatId; }
    QString ownName() const { return m_ownName; }

private:
    // Shows the note for the newest messenger row when it is new and for this workstation.
    void announce(const ReadRows& newest);

    void openMessenger();

    AppContext& m_ctx;
    MainWindow& m_main;
    CountdownTimer* m_timer;
    PopupNotifier* m_popup;
    QString m_ownName;
    int m_lastChatId = 1;
};
