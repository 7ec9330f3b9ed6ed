/*
 * Tests the two mail-sending windows against local SMTP test servers. init gives each test a fresh
 * AppContext whose config points at m_smtp with both sets of credentials, registers three forms in
 * a WindowRegistry, has it build them and caches the two mail windows; cleanup checks the expected
 * errors, deletes the windows and drops the registry. Each test fills controls by object name,
 * clicks buttons, then compares the messages the RecordingDialogs saw and the mail a server
 * stored. The two servers accept different logins, so the server a mail lands on shows which
 * account and which configured port were used; the PDF tests repoint the config at m_plantSmtp.
 */
#include "AccessibleClient.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "RecordingDialogs.h"
#include "SmtpTestServer.h"
#include "TestApp.h"
#include "core/AppPaths.h"
#include "output/PdfMailWindow.h"
#include "output/TracesMailWindow.h"
#include "shell/PickListSettingsWindow.h"
#include "ui/LabeledEdit.h"
#include "ui/TitleBand.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The two logins share one password; each server in the fixture accepts only its own user with it.
const QString kTracesUser = QStringLiteral("traces@tarnoval.example");
const QString kPlantUser = QStringLiteral("uzem@tarnoval.example");
const QString kPassword = QStringLiteral("jelszo1");
// The exact message the windows show when they cannot connect or log in; connection-failure rows
// compare the recorded messages against this one entry.
const QString kNotConnected = QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!");

// Opening with WriteOnly truncates an existing file, so a rewrite fully replaces the old list. A
// failed open or a short write aborts the whole run with qFatal rather than letting a test read
// stale data.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Delivers WindowActivate straight to the widget without the window system, so the window's
// activation handling runs even when it is hidden or not focused; tests use it to trigger the
// reread of email.txt and the re-enabling of the send button.
void activate(QWidget* window)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &event);
}

// Looks a control up by its object name through findControl; the preset tests call it without
// using the result, for the lookup alone.
template <class T> T* child(QWidget* window, const char* name)
{
    return findControl<T>(window, QLatin1String(name));
}

// Dereferences the lookup directly, so the named control must be a LabeledEdit.
QString edit(QWidget* window, const char* name)
{
    return child<LabeledEdit>(window, name)->text();
}
} // namespace

// Each private slot is one Qt Test function; the `_data` slots feed rows to the slot of the same
// name, and init and cleanup run around every row.
class MailWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void createdAtStart();

    void tracesPresets();
    void tracesNoticeSent_data();
    void tracesNoticeSent();
    void tracesNotConnected_data();
    void tracesNotConnected();
    void tracesOwnConfirmationKeepsSendDisabled();
    void tracesCloseEmptiesNotice();

    void pdfPresets();
    void pdfAttachmentsFollowTheList();
    void pdfFailures_data();
    void pdfFailures();
    void pdfReloadKeepsChosenRecipient();
    void pdfSettingsButtonShowsForm4();

private:
    // Index count() - 1 is the newest stored mail; callers must have made m_smtp receive at least
    // one, or the index is -1.
    ReceivedMail lastMail() const { return m_smtp.message(m_smtp.count() - 1); }
    QString pdfFile(const QString& name, const QByteArray& content);

    // Declared before m_ctx and the windows, so both servers exist before any test can point the
    // config at their ports.
    SmtpTestServer m_smtp{kTracesUser, kPassword};
    SmtpTestServer m_plantSmtp{kPlantUser, kPassword};
    // Serves as the application directory for every test: it holds email.txt and the PDF folder
    // that attachments are written to.
    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    // The windows are built with a reference to this context, so config changes made after init
    // are seen at send time; pdfAttachmentsFollowTheList relies on that when it repoints the port.
    AppContext m_ctx;
    std::unique_ptr<WindowRegistry> m_windows;
    TracesMailWindow* m_traces = nullptr;
    PdfMailWindow* m_pdf = nullptr;
};

