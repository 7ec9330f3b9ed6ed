/*
 * Runs a TLS SMTP server as a Python child process for tests and reads back what it stored. The
 * constructor makes a mail folder in the instance's temporary directory. start() creates a
 * self-signed key and certificate there once, launches smtpd_tls.py with the certificate, key,
 * mail folder and credentials, and waits for it to report its port. Received messages land in the
 * mail folder as numbered .eml files: count() counts them, and message() hands one to read_mail.py
 * and fills a ReceivedMail from its JSON output. The destructor calls stop().
 */
#include "SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// VZ_SOURCE_DIR is a compile-time string literal, so the helper scripts are read from the source
// tree, not the build directory.
QString scriptPath(const char* name)
{
    return QStringLiteral(VZ_SOURCE_DIR "/tests/support/smtp/") + QLatin1String(name);
}
} // namespace

QString systemPython()
{
    // An unset or empty variable falls back to /usr/bin/python3.
    const QString configured = qEnvironmentVariable("VZ_SYSTEM_PYTHON");
    return configured.isEmpty() ? QStringLiteral("/usr/bin/python3") : configured;
}

SmtpTestServer::SmtpTestServer(const QString& user, const QString& password)
    : m_user(user), m_password(password)
{
    // The folder must exist before start(), since its path goes to the server script and count()
    // lists it.
    QDir(m_dir.path()).mkdir(QStringLiteral("mail"));
}

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

QString SmtpTestServer::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

bool SmtpTestServer::makeCertificate()
{
    // The certificate is made once per instance, so a second start() reuses cert.pem and the
    // key.pem written beside it.
    if (QFile::exists(certificateFile()))
        return true;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                   m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certificateFile()});
    // Merged channels put openssl's diagnostics into readAll() for the error text; a 20 s timeout
    // counts as failure like a nonzero exit.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl req failed: ") + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool SmtpTestServer::start()
{
    // Already running returns true and keeps the current port.
    if (isRunning())
        return true;
    if (!makeCertificate())
        return false;
    // Separate channels keep stdout for the READY line and stderr for the failure message below.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(systemPython(),
                    {scriptPath("smtpd_tls.py"), certificateFile(), m_dir.filePath(QStringLiteral("key.pem")),
                     m_dir.filePath(QStringLiteral("mail")), m_user, m_password});
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 15 s: take a complete line if one is there, give up early if the process has
    // died, otherwise wait up to 100 ms for more output.
    while (clock.elapsed() < 15000) {
        if (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            // For "READY 2525", mid(6) is "2525", so the port becomes 2525; any other stdout line
            // is read and dropped.
            if (line.startsWith("READY ")) {
                m_port = quint16(line.mid(6).toUInt());
                return true;
            }
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
        m_process.waitForReadyRead(100);
    }
    // On timeout or early exit, the stderr gathered so far becomes the error, and stop() ends a
    // process that may still be running.
    m_error = QStringLiteral("the SMTP test server did not start: ") +
              QString::fromLocal8Bit(m_process.readAllStandardError());
    stop();
    return false;
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closes the child's stdin first and waits 3 s; only then is it killed, with another 3 s wait.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

int SmtpTestServer::count() const
{
    // Only regular files matching *.eml count; an empty folder gives 0.
    return int(QDir(m_dir.filePath(QStringLiteral("mail")))
                   .entryList({QStringLiteral("*.eml")}, QDir::Files)
                   .size());
}

ReceivedMail SmtpTestServer::message(int index) const
{
    ReceivedMail mail;
    // index is zero-based while files are numbered from 1: index 0 reads msg-1.eml.
    const QString path = m_dir.filePath(QStringLiteral("mail/msg-%1.eml").arg(index + 1));
    QProcess reader;
    reader.start(systemPython(), {scriptPath("read_mail.py"), path});
    // On failure a default ReceivedMail comes back (empty texts, dateValid false, defects 0) after
    // a warning.
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
        qWarning("read_mail.py failed on %s: %s", qPrintable(path),
                 reader.readAllStandardError().constData());
        return mail;
    }
    const QJsonObject o = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    // A missing or non-array value gives an empty list; non-string items become empty strings.
    auto strings = [](const QJsonValue& v) {
        QStringList list;
        for (const QJsonValue& item : v.toArray())
            list << item.toString();
        return list;
    };
    mail.fromName = o.value(QLatin1String("from_name")).toString();
    mail.fromAddress = o.value(QLatin1String("from_address")).toString();
    mail.to = strings(o.value(QLatin1String("to")));
    mail.toNames = strings(o.value(QLatin1String("to_names")));
    mail.subject = o.value(QLatin1String("subject")).toString();
    mail.messageId = o.value(QLatin1String("message_id")).toString();
    mail.dateValid = o.value(QLatin1String("date_valid")).toBool();
    mail.contentType = o.value(QLatin1String("content_type")).toString();
    mail.charset = o.value(QLatin1String("charset")).toString();
    mail.partTypes = strings(o.value(QLatin1String("parts")));
    mail.defects = o.value(QLatin1String("defects")).toInt();
    mail.body = o.value(QLatin1String("body")).toString();
    // Attachment bytes travel as base64 in the JSON and are decoded back to raw content here.
    for (const QJsonValue& v : o.value(QLatin1String("attachments")).toArray()) {
        const QJsonObject a = v.toObject();
        mail.attachments.append(
            {a.value(QLatin1String("filename")).toString(), a.value(QLatin1String("content_type")).toString(),
             QByteArray::fromBase64(a.value(QLatin1String("data")).toString().toLatin1())});
    }
    // Envelope data (MAIL FROM, RCPT TO, the login) is a nested object, separate from the message
    // headers.
    const QJsonObject envelope = o.value(QLatin1String("envelope")).toObject();
    mail.envelopeFrom = envelope.value(QLatin1String("mail_from")).toString();
    mail.envelopeRecipients = strings(envelope.value(QLatin1String("rcpt_tos")));
    mail.login = envelope.value(QLatin1String("login")).toString();
    return mail;
}
