/*
 * Builds an e-mail form, fills the sender and server fields from the application config, and loads
 * the recipient list from the address file. The form keeps its own state in m_recipientChosen,
 * which records whether the user picked or typed a recipient. reloadAddresses runs on construction
 * and on each activation, and it keeps a chosen recipient rather than falling back to the first
 * address; resetState clears that flag. Attachments exist only as rows of the tree widget, and
 * attachments() reads them back. send takes the server from the config rather than from the
 * read-only fields, gathers the message and passes it to sendMailFrom.
 */
#include "PdfMailWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/PickList.h"
#include "output/MailSending.h"
#include "ui/Controls.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The pick-list name given both to PickList::load and, in the error text, to PickList::path.
const QString kAddressFile = QStringLiteral("email.txt");
// The password field shows that a password is set, never the password itself.
const QString kPasswordMask = QStringLiteral("********");
} // namespace

// buildUi has to run before the fields are filled, because it is what creates every widget pointer
// used after it.
PdfMailWindow::PdfMailWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form7"))
{
    setWindowTitle(QStringLiteral("Email"));
    setFrame(Frame::OnTop, {681, 719});
    buildUi();
    setBandText(QStringLiteral(" -= Email küldés =- "));

    const AppConfig& config = context().config;
    m_fromAddress->setText(config.plantFrom);
    m_fromName->setText(QStringLiteral("Tarnoval Kft."));
    m_server->setText(config.smtpHost);
    m_port->setText(config.smtpPort);
    // An empty configured password leaves the field empty; any other password shows only the fixed
    // mask, whatever its length.
    m_password->setText(config.plantPassword.isEmpty() ? QString() : kPasswordMask);

    // Picking from the list marks the recipient as chosen. Typing marks it as chosen only while
    // the text is non-empty, so a cleared edit lets the next reload select the first address
    // again.
    connect(m_recipients, &QComboBox::activated, this, [this] { m_recipientChosen = true; });
    connect(m_recipients->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_recipientChosen = !text.isEmpty(); });
    on(m_settingsButton, &QPushButton::clicked, [this] { showSettings(); });
    on(m_addButton, &QPushButton::clicked, [this] { pickAttachment(); });
    on(m_clearButton, &QPushButton::clicked, [this] { m_attachmentList->clear(); });
    on(m_sendButton, &QPushButton::clicked, [this] { send(); });

    // reloadAddresses throws AppError when the list cannot be read, so this call goes through
    // guard rather than being made directly.
    guard([this] { reloadAddresses(); });
}

void PdfMailWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    addTitleBand(layout);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 0);
    body->setSpacing(8);
    layout->addLayout(body, 1);

    auto* top = new QHBoxLayout;
    QGroupBox* sender = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Feladó"), this);
    m_fromAddress =
        new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Feladó email címe: "), sender);
    m_fromName = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Feladó neve:"), sender);
    sender->layout()->addWidget(m_fromAddress);
    sender->layout()->addWidget(m_fromName);
    top->addWidget(sender, 3);

    auto* serverLayout = new QGridLayout;
    QGroupBox* server = Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Email Szerver "),
                                           this, serverLayout);
    m_server = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("Szerver: "), server);
    m_port = new LabeledEdit(QStringLiteral("LabeledEdit5"), QStringLiteral("Port: "), server);
    m_password = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("Jelszó: "), server);
    // The server fields are display only: send builds its server from the config and never reads
    // their text.
    m_password->edit()->setEchoMode(QLineEdit::Password);
    for (LabeledEdit* edit : {m_server, m_port, m_password})
        edit->setReadOnly(true);
    serverLayout->addWidget(m_server, 0, 0, 1, 2);
    serverLayout->addWidget(m_port, 1, 0);
    serverLayout->addWidget(m_password, 1, 1);
    serverLayout->setColumnStretch(1, 2);
    top->addWidget(server, 2);
    body->addLayout(top);

    auto* recipientLayout = new QVBoxLayout;
    QGroupBox* recipient =
        Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral(" Címzett "), this, recipientLayout);
    QLabel* comboLabel =
        Controls::label(QStringLiteral("Label1"), QStringLiteral("Címzett email címe:"), recipient);
    recipientLayout->addWidget(comboLabel);
    auto* comboRow = new QHBoxLayout;
    // The combo must be editable, since the constructor connects to its lineEdit() for typed
    // recipients.
    m_recipients = Controls::comboBox(QStringLiteral("ComboBox1"), recipient, true);
    m_recipients->setMinimumHeight(28);
    comboLabel->setBuddy(m_recipients);
    m_settingsButton =
        Controls::iconButton("BitBtn1", QStringLiteral("Rögzít"), QStyle::SP_FileDialogDetailedView, recipient);
    comboRow->addWidget(m_recipients, 1);
    comboRow->addWidget(m_settingsButton);
    recipientLayout->addLayout(comboRow);
    m_subject = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Üzenet tárgya: "), recipient);
    recipientLayout->addWidget(m_subject);

    auto* attachRow = new QHBoxLayout;
    m_addButton = Controls::iconButton("BitBtn2", QStringLiteral("Felvesz"), QStyle::SP_FileIcon, recipient);
    m_clearButton = Controls::iconButton("BitBtn3", QStringLiteral("Töröl"), QStyle::SP_TrashIcon, recipient);
    attachRow->addWidget(m_addButton);
    attachRow->addWidget(m_clearButton);
    attachRow->addStretch(1);
    recipientLayout->addLayout(attachRow);

    QGroupBox* attachments =
        Controls::groupBox(QStringLiteral("GroupBox4"), QStringLiteral(" Melléklet: "), recipient);
    m_attachmentList = new QTreeWidget(attachments);
    m_attachmentList->setObjectName(QStringLiteral("ListView1"));
    m_attachmentList->setColumnCount(1);
    m_attachmentList->setHeaderLabels({QStringLiteral("Melléklet:")});
    m_attachmentList->setRootIsDecorated(false);
    m_attachmentList->setAlternatingRowColors(true);
    m_attachmentList->header()->setStretchLastSection(true);
    attachments->layout()->addWidget(m_attachmentList);
    recipientLayout->addWidget(attachments, 1);
    body->addWidget(recipient, 5);

    QGroupBox* text = Controls::groupBox(QStringLiteral("GroupBox5"), QStringLiteral(" Szöveg: "), this);
    m_body = new QPlainTextEdit(text);
    m_body->setObjectName(QStringLiteral("Memo1"));
    text->layout()->addWidget(m_body);
    body->addWidget(text, 4);

    m_sendButton = Controls::iconButton("BitBtn4", QStringLiteral("Elküld"), QStyle::SP_DialogApplyButton, this);
    m_sendButton->setMinimumHeight(38);
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { font-size:11pt; font-weight:bold; }"));
    body->addWidget(m_sendButton);
}