// Runs once for the whole suite, so the same two servers and ports serve every test; a failed
// start reports the server's own error text.
void MailWindowsTest::initTestCase()
{
    QVERIFY2(m_smtp.start(), qPrintable(m_smtp.error()));
    QVERIFY2(m_plantSmtp.start(), qPrintable(m_plantSmtp.error()));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("PDF")));
}

// email.txt is written before the windows are built, so the PDF window's recipient combo starts
// with its two lines and the first one selected, as pdfPresets expects.
void MailWindowsTest::init()
{
    AppPaths::setAppDir(m_dir.path());
    writeFile(m_dir.filePath(QStringLiteral("email.txt")), "vevo@partner.example\niroda@tarnoval.example\n");
    m_dialogs.clear();
    // Assigning a default context throws away any config a previous test changed, such as a wrong
    // password or a cleared CA file.
    m_ctx = AppContext();
    m_ctx.dialogs = &m_dialogs;
    m_ctx.config.smtpHost = QStringLiteral("127.0.0.1");
    // The port is kept as text in the config; pdfFailures relies on that to give a non-numeric
    // port.
    m_ctx.config.smtpPort = QString::number(m_smtp.port());
    // Without this CA file the test server's certificate is not accepted, which is how the
    // "untrusted" rows provoke a connection failure.
    m_ctx.config.smtpCaFile = m_smtp.certificateFile();
    m_ctx.config.tracesUser = kTracesUser;
    m_ctx.config.tracesPassword = kPassword;
    m_ctx.config.tracesFrom = QStringLiteral("traces-kuldo@tarnoval.example");
    m_ctx.config.tracesTo = QStringLiteral("traces@hatosag.example");
    m_ctx.config.plantUser = kPlantUser;
    m_ctx.config.plantPassword = kPassword;
    m_ctx.config.plantFrom = QStringLiteral("uzem@tarnoval.example");
    m_windows = std::make_unique<WindowRegistry>(m_ctx);
    // Set before createAtStart, so the built windows can reach the registry through the context;
    // the PDF window's settings button depends on it to show Form4.
    m_ctx.windows = m_windows.get();
    m_windows->add(QStringLiteral("Form4"), [](AppContext& ctx) { return new PickListSettingsWindow(ctx); });
    m_windows->add(QStringLiteral("Form7"), [](AppContext& ctx) { return new PdfMailWindow(ctx); });
    m_windows->add(QStringLiteral("Form41"), [](AppContext& ctx) { return new TracesMailWindow(ctx); });
    // All three windows are built here, and current() then returns these same instances until
    // cleanup.
    m_windows->createAtStart({QStringLiteral("Form4"), QStringLiteral("Form7"), QStringLiteral("Form41")});
    m_traces = m_windows->current<TracesMailWindow>(QStringLiteral("Form41"));
    m_pdf = m_windows->current<PdfMailWindow>(QStringLiteral("Form7"));
    // A failing QVERIFY in init skips the test function, so no test runs with a null window
    // pointer.
    QVERIFY(m_traces && m_pdf);
}

// Expected errors are checked first, while the finished test's dialog record is still intact.
void MailWindowsTest::cleanup()
{
    m_dialogs.checkExpectedErrors();
    // Each window is deleted through its registry entry before the registry itself is destroyed.
    for (const char* name : {"Form4", "Form7", "Form41"})
        delete m_windows->current(QLatin1String(name));
    m_windows.reset();
}

// Writes into the PDF subfolder, the folder the add-attachment dialog is expected to open in, and
// returns the full path the window will receive.
QString MailWindowsTest::pdfFile(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(QStringLiteral("PDF/") + name);
    writeFile(path, content);
    return path;
}

// Uses the whole Program built by ProgramFixture, not this suite's registry, to show that the real
// start-up builds the three forms, names them after their keys and leaves them hidden.
void MailWindowsTest::createdAtStart()
{
    ProgramFixture fixture;
    Program& program = fixture.start();
    for (const char* name : {"Form4", "Form7", "Form41"}) {
        FormBase* form = program.windows().current(QLatin1String(name));
        QVERIFY2(form, name);
        QCOMPARE(form->objectName(), QLatin1String(name));
        QVERIFY(!form->isVisible());
    }
}

