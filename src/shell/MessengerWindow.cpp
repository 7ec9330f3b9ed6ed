/*
 * Registers this workstation's messenger name, both as a row in chatuser and in config.ini, and
 * sends one-line messages from that name to a user picked from the list. The constructor builds
 * the controls and sets up a background refresh that reads the other users and every message, and
 * showLists puts the rows it returns into the combo and the grid. The refresh starts only when the
 * user presses "Kapcsolódás" (connectUser), which also marks the name active; "Kijelentkezés"
 * (logOut) or closing the window stops it. Pressing Enter in the message line runs send through
 * the event filter. m_registeredName controls which registration buttons are enabled and is used
 * as the sender, and m_receiver, set only by picking a name from the combo, is the addressee.
 */
#include "MessengerWindow.h"

#include "core/AppConfig.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/CountdownTimer.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Removes only trailing whitespace and keeps leading blanks. For example, "  hi  " becomes "  hi".
QString withoutTrailingBlanks(QString text)
{
    // The emptiness check ends the loop on all-blank text, so "   " becomes "".
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}
} // namespace

MessengerWindow::MessengerWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form34"))
{
    setWindowTitle(QStringLiteral("Egy rém egyszerű Üzenetküldő"));
    setFrame(Frame::OnTop, {1000, 627});
    // Fields the user cannot type into look it.
    buildUi();
    // The refresh reads two statements, and showLists receives their rows in the same order: index
    // 0 holds the other users and index 1 holds the first page of the message list.
    CountdownTimer::BackgroundRefresh read;
    read.connection = [this] { return sql(); };
    // Built lazily, so each refresh reads m_registeredName at that moment and picks up a
    // registration or deletion made after construction.
    read.statements = [this] {
        return QVector<ReadStatement>{
            {QStringLiteral("SELECT user FROM chatuser WHERE user<>:nchatuser ORDER BY user ASC"),
             {{QStringLiteral("nchatuser"), m_registeredName}}},
            PagedQueryModel::firstRead(messages())};
    };
    read.show = [this](const QVector<ReadRows>& rows) { showLists(rows); };
    // Created here but not started; connectUser starts it and logOut and onClosed stop it.
    // Reparenting to this window ties the timer's lifetime to the window.
    m_timer = new CountdownTimer(QStringLiteral("Timer1"), dialogs(), this, 5, read);
    m_timer->setParent(this);

    on(m_registerButton, &QPushButton::clicked, [this] { registerName(); });
    on(m_deleteButton, &QPushButton::clicked, [this] { deleteRegistration(); });
    on(m_connectButton, &QPushButton::clicked, [this] { connectUser(); });
    on(m_logoutButton, &QPushButton::clicked, [this] { logOut(); });
    on(m_userCombo, &QComboBox::activated, [this] { receiverPicked(); });
    // Lets eventFilter take Enter in the message line as the send key.
    m_messageEdit->installEventFilter(this);

    // An empty name here means no registration, and showRegistration then enables only
    // registering.
    m_registeredName = context().config.chatUsername.trimmed();
    showRegistration();
}