void PdfMailWindow::setSubject(const QString& subject)
{
    m_subject->setText(subject);
}

void PdfMailWindow::setBody(const QString& text)
{
    m_body->setPlainText(text);
}

void PdfMailWindow::addAttachment(const QString& path)
{
    // Each attachment is one top-level row whose column 0 text is the path; attachments() returns
    // exactly these texts in row order.
    auto* item = new QTreeWidgetItem(m_attachmentList, {path});
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
}

QStringList PdfMailWindow::attachments() const
{
    QStringList paths;
    for (int i = 0; i < m_attachmentList->topLevelItemCount(); ++i)
        paths << m_attachmentList->topLevelItem(i)->text(0);
    return paths;
}

void PdfMailWindow::reloadAddresses()
{
    const PickList::Loaded list = PickList::load(kAddressFile);
    // The text is read before clear(), which would otherwise empty the edit and lose a typed
    // address.
    const QString kept = m_recipients->currentText();
    m_recipients->clear();
    m_recipients->addItems(list.items);
    if (m_recipientChosen && !kept.isEmpty()) {
        const int index = m_recipients->findText(kept);
        if (index >= 0)
            m_recipients->setCurrentIndex(index);
        else
            m_recipients->setEditText(kept);
    } else {
        m_recipients->setCurrentIndex(list.items.isEmpty() ? -1 : 0);
    }
    // The throw comes after the combo is refilled, so whatever items the load returned are already
    // shown when the error is reported.
    if (!list.ok)
        throw AppError(QStringLiteral("A címlista nem olvasható: %1").arg(PickList::path(kAddressFile)));
}

void PdfMailWindow::resetState()
{
    // After this the next reloadAddresses no longer keeps the current text and selects the first
    // address.
    m_recipientChosen = false;
}

void PdfMailWindow::onActivated()
{
    reloadAddresses();
}

void PdfMailWindow::showSettings()
{
    // Opens Form4 without blocking this window, so the address list can be edited while this form
    // stays open; the change shows at the next activation's reload.
    showTitledForm(context(), OpenSpec::startInstance(QStringLiteral("Form4")).nonModal());
}

void PdfMailWindow::pickAttachment()
{
    // The dialog starts in the PDF folder under the work directory and filters on *.pdf. A
    // cancelled dialog returns an empty path, and nothing is added.
    const QString path =
        dialogs().openFileName(this, QStringLiteral("Melléklet kiválasztása"),
                               AppPaths::workDir() + QStringLiteral("PDF/"), QStringLiteral("*.pdf"));
    if (!path.isEmpty())
        addAttachment(QFileInfo(path).absoluteFilePath());
}

void PdfMailWindow::send()
{
    const AppConfig& config = context().config;
    // The server is the configured one: its fields only show it, and the account's password
    // must not go to a host an accessibility client wrote into them.
    const Mail::Server server =
        configuredServer(config, config.plantUser, config.plantPassword, m_fromAddress->text());
    Mail::Message message;
    message.fromAddress = m_fromAddress->text();
    message.fromName = m_fromName->text();
    // This is the combo's current text, whether it was chosen or typed, taken as one string. The
    // same text is also passed to sendMailFrom separately.
    message.recipients = m_recipients->currentText();
    message.subject = m_subject->text();
    message.body = m_body->toPlainText();
    // The message is always sent as multipart, even when the attachment list is empty.
    message.multipart = true;
    message.attachments = attachments();
    sendMailFrom(*this, server, message, m_recipients->currentText());
}