void MailWindowsTest::tracesPresets()
{
    QCOMPARE(m_traces->windowTitle(), QStringLiteral("Traces email küldés..."));
    QVERIFY(m_traces->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_traces->size(), QSize(536, 273));
    child<QPlainTextEdit>(m_traces, "Memo1");
    QCOMPARE(child<LabeledEdit>(m_traces, "LabeledEdit1")->caption(), QStringLiteral("Feladó:"));
    // The sender and recipient shown come from the tracesFrom and tracesTo set in init; the sender
    // name and subject are not taken from that config.
    QCOMPARE(edit(m_traces, "LabeledEdit1"), QStringLiteral("traces-kuldo@tarnoval.example"));
    QCOMPARE(child<LabeledEdit>(m_traces, "LabeledEdit4")->caption(), QStringLiteral("Feladó neve:"));
    QCOMPARE(edit(m_traces, "LabeledEdit4"), QStringLiteral("Tarnoval Kft. Traces"));
    QCOMPARE(child<LabeledEdit>(m_traces, "LabeledEdit2")->caption(), QStringLiteral("Címzett:"));
    QCOMPARE(edit(m_traces, "LabeledEdit2"), QStringLiteral("traces@hatosag.example"));
    QCOMPARE(child<LabeledEdit>(m_traces, "LabeledEdit3")->caption(), QStringLiteral("Üzenet tárgya:"));
    QCOMPARE(edit(m_traces, "LabeledEdit3"), QStringLiteral("Beérkezett külföldi"));
    QCOMPARE(child<QPushButton>(m_traces, "BitBtn1")->text(), QStringLiteral("Elküld"));
    QCOMPARE(child<QPushButton>(m_traces, "BitBtn2")->text(), QStringLiteral("Bezár"));
}

// An empty recipients value means the row keeps the preset recipient field untouched.
void MailWindowsTest::tracesNoticeSent_data()
{
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QStringList>("received");
    QTest::newRow("preset recipient") << QString() << QStringList{QStringLiteral("traces@hatosag.example")};
    QTest::newRow("two with a comma")
        << QStringLiteral("traces@hatosag.example, iroda@tarnoval.example")
        << QStringList{QStringLiteral("traces@hatosag.example"), QStringLiteral("iroda@tarnoval.example")};
}

// Sends the memo text with the recipient field as typed; a comma-separated field must become one
// envelope recipient per address, in order.
void MailWindowsTest::tracesNoticeSent()
{
    QFETCH(QString, recipients);
    QFETCH(QStringList, received);
    if (!recipients.isEmpty())
        child<LabeledEdit>(m_traces, "LabeledEdit2")->setText(recipients);
    const QString notice =
        QStringLiteral("Beszállító: Agro Farma s.r.o. (SK)\nÁllatok: 48 db\nÁtvétel: 2023-06-14\n");
    // The intake writes the notice the same way: by the memo's name.
    m_traces->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(notice);
    // Shown and activated before the click because the send button is enabled per showing, on
    // activation.
    m_traces->show();
    activate(m_traces);
    auto* send = child<QPushButton>(m_traces, "BitBtn1");
    const int before = m_smtp.count();
    send->click();

    // The confirmation quotes the recipient field verbatim, so with two addresses both appear
    // inside one pair of quotes.
    QCOMPARE(m_dialogs.messages,
             QStringList{
                 QStringLiteral("Az email elküldve:  \"%1\"  részére").arg(edit(m_traces, "LabeledEdit2"))});
    QCOMPARE(m_smtp.count(), before + 1);
    const ReceivedMail mail = lastMail();
    QCOMPARE(mail.login, kTracesUser);
    QCOMPARE(mail.fromAddress, QStringLiteral("traces-kuldo@tarnoval.example"));
    QCOMPARE(mail.fromName, QStringLiteral("Tarnoval Kft. Traces"));
    QCOMPARE(mail.envelopeRecipients, received);
    QCOMPARE(mail.subject, QStringLiteral("Beérkezett külföldi"));
    QCOMPARE(mail.contentType, QStringLiteral("text/plain"));
    // The plain-text body reaches the server with each LF turned into CR LF, as SMTP transmits
    // lines.
    QCOMPARE(mail.body, QString(notice).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));

    // Sent once per showing: greyed out until the window becomes active again.
    QVERIFY(!send->isEnabled());
    activate(m_traces);
    QVERIFY(send->isEnabled());
}

