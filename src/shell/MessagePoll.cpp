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
    // Off the GUI thread: a slow or frozen server never stalls the windows.
    CountdownTimer::BackgroundRefresh read;
    read.connection = [this] { return m_ctx.sql(); };
    read.statements = [] {
        return QVector<ReadStatement>{{QStringLiteral("SELECT id,time,sender,delim,receiver,message FROM chatdb  "
                                                      "ORDER BY id DESC LIMIT 1"),
                                       {}}};
    };
    read.show = [this](const QVector<ReadRows>& rows) { announce(rows.value(0)); };
    m_timer = new CountdownTimer(QStringLiteral("Timer1"), *ctx.dialogs, &main, 5, read);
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

void MessagePoll::announce(const ReadRows& newest)
{
    if (newest.rows.isEmpty())
        return;
    const auto value = [&](const char* name) {
        return sqlValueText(newest.rows.first().value(newest.record.indexOf(QLatin1String(name))));
    };
    const int id = Text::toInt(value("id"));
    const QString receiver = value("receiver");
    if (receiver != m_ownName || id <= m_lastChatId)
        return;
    const QString text = QStringList{QStringLiteral("Idő: ") + value("time"), QStringLiteral("Feladó: ") + value("sender"),
                                     QStringLiteral("Címzett: ") + receiver, QStringLiteral("Üzenet: ") + value("message")}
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
