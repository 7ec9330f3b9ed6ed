/*
 * Shows a notice in an editable text body beside sender, sender-name, recipient and subject
 * fields, fills those fields from the configuration, and mails the body through the shared mail
 * helpers. After a successful send the send button is disabled, so the notice goes out only once
 * per showing. Activating the window, closing it, or pressing the close button enables it again.
 * The exception is activation that returns from a window parented to this one: event() detects
 * that case when the window is deactivated, and onActivated then skips the re-enable.
 */
#include "TracesMailWindow.h"

#include "output/MailSending.h"
#include "ui/Controls.h"
#include "ui/LabeledEdit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TracesMailWindow::TracesMailWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form41"))
{
    setWindowTitle(QStringLiteral("Traces email küldés..."));
    setFrame(Frame::OnTop, {536, 273});
    buildUi();
    // The presets the user may change stay for the whole run.
    carryBetweenOpenings({m_fromAddress->edit(), m_fromName->edit(), m_recipients->edit(), m_subject->edit()});

    const AppConfig& config = context().config;
    m_fromAddress->setText(config.tracesFrom);
    m_fromName->setText(QStringLiteral("Tarnoval Kft. Traces"));
    m_recipients->setText(config.tracesTo);
    m_subject->setText(QStringLiteral("Beérkezett külföldi"));

    on(m_sendButton, &QPushButton::clicked, [this] { send(); });
    on(m_closeButton, &QPushButton::clicked, [this] { closeWindow(); });
}

// Replaces the whole body; an empty list leaves it empty.
void TracesMailWindow::setNotice(const QStringList& lines)
{
    m_body->setPlainText(lines.join(QLatin1Char('\n')));
}

void TracesMailWindow::buildUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);

    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("Memo1"));
    m_body->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background:#fbfcfe; font-family:'DejaVu Sans Mono'; "
                       "font-size:9pt; }"));
    // Stretch 1 gives the body all the width the fixed 230-pixel right column leaves.
    layout->addWidget(m_body, 1);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(4);
    m_fromAddress = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Feladó:"), this);
    m_fromName = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("Feladó neve:"), this);
    m_recipients = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Címzett:"), this);
    m_subject = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Üzenet tárgya:"), this);
    for (LabeledEdit* edit : {m_fromAddress, m_fromName, m_recipients, m_subject})
        fields->addWidget(edit);
    fields->addStretch(1);

    auto* buttons = new QHBoxLayout;
    m_sendButton = Controls::iconButton("BitBtn1", QStringLiteral("Elküld"), QStyle::SP_DialogApplyButton, this);
    m_closeButton = Controls::iconButton("BitBtn2", QStringLiteral("Bezár"), QStyle::SP_DialogCloseButton, this);
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_closeButton);
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { font-weight:bold; }"));
    fields->addLayout(buttons);

    fields->setContentsMargins(0, 0, 0, 0);
    auto* right = new QWidget(this);
    right->setFixedWidth(230);
    right->setLayout(fields);
    layout->addWidget(right);
}

void TracesMailWindow::onActivated()
{
    // The flag is cleared here, so only the first activation after one of its own dialogs is
    // skipped.
    if (m_backFromOwnDialog) {
        m_backFromOwnDialog = false;
        return;
    }
    m_sendButton->setEnabled(true);
}

bool TracesMailWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        // Qt names the newly active window before it deactivates this one.
        m_backFromOwnDialog = false;
        // Walks up from the newly active window. A message box parented to this window has this as
        // its parent, so the flag is set. An unrelated window's chain ends at null, leaving the
        // flag false. If this window itself is active, the loop stops at once.
        for (const QWidget* w = QApplication::activeWindow(); w && w != this; w = w->parentWidget())
            if (w->parentWidget() == this)
                m_backFromOwnDialog = true;
    }
    return FormBase::event(event);
}

void TracesMailWindow::onClosed()
{
    m_body->clear();
    m_sendButton->setEnabled(true);
}

void TracesMailWindow::closeWindow()
{
    m_body->clear();
    // The button is enabled after closing, so the next showing starts ready to send.
    close();
    m_sendButton->setEnabled(true);
}

void TracesMailWindow::send()
{
    const AppConfig& config = context().config;
    Mail::Message message;
    message.fromAddress = m_fromAddress->text();
    message.fromName = m_fromName->text();
    message.recipients = m_recipients->text();
    message.subject = m_subject->text();
    message.body = m_body->toPlainText();
    // The server is built with the sender address typed in the form, not necessarily the
    // configured one.
    const Mail::Server server =
        configuredServer(config, config.tracesUser, config.tracesPassword, m_fromAddress->text());
    // On failure the button stays enabled so the user can correct the fields and try again.
    if (sendMailFrom(*this, server, message, m_recipients->text()))
        m_sendButton->setEnabled(false);
}