void MailWindowsTest::tracesNotConnected_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("server down") << QStringLiteral("down");
    QTest::newRow("wrong password") << QStringLiteral("password");
    QTest::newRow("untrusted certificate, no ca_file") << QStringLiteral("untrusted");
}

// Each row breaks the connection a different way after the window was built: a port whose server
// was started and stopped so nothing listens, a wrong traces password, or no CA file so the
// certificate is refused.
void MailWindowsTest::tracesNotConnected()
{
    QFETCH(QString, kind);
    // A server started only to obtain a free port; stopping it leaves that port without a
    // listener.
    SmtpTestServer down(kTracesUser, kPassword);
    if (kind == QLatin1String("down")) {
        QVERIFY(down.start());
        m_ctx.config.smtpPort = QString::number(down.port());
        down.stop();
    } else if (kind == QLatin1String("password")) {
        m_ctx.config.tracesPassword = QStringLiteral("rossz");
    } else {
        m_ctx.config.smtpCaFile.clear();
    }
    m_traces->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("értesítés"));
    const int before = m_smtp.count();
    child<QPushButton>(m_traces, "BitBtn1")->click();
    // Every failure kind yields the same single message, and m_smtp stores nothing.
    QCOMPARE(m_dialogs.messages, QStringList{kNotConnected});
    QCOMPARE(m_smtp.count(), before);
    // After a failure the button stays enabled and the memo keeps its text, so the same notice can
    // be sent again.
    QVERIFY(child<QPushButton>(m_traces, "BitBtn1")->isEnabled());
    QCOMPARE(child<QPlainTextEdit>(m_traces, "Memo1")->toPlainText(), QStringLiteral("értesítés"));
}

// The confirmation box closing over the window activates it again; that must not undo
// "sent once per showing". Activating it from another window does.
void MailWindowsTest::tracesOwnConfirmationKeepsSendDisabled()
{
    // Unlike activate(), this goes through the window system and waits until Qt reports the window
    // active, so real activation order is tested.
    auto makeActive = [](QWidget* window) {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
    };
    m_traces->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("értesítés"));
    m_traces->show();
    makeActive(m_traces);
    auto* send = child<QPushButton>(m_traces, "BitBtn1");
    send->click();
    QVERIFY(!send->isEnabled());

    // A dialog parented to the traces window plays the confirmation box; closing it hands
    // activation back to its parent.
    QDialog confirmation(m_traces);
    confirmation.show();
    makeActive(&confirmation);
    confirmation.close();
    makeActive(m_traces);
    QVERIFY(!send->isEnabled());

    // A separate top-level widget; activating it and then the traces window again counts as a new
    // activation.
    QWidget other;
    other.show();
    makeActive(&other);
    makeActive(m_traces);
    QVERIFY(send->isEnabled());
    // Hidden so the window does not stay on screen for later tests.
    m_traces->hide();
}

