/*
 * Builds the login form and runs one login on it. Picking a user reads that user's row into
 * m_user, m_password and m_level and starts a photo fetch in the background. The button or Enter
 * in the password field calls login(), which checks the pick and the password against that row. It
 * then applies the level's access to the main window's ribbon, starts the session and hides
 * itself. An update prompt follows, unless holdUpdatePrompt() has deferred it to
 * releaseUpdatePrompt().
 */
#include "LoginWindow.h"

#include "AccessLevels.h"
#include "MainWindow.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/Http.h"
#include "core/IniFile.h"
#include "core/Password.h"
#include "core/Text.h"
#include "ui/Ribbon.h"
#include "ui/Session.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
// The window's background: the plant's colours, drawn.
class LoginBackground : public QWidget {
public:
    // The object name lets the window's widgets be found by name like the rest of the form.
    explicit LoginBackground(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Image1")); }

protected:
    // A diagonal gradient with a 6-pixel band across the top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
        g.setColorAt(1, QColor(0xcf, 0xdb, 0xe8));
        p.fillRect(rect(), g);
        p.fillRect(QRect(0, 0, width(), 6), QColor(0x2f, 0x5d, 0x8a));
    }
};

// The placeholder shown until a user's photo arrives: a head circle and a body ellipse. The
// ellipse runs from y 115 to 235 and is cut off at the pixmap's 190-pixel bottom, leaving
// shoulders.
QPixmap neutralPhoto()
{
    QPixmap pm(160, 190);
    pm.fill(QColor(0xe4, 0xea, 0xf1));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa9, 0xb8, 0xc9));
    p.drawEllipse(QPointF(80, 70), 34, 34);
    p.drawEllipse(QRectF(22, 115, 116, 120));
    return pm;
}
} // namespace

// Handlers run inside guard() because login() can throw AppError. The event filter on the password
// field lets Enter log in.
LoginWindow::LoginWindow(AppContext& ctx, MainWindow& main) : FormBase(ctx, QStringLiteral("Form21")), m_main(main)
{
    setWindowTitle(QStringLiteral("Bejelentkezés"));
    setFrame(Frame::OnTop, {699, 434});
    buildUi();
    connect(m_userCombo, &QComboBox::currentIndexChanged, this, [this] { guard([this] { userChosen(); }); });
    connect(m_loginButton, &QPushButton::clicked, this, [this] { guard([this] { login(true); }); });
    m_passwordEdit->installEventFilter(this);
}