void MessengerWindow::buildUi()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(8);

    auto* registrationLayout = new QGridLayout;
    QGroupBox* registration = Controls::groupBox(QStringLiteral("GroupBox1"),
                                                 QStringLiteral("Regisztráció: "), this, registrationLayout);
    m_registerEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Chatnév: "), registration);
    m_registerEdit->edit()->setMaxLength(100);
    m_registerButton =
        Controls::button(QStringLiteral("Button1"), QStringLiteral("Regisztrál"), registration);
    m_deleteButton = Controls::button(QStringLiteral("Button2"), QStringLiteral("Töröl"), registration);
    registrationLayout->addWidget(m_registerEdit, 0, 0, 1, 2);
    registrationLayout->addWidget(m_registerButton, 1, 0);
    registrationLayout->addWidget(m_deleteButton, 1, 1);

    auto* usersLayout = new QGridLayout;
    QGroupBox* users =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral("Felhasználók: "), this, usersLayout);
    m_connectEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Chatnév:"), users);
    // Messages go out under the registered name only.
    m_connectEdit->setReadOnly(true);
    m_connectButton = Controls::button(QStringLiteral("Button3"), QStringLiteral("Kapcsolódás"), users);
    m_logoutButton = Controls::button(QStringLiteral("Button4"), QStringLiteral("Kijelentkezés"), users);
    for (QPushButton* b : {m_registerButton, m_deleteButton, m_connectButton, m_logoutButton})
        b->setMinimumHeight(30);
    m_logoutButton->setEnabled(false);
    usersLayout->addWidget(m_connectEdit, 0, 0, 1, 2);
    usersLayout->addWidget(m_connectButton, 1, 0);
    usersLayout->addWidget(m_logoutButton, 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(registration);
    left->addWidget(users);
    left->addStretch(1);
    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    leftPanel->setFixedWidth(300);
    left->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftPanel, 0, 0);

    QGroupBox* all = Controls::groupBox(QStringLiteral("GroupBox4"), QStringLiteral("Összes üzenet: "), this);
    m_messageGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), all);
    m_messageGrid->horizontalHeader()->setVisible(false);
    all->layout()->addWidget(m_messageGrid);
    layout->addWidget(all, 0, 1);

    auto* messageLayout = new QGridLayout;
    QGroupBox* message =
        Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral("Üzenet:"), this, messageLayout);
    QLabel* usersCaption =
        Controls::label(QStringLiteral("Label1"), QStringLiteral("Regisztrált felhasználók:"), message);
    m_userCombo = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), message);
    m_userCombo->setMinimumWidth(260);
    usersCaption->setBuddy(m_userCombo);
    m_receiverEdit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Címzett:"), message);
    m_receiverEdit->setReadOnly(true);
    QLabel* picture = Controls::label(QStringLiteral("Image1"), QString(), message);
    picture->setPixmap(Icons::ribbon(Icons::Glyph::Chat, QColor(0x2f, 0x5d, 0x8a)).pixmap(32, 32));
    m_messageEdit = Controls::lineEdit(QStringLiteral("Edit1"), message);
    // send prefixes the text with "@  " before storing it, so the stored message is three
    // characters longer than what was typed.
    m_messageEdit->setMaxLength(1990);
    m_messageEdit->setPlaceholderText(QStringLiteral("Üzenet, Enter: küldés"));
    m_messageEdit->setMinimumHeight(30);
    auto* comboColumn = new QVBoxLayout;
    comboColumn->setSpacing(2);
    comboColumn->addWidget(usersCaption);
    comboColumn->addWidget(m_userCombo);
    auto* line = new QHBoxLayout;
    line->addWidget(picture);
    line->addWidget(m_messageEdit, 1);
    messageLayout->addLayout(comboColumn, 0, 0);
    messageLayout->addWidget(m_receiverEdit, 0, 1);
    messageLayout->addLayout(line, 1, 0, 1, 2);
    messageLayout->setColumnStretch(1, 1);
    layout->addWidget(message, 1, 0, 1, 2);

    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);
}

void MessengerWindow::showRegistration()
{
    // The registered state enables exactly one of "Regisztrál" and "Töröl". The connect field
    // always mirrors the registered name, including when it is empty.
    const bool registered = !m_registeredName.isEmpty();
    m_registerEdit->setText(m_registeredName);
    m_registerEdit->setReadOnly(registered);
    m_registerEdit->setEnabled(!registered);
    m_registerButton->setEnabled(!registered);
    m_deleteButton->setEnabled(registered);
    m_connectEdit->setText(m_registeredName);
    if (registered)
        clearReceiver();
}