// Runs once through the close button and once through close(), which must behave alike.
void MailWindowsTest::tracesCloseEmptiesNotice()
{
    auto* memo = child<QPlainTextEdit>(m_traces, "Memo1");
    auto* send = child<QPushButton>(m_traces, "BitBtn1");
    for (const bool byButton : {true, false}) {
        memo->setPlainText(QStringLiteral("értesítés"));
        child<LabeledEdit>(m_traces, "LabeledEdit3")->setText(QStringLiteral("Saját tárgy"));
        m_traces->show();
        // Disabled beforehand so the test can see that closing re-enables it.
        send->setEnabled(false);
        if (byButton)
            child<QPushButton>(m_traces, "BitBtn2")->click();
        else
            m_traces->close();
        QVERIFY(!m_traces->isVisible());
        QCOMPARE(memo->toPlainText(), QString());
        // Enabled again for the next showing; the closed window itself takes no input.
        QVERIFY(send->isEnabledTo(m_traces));
        QVERIFY(!m_traces->isEnabled());
        // Only the notice is emptied on close; a subject typed by the user survives into the next
        // showing.
        QCOMPARE(edit(m_traces, "LabeledEdit3"), QStringLiteral("Saját tárgy"));
    }
}

void MailWindowsTest::pdfPresets()
{
    QCOMPARE(m_pdf->size(), QSize(681, 719));
    QVERIFY(m_pdf->windowFlags() & Qt::WindowStaysOnTopHint);
    // Sender address and name fields of the PDF window are preset from the plant values, not from
    // the traces ones.
    QCOMPARE(edit(m_pdf, "LabeledEdit1"), QStringLiteral("uzem@tarnoval.example"));
    QCOMPARE(edit(m_pdf, "LabeledEdit2"), QStringLiteral("Tarnoval Kft."));
    // The server host and port fields mirror smtpHost and smtpPort from the config and, with the
    // password field, are read-only.
    QCOMPARE(edit(m_pdf, "LabeledEdit4"), QStringLiteral("127.0.0.1"));
    QCOMPARE(edit(m_pdf, "LabeledEdit5"), QString::number(m_smtp.port()));
    for (const char* name : {"LabeledEdit4", "LabeledEdit5", "LabeledEdit6"})
        QVERIFY(child<LabeledEdit>(m_pdf, name)->isReadOnly());
    // The field shows that a password is set; it never holds the password.
    auto* password = child<LabeledEdit>(m_pdf, "LabeledEdit6");
    QCOMPARE(password->edit()->echoMode(), QLineEdit::Password);
    QVERIFY(!password->text().isEmpty());
    QVERIFY(password->text() != kPassword);
    auto* combo = child<QComboBox>(m_pdf, "ComboBox1");
    // Two entries because init wrote two lines into email.txt; the first line is selected.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("vevo@partner.example"));
    QCOMPARE(child<QTreeWidget>(m_pdf, "ListView1")->headerItem()->text(0), QStringLiteral("Melléklet:"));
    child<QPlainTextEdit>(m_pdf, "Memo1");
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"})
        child<QPushButton>(m_pdf, name);
}

