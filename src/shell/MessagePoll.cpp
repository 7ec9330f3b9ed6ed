#include "MessagePoll.h"

#include "MainWindow.h"
#include "PopupNotifier.h"
#include "RibbonTable.h"
#include "core/Text.h"
#include "ui/CountdownTimer.h"
#include "ui/Dialogs.h"

MessagePoll::MessagePoll(AppContext& ctx, MainWindow& main)
    : QObject(&main), m_ctx(ctx), m_main(main), m_popup(new PopupNotifier)
{
    m_timer = new CountdownTimer(QStringLiteral("Timer1"), *ctx.dialogs, &main, 5, [this] { poll(); });
    m_timer->setParent(this);
    // Queued: the messenger opens modally, which must not run inside the note's close.
    connect(m_popup, &PopupNotifier::closed, this, &MessagePoll::openMessenger, Qt::QueuedConnection);
}

MessagePoll::~MessagePoll()
{
    delete m_popup;
}

void MessagePoll::start(const QString& ownName)
{
    m_ownName = ownName;
    m_lastChatId = 1;
    m_timer->start();
}

void MessagePoll::stop()
{
    m_timer->stop();
}

bool MessagePoll::isActive() const
{
    return m_timer->isActive();
}

void MessagePoll::poll()
{
    SqlQuery q(m_ctx.sql());
    q.exec(
        QStringLiteral("SELECT id,time,sender,delim,receiver,message FROM chatdb  ORDER BY id DESC LIMIT 1"));
    if (!q.next())
        return;
    const int id = Text::toInt(q.value(QStringLiteral("id")));
    const QString receiver = q.value(QStringLiteral("receiver"));
    if (receiver != m_ownName || id <= m_lastChatId)
        return;
    const QString text = QStringList{QStringLiteral("Idő: ") + q.value(QStringLiteral("time")),
                                     QStringLiteral("Feladó: ") + q.value(QStringLiteral("sender")),
                                     QStringLiteral("Címzett: ") + receiver,
                                     QStringLiteral("Üzenet: ") + q.value(QStringLiteral("message"))}
                             .join(QStringLiteral("\r\n"));
    m_popup->popUp(QStringLiteral("Új üzenet!"), text);
    m_lastChatId = id;
}

void MessagePoll::openMessenger()
{
    // The ribbon's messenger button, with its check: nothing opens before a login, nor for
    // a level that hides the button's tab or pane.
    if (const RibbonButtonSpec* entry = RibbonTable::button(QStringLiteral("SpkLargeButton29")))
        runGuarded(*m_ctx.dialogs, &m_main, [this, entry] { m_main.openFromRibbon(*entry); });
}