void MessengerWindow::registerName()
{
    // The name is trimmed, so a blank entry is refused with a message instead of being inserted.
    const QString name = m_registerEdit->text().trimmed();
    if (name.isEmpty()) {
        dialogs().message(this, QStringLiteral("Adja meg a regisztrálandó chatnevet!"));
        return;
    }
    SqlQuery insert(sql());
    // New rows start inactive ("N"); only connectUser marks them "Y".
    insert.exec(QStringLiteral("INSERT INTO chatuser(user,active) VALUES(:puser,:pactive)"),
                {{QStringLiteral("puser"), name}, {QStringLiteral("pactive"), QStringLiteral("N")}});
    // The new row's id is kept so that exactly this row can be removed if writing config.ini
    // fails.
    const QString id = insert.lastInsertId().toString();
    if (!AppConfig::writeChatUsername(AppPaths::configFile(), name)) {
        // Without the name in config.ini the registration would be lost: undo it.
        SqlQuery::execute(sql(), QStringLiteral("DELETE FROM chatuser WHERE id=:pid"),
                          {{QStringLiteral("pid"), id}});
        throw AppError(
            QStringLiteral("A chatnév nem írható a config.ini fájlba: %1").arg(AppPaths::configFile()));
    }
    // The in-memory name and the form change only after both the insert and the config write have
    // succeeded.
    context().config.chatUsername = name;
    m_registeredName = name;
    showRegistration();
    dialogs().message(this, name + QStringLiteral(" felhasználó regisztrálva..."));
}

void MessengerWindow::deleteRegistration()
{
    // The name is copied first because the final message still needs it after the member has been
    // cleared.
    const QString name = m_registeredName;
    if (name.isEmpty())
        return;
    // Only this workstation's own row: the exact registered name, one row, even when
    // another workstation registered the same or a look-alike name.
    SqlQuery::execute(sql(),
                      QStringLiteral("DELETE FROM chatuser WHERE user = :userdelete COLLATE utf8mb4_bin "
                                     "ORDER BY id DESC LIMIT 1"),
                      {{QStringLiteral("userdelete"), name}});
    // The in-memory name is cleared only after config.ini has been rewritten with an empty name.
    // If that write fails, the error is raised and the name stays.
    if (!AppConfig::writeChatUsername(AppPaths::configFile(), QString()))
        throw AppError(
            QStringLiteral("A chatnév nem törölhető a config.ini fájlból: %1").arg(AppPaths::configFile()));
    context().config.chatUsername.clear();
    m_registeredName.clear();
    showRegistration();
    dialogs().message(this, name + QStringLiteral(" felhasználó törölve..."));
}

void MessengerWindow::connectUser()
{
    // Refreshes once right away, so the lists are filled before the periodic refresh begins at the
    // start call below.
    m_timer->refreshNow();
    setActive(QStringLiteral("Y"));
    m_messageEdit->setFocus();
    m_connectButton->setEnabled(false);
    m_logoutButton->setEnabled(true);
    m_timer->start();
}

void MessengerWindow::logOut()
{
    // The timer is stopped before the lists are emptied, so a later tick does not fill them again
    // after log-out.
    m_timer->stop();
    m_userCombo->clear();
    m_messageGrid->clear();
    clearReceiver();
    m_connectButton->setEnabled(true);
    m_logoutButton->setEnabled(false);
    setActive(QStringLiteral("N"));
}

void MessengerWindow::setActive(const QString& flag)
{
    // The update matches every chatuser row whose user equals the registered name, not only this
    // workstation's row.
    SqlQuery::execute(sql(), QStringLiteral("UPDATE chatuser SET active = :pactive WHERE user= :puser"),
                      {{QStringLiteral("pactive"), flag}, {QStringLiteral("puser"), m_registeredName}});
}

void MessengerWindow::showLists(const QVector<ReadRows>& rows)
{
    const QStringList users = columnTexts(rows.value(0), QStringLiteral("user"));
    // The refresh keeps the receiver the user picked.
    const QString picked = m_userCombo->currentText();
    m_userCombo->blockSignals(true);
    m_userCombo->clear();
    m_userCombo->addItems(users);
    // If the previous pick is no longer listed, indexOf returns -1 and the combo shows no
    // selection. For example, if "Anna" has left the list, the combo is blank but m_receiver still
    // holds "Anna"; send then finds no "Anna" in chatuser, refuses the message and clears the
    // receiver.
    m_userCombo->setCurrentIndex(users.indexOf(picked));
    m_userCombo->blockSignals(false);
    // The grid shows the rows the background read already fetched, so it does not have to query
    // again on the GUI thread.
    m_messageGrid->showRows(sql(), messages(), rows.value(1));
}