// Repoints the config at the plant server after the window was built, then checks that attachments
// added one by one are all sent, in list order and byte for byte.
void MailWindowsTest::pdfAttachmentsFollowTheList()
{
    m_ctx.config.smtpPort = QString::number(m_plantSmtp.port());
    m_ctx.config.smtpCaFile = m_plantSmtp.certificateFile();
    // The server fields only show the configuration: a port written into them through the
    // accessible interface is not where the mail goes.
    AccessibleClient::write(child<LabeledEdit>(m_pdf, "LabeledEdit5")->edit(),
                            QString::number(m_smtp.port()));
    m_pdf->setSubject(QStringLiteral("Átvételi nyilatkozat"));
    m_pdf->setBody(QStringLiteral("Tisztelt Partnerünk!\nMellékelten küldjük."));
    // The contents include bytes that are not text, so any text conversion of an attachment would
    // break the comparison.
    const QByteArray first = "%PDF-1.4 első\x01\x02\xff";
    const QByteArray second = "%PDF-1.4 második\r\n\x00\x80";
    const QString firstPath = pdfFile(QStringLiteral("nyilatkozat ő.pdf"), first);
    const QString secondPath = pdfFile(QStringLiteral("adatlap.pdf"), second);
    auto* add = child<QPushButton>(m_pdf, "BitBtn2");
    auto* send = child<QPushButton>(m_pdf, "BitBtn4");
    auto* list = child<QTreeWidget>(m_pdf, "ListView1");

    // Each click of the add button takes the next queued path from the recording dialogs.
    m_dialogs.openFiles << firstPath << secondPath;
    add->click();
    add->click();
    // The file dialog opens in the work directory's PDF folder with a PDF-only filter.
    QCOMPARE(m_dialogs.fileDialogDirs.first(), AppPaths::workDir() + QStringLiteral("PDF/"));
    QCOMPARE(m_dialogs.fileDialogFilters.first(), QStringLiteral("*.pdf"));
    QCOMPARE(m_pdf->attachments(), (QStringList{firstPath, secondPath}));
    QCOMPARE(list->topLevelItem(1)->text(0), secondPath);

    // A cancelled dialog adds nothing.
    add->click();
    QCOMPARE(list->topLevelItemCount(), 2);

    send->click();
    QCOMPARE(m_dialogs.messages,
             QStringList{QStringLiteral("Az email elküldve:  \"vevo@partner.example\"  részére")});
    // Unlike the traces window, the PDF window leaves its send button enabled after a send.
    QVERIFY(send->isEnabled());
    ReceivedMail mail = m_plantSmtp.message(m_plantSmtp.count() - 1);
    QCOMPARE(mail.login, kPlantUser);
    QCOMPARE(mail.subject, QStringLiteral("Átvételi nyilatkozat"));
    // The body text gets CR LF line ends, like the traces notice.
    QCOMPARE(mail.body, QStringLiteral("Tisztelt Partnerünk!\r\nMellékelten küldjük."));
    QCOMPARE(mail.attachments.size(), 2);
    // Attachment names are the file names without their folder; a non-ASCII name must survive the
    // encoding.
    QCOMPARE(mail.attachments[0].fileName, QStringLiteral("nyilatkozat ő.pdf"));
    QVERIFY(mail.attachments[0].content == first);
    QCOMPARE(mail.attachments[1].fileName, QStringLiteral("adatlap.pdf"));
    QVERIFY(mail.attachments[1].content == second);

    // "Töröl" and one "Felvesz": only the new file goes.
    child<QPushButton>(m_pdf, "BitBtn3")->click();
    m_dialogs.openFiles << secondPath;
    add->click();
    send->click();
    mail = m_plantSmtp.message(m_plantSmtp.count() - 1);
    QCOMPARE(mail.attachments.size(), 1);
    QCOMPARE(mail.attachments[0].fileName, QStringLiteral("adatlap.pdf"));

    // An empty list sends the text alone.
    child<QPushButton>(m_pdf, "BitBtn3")->click();
    send->click();
    mail = m_plantSmtp.message(m_plantSmtp.count() - 1);
    QVERIFY(mail.attachments.isEmpty());
    // With no attachment the mail is a single text/plain part, not a multipart with empty
    // attachments.
    QCOMPARE(mail.partTypes, QStringList{QStringLiteral("text/plain")});
    // One confirmation per send, three in all.
    QCOMPARE(m_dialogs.messages.size(), 3);
}

// message is the dialog message expected for connection failures; error is the text the recording
// dialogs must get as an error instead; an empty column means none is expected.
void MailWindowsTest::pdfFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong password") << QStringLiteral("password") << kNotConnected << QString();
    QTest::newRow("untrusted certificate") << QStringLiteral("untrusted") << kNotConnected << QString();
    QTest::newRow("missing attachment")
        << QStringLiteral("attachment") << QString() << QStringLiteral("A melléklet nem található: ");
    QTest::newRow("port not a number")
        << QStringLiteral("port") << QString() << QStringLiteral("Hibás SMTP port: \"46x\"");
    QTest::newRow("recipient refused")
        << QStringLiteral("recipient") << QString() << QStringLiteral("Az email küldése nem sikerült: ");
    QTest::newRow("no recipient") << QStringLiteral("empty") << QString()
                                  << QStringLiteral("Nincs címzett megadva.");
}