// Child geometries are absolute and fit the 699×434 frame set in the constructor.
void LoginWindow::buildUi()
{
    auto* background = new LoginBackground(this);
    background->setGeometry(0, 0, 699, 434);

    auto* heading = new QLabel(QStringLiteral("BEJELENTKEZÉS"), this);
    heading->setObjectName(QStringLiteral("Label2"));
    heading->setStyleSheet(QStringLiteral("color:#1d3a5c; font-size:24pt; font-weight:bold;"));
    heading->setGeometry(40, 30, 420, 50);

    auto* userLabel = new QLabel(QStringLiteral("Felhasználónév:"), this);
    userLabel->setObjectName(QStringLiteral("Label3"));
    userLabel->setStyleSheet(QStringLiteral("color:#1d2f45; font-size:12pt;"));
    userLabel->setGeometry(40, 110, 300, 24);
    m_userCombo = new QComboBox(this);
    m_userCombo->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_userCombo->setEditable(false);
    m_userCombo->setStyleSheet(QStringLiteral("font-size:15pt;"));
    m_userCombo->setGeometry(40, 138, 380, 40);

    auto* passwordLabel = new QLabel(QStringLiteral("Jelszó:"), this);
    passwordLabel->setObjectName(QStringLiteral("Label4"));
    passwordLabel->setStyleSheet(QStringLiteral("color:#1d2f45; font-size:12pt;"));
    passwordLabel->setGeometry(40, 200, 300, 24);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("Edit2"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(QStringLiteral("font-size:15pt; font-weight:bold;"));
    m_passwordEdit->setGeometry(40, 228, 380, 40);

    m_loginButton = new QPushButton(QStringLiteral("Belépés"), this);
    m_loginButton->setObjectName(QStringLiteral("BitBtn7"));
    m_loginButton->setStyleSheet(QStringLiteral(
        "QPushButton { background:#2f5d8a; color:white; font-size:13pt; font-weight:bold; border-radius:4px; }"
        "QPushButton:hover { background:#3b72a8; }"));
    m_loginButton->setGeometry(40, 300, 380, 48);

    auto* photoPanel = new QFrame(this);
    photoPanel->setObjectName(QStringLiteral("Panel1"));
    photoPanel->setFrameShape(QFrame::StyledPanel);
    photoPanel->setStyleSheet(QStringLiteral("#Panel1 { background:white; border:1px solid #9fb0c3; }"));
    photoPanel->setGeometry(470, 110, 190, 238);
    auto* photoLayout = new QGridLayout(photoPanel);
    photoLayout->setContentsMargins(4, 4, 4, 4);
    m_photo = new QLabel(photoPanel);
    m_photo->setObjectName(QStringLiteral("Image2"));
    m_photo->setScaledContents(true);
    m_photo->setPixmap(neutralPhoto());
    photoLayout->addWidget(m_photo);

    setTabOrder(m_loginButton, m_userCombo);
    setTabOrder(m_userCombo, m_passwordEdit);
}

// Signals are blocked around clear() and the filling so that userChosen() does not run for an
// empty combo or for its first name. Index -1 leaves no user chosen, so the user must make a pick
// before login() can match.
void LoginWindow::loadUsers()
{
    m_userCombo->blockSignals(true);
    m_userCombo->clear();
    m_userCombo->blockSignals(false);
    SqlQuery q(sql());
    q.exec(QStringLiteral("SELECT user  FROM login ORDER BY user ASC "));
    QStringList users;
    while (q.next())
        users << q.value(QStringLiteral("user"));
    m_userCombo->blockSignals(true);
    m_userCombo->addItems(users);
    m_userCombo->setCurrentIndex(-1);
    m_userCombo->blockSignals(false);
}

// The row read here is what login() checks against. login() also compares the combo's current text
// with m_user, so a pick whose row did not load cannot pass.
void LoginWindow::userChosen()
{
    m_user.clear();
    m_password.clear();
    m_level.clear();
    const QString name = m_userCombo->currentText();
    SqlQuery q(sql());
    q.exec(QStringLiteral("SELECT user, password, level  FROM login WHERE user=:puser"),
           {{QStringLiteral("puser"), name}});
    q.next();
    m_user = q.value(QStringLiteral("user"));
    m_password = q.value(QStringLiteral("password"));
    m_level = q.value(QStringLiteral("level"));

    // The photo comes on a worker: the window stays usable (another pick, the password, a
    // login) while a slow picture server answers; only the answer to the latest pick counts.
    m_photo->setPixmap(neutralPhoto());
    // The URL is dashboardUrl, then the name as a URL segment, then ".jpg".
    const QString url = context().config.dashboardUrl + Text::urlSegment(name) + QStringLiteral(".jpg");
    // Each pick numbers its request. If user A (request 1) is answered after user B was picked
    // (request 2), then 1 != 2 and A's photo is dropped. Answers arriving after the login are
    // dropped as well.
    const int request = ++m_photoRequest;
    Http::fetchBodyLater(url, this, [this, request, url](const QByteArray& body) {
        if (request == m_photoRequest && !m_loggedIn)
            photoArrived(url, body);
    });
}

// An empty or undecodable body shows an error with the URL and leaves the placeholder in place. A
// good photo moves the focus to the password field.
void LoginWindow::photoArrived(const QString& url, const QByteArray& body)
{
    QImage image;
    if (body.isEmpty() || !image.loadFromData(body)) {
        dialogs().error(this, QStringLiteral("A felhasználó fényképe nem tölthető be (%1).").arg(url));
        return;
    }
    m_photo->setPixmap(QPixmap::fromImage(image));
    m_passwordEdit->setFocus();
}

void LoginWindow::login(bool fromButton)
{
    // A disabled window, meaning one already logged in and not yet shown again, ignores Enter and
    // clicks from every route.
    if (!isEnabled())
        return;
    // Without a connection no user could be read: the cause is the database, not the password.
    if (m_user.isEmpty() && !(context().db && context().db->isOpen()))
        throw AppError(QStringLiteral("Az adatbázis nem érhető el, ezért a belépés nem lehetséges."));
    // A wrong password clears the field. Focus is set only for a button click; with Enter the
    // focus is already in the field.
    if (m_userCombo->currentText() != m_user || !Password::matches(m_passwordEdit->text(), m_password)) {
        dialogs().message(this, QStringLiteral("Hibás  jelszó!"));
        m_passwordEdit->clear();
        if (fromButton)
            m_passwordEdit->setFocus();
        return;
    }
    // Any other level changes nothing.
    if (!AccessLevels::hiddenFor(m_level))
        return;
    // Only a second login over a running session closes the earlier user's dialogs, and this
    // happens before the new level is applied.
    if (context().session && context().session->isLoggedIn())
        closeEarlierWindows();
    AccessLevels::apply(m_level, *m_main.ribbon());
    m_loggedIn = true;
    // Once logged in, the stored password from the login table is no longer kept.
    m_password.clear();
    if (context().session)
        context().session->logIn(m_userCombo->currentText(), m_level);
    m_main.setLoggedIn(m_userCombo->currentText());
    // Hidden, it still answers an accessibility client: it takes no input until the
    // program shows it again.
    setEnabled(false);
    hide();
    // While the update fetch holds the prompt, the login only marks it as waiting, and
    // releaseUpdatePrompt() runs it once.
    if (m_promptHeld)
        m_promptWaiting = true;
    else
        updatePrompt();
}

// Only visible top-level dialogs are closed; the main window and this window stay.
void LoginWindow::closeEarlierWindows()
{
    // What the earlier user opened is not left to the next one.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && qobject_cast<QDialog*>(window))
            window->close();
}

// Showing the window again undoes the setEnabled(false) done by login(), so a later login is
// possible.
void LoginWindow::showEvent(QShowEvent* event)
{
    setEnabled(true);
    FormBase::showEvent(event);
}

void LoginWindow::holdUpdatePrompt()
{
    m_promptHeld = true;
}

// Releasing without a waiting login does nothing. The waiting flag is cleared before the prompt
// runs, so it runs once.
void LoginWindow::releaseUpdatePrompt()
{
    m_promptHeld = false;
    if (!m_promptWaiting)
        return;
    m_promptWaiting = false;
    guard([this] { updatePrompt(); });
}

// Reads the update version from an INI file in the update directory, named after appVer, in
// section "update" under key "uver". The prompt opens Form52 only when the program's own version
// compares lower than that version, and only if the window registry can give that form.
void LoginWindow::updatePrompt()
{
    const QString appVer = context().config.appVer;
    if (appVer.trimmed().isEmpty())
        return;
    const QString uver =
        IniFile(AppPaths::updateDir() + Text::safeFileName(appVer)).value(QStringLiteral("update"), QStringLiteral("uver"));
    // No version file (the update server was not reached) offers nothing.
    if (uver.trimmed().isEmpty())
        return;
    if (Text::compareVersions(m_main.ownVersion(), uver) < 0)
        if (FormBase* dialog = context().windows->current(QStringLiteral("Form52"))) {
            dialog->show();
            dialog->raise();
        }
}

// Return and Enter in the password field are consumed, returning true, so the line edit does not
// also act on them. Other keys pass on to FormBase.
bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_passwordEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            guard([this] { login(false); });
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

// Only a close before any login reports closedByUser; after a login nothing is emitted.
void LoginWindow::onClosed()
{
    if (!m_loggedIn)
        Q_EMIT closedByUser();
}