ListQuery MessengerWindow::messages()
{
    // The columns shown carry no key to page by: read whole.
    return ListQuery::whole(QStringLiteral("SELECT time,sender,delim,receiver,message FROM chatdb  ORDER BY id DESC"));
}

void MessengerWindow::loadMessages()
{
    // Re-reads the message list right after a send, so the user's own message appears without
    // waiting for the next refresh.
    m_messageGrid->setQuery(sql(), messages());
}

void MessengerWindow::receiverPicked()
{
    // Only a pick in the combo sets the addressee; the read-only "Címzett:" field just displays
    // it.
    m_receiver = m_userCombo->currentText();
    m_receiverEdit->setText(m_receiver);
    m_messageEdit->setFocus();
}

void MessengerWindow::clearReceiver()
{
    m_receiver.clear();
    m_receiverEdit->clear();
}

void MessengerWindow::send()
{
    // The checks run in order: a registered sender, then a picked receiver, then a receiver still
    // present in chatuser. Each refusal returns before anything is inserted.
    if (m_registeredName.isEmpty()) {
        dialogs().message(this, QStringLiteral("Üzenetet csak regisztrált chatnévvel lehet küldeni."));
        return;
    }
    // Only to a name picked from the list, which log-out empties: a message to nobody would
    // be announced on every workstation without a name.
    if (m_receiver.isEmpty()) {
        dialogs().message(this, QStringLiteral("Nincs címzett kiválasztva; az üzenet nem került elküldésre. "
                                               "Kérem, válasszon címzettet a listából!"));
        return;
    }
    // The count is compared as text, so only a result of exactly "0" counts as an unregistered
    // receiver.
    if (SqlQuery::scalar(sql(), QStringLiteral("SELECT COUNT(*) AS n FROM chatuser WHERE user = :puser"),
                         {{QStringLiteral("puser"), m_receiver}},
                         QStringLiteral("n")) == QLatin1String("0")) {
        dialogs().message(this,
                          QStringLiteral("A címzett („%1”) már nem regisztrált felhasználó; az üzenet nem "
                                         "került elküldésre. Kérem, válasszon címzettet a listából!")
                              .arg(m_receiver));
        clearReceiver();
        return;
    }
    // Trailing blanks are stripped but empty text is not refused: typing "hi  " stores "@  hi",
    // and typing nothing stores "@  ". The receiver is trimmed and the time is stored in the short
    // date-time text form.
    SqlQuery::execute(
        sql(),
        QStringLiteral("INSERT INTO chatdb(time,sender,delim,receiver,message) "
                       "VALUES(:ptime,:psender,:pdelim,:preceiver,:pmessage)"),
        {{QStringLiteral("ptime"), Text::shortDateTime(QDateTime::currentDateTime())},
         {QStringLiteral("psender"), m_registeredName},
         {QStringLiteral("pdelim"), QStringLiteral("=>")},
         {QStringLiteral("preceiver"), m_receiver.trimmed()},
         {QStringLiteral("pmessage"), QStringLiteral("@  ") + withoutTrailingBlanks(m_messageEdit->text())}});
    loadMessages();
    m_messageEdit->clear();
    m_messageEdit->setFocus();
}

bool MessengerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_messageEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter and keypad Enter both send, and send runs inside guard. Returning true
            // consumes the key press, so the line edit never receives it.
            guard([this] { send(); });
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void MessengerWindow::onClosed()
{
    // Stopping the timer on close ends the refresh for this instance. Both connect buttons are
    // left enabled and the picked receiver is forgotten.
    m_timer->stop();
    m_connectButton->setEnabled(true);
    m_logoutButton->setEnabled(true);
    clearReceiver();
}