// A valid attachment is always present first, so only the row's own fault can stop the send; in
// every case no mail is stored and the button stays enabled.
void MailWindowsTest::pdfFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, error);
    m_ctx.config.smtpPort = QString::number(m_plantSmtp.port());
    m_ctx.config.smtpCaFile = m_plantSmtp.certificateFile();
    m_pdf->addAttachment(pdfFile(QStringLiteral("jo.pdf"), "%PDF-1.4"));
    auto* combo = child<QComboBox>(m_pdf, "ComboBox1");
    if (kind == QLatin1String("password"))
        m_ctx.config.plantPassword = QStringLiteral("rossz");
    else if (kind == QLatin1String("untrusted"))
        m_ctx.config.smtpCaFile.clear();
    else if (kind == QLatin1String("attachment"))
        m_pdf->addAttachment(m_dir.filePath(QStringLiteral("PDF/torolt.pdf")));
    else if (kind == QLatin1String("port"))
        m_ctx.config.smtpPort = QStringLiteral("46x");
    else if (kind == QLatin1String("recipient"))
        combo->setEditText(QStringLiteral("vevo@partner.example, x@refused.example"));
    else
        combo->setEditText(QString());
    const int before = m_plantSmtp.count();
    // Registered before the click so the error that the click raises is matched; cleanup checks
    // the expectations again.
    if (!error.isEmpty())
        m_dialogs.expectError(error);
    child<QPushButton>(m_pdf, "BitBtn4")->click();
    QVERIFY(m_dialogs.expectedErrorsCame());
    QCOMPARE(m_dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_plantSmtp.count(), before);
    QVERIFY(child<QPushButton>(m_pdf, "BitBtn4")->isEnabled());
}

// Activating the PDF window rereads email.txt; the current recipient then depends on how it was
// chosen.
void MailWindowsTest::pdfReloadKeepsChosenRecipient()
{
    auto* combo = child<QComboBox>(m_pdf, "ComboBox1");
    const QString file = m_dir.filePath(QStringLiteral("email.txt"));

    // Nothing chosen: the first address of the new list.
    writeFile(file, "uj@partner.example\nvevo@partner.example\n");
    activate(m_pdf);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("uj@partner.example"));

    // Picked from the list: stays picked.
    combo->setFocus();
    // With the combo focused, Down moves the selection from the first entry to the second.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("vevo@partner.example"));
    writeFile(file, "harmadik@partner.example\nuj@partner.example\nvevo@partner.example\n");
    activate(m_pdf);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("vevo@partner.example"));

    // Typed: stays typed, though it is not in the list.
    combo->lineEdit()->clear();
    // Typed into the line edit itself, so the recipient is free text rather than a list choice.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("kezzel@irt.example"));
    writeFile(file, "masik@partner.example\n");
    activate(m_pdf);
    // The list is replaced in full: the old entries are gone, yet the typed text stays as the
    // current text.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("masik@partner.example"));
    QCOMPARE(combo->currentText(), QStringLiteral("kezzel@irt.example"));

    // A missing list is an empty one, without an error.
    QFile::remove(file);
    activate(m_pdf);
    QCOMPARE(combo->count(), 0);
}

// The settings button shows the Form4 instance that the registry built, without making it modal.
void MailWindowsTest::pdfSettingsButtonShowsForm4()
{
    FormBase* settings = m_windows->current(QStringLiteral("Form4"));
    QVERIFY(!settings->isVisible());
    child<QPushButton>(m_pdf, "BitBtn1")->click();
    QVERIFY(settings->isVisible());
    QVERIFY(!settings->isModal());
    // Hidden so it does not stay on screen for the next test.
    settings->hide();
}

VZ_TEST_MAIN(MailWindowsTest)
#include "tst_mailwindows.moc"
