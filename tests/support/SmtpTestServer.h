#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A message as the test server received it, read back by Python's email package.
struct ReceivedMail {
    struct Attachment {
        QString fileName;
        QString contentType;
        QByteArray content;
    };
    QString fromName;
    QString fromAddress;
    QStringList to;      // addresses of the To header
    QStringList toNames; // their display names
    QString subject;     // decoded
    QString messageId;
    bool dateValid = false;
    QString contentType; // of the whole message
    QString charset;
    QStringList partTypes; // every leaf part in order
    int defects = 0;       // what the parser found malformed
    QString body;          // the text part, decoded
    QList<Attachment> attachments;
    QString envelopeFrom;
    QStringList envelopeRecipients;
    QString login; // the AUTH user
};

// An SMTP server with implicit TLS on 127.0.0.1 (aiosmtpd under the system's python3,
// VZ_SYSTEM_PYTHON), with a self-signed certificate for 127.0.0.1 and localhost made for
// this instance. AUTH is required; recipients at refused.example are refused.
class SmtpTestServer {
public:
    SmtpTestServer(const QString& user, const QString& password);
    ~SmtpTestServer();

    // Starts on a free port and waits until it accepts connections; false with error().
    bool start();
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }
    // The server's certificate (PEM); it is its own CA.
    QString certificateFile() const;

    // Messages received so far, oldest first.
    int count() const;
    ReceivedMail message(int index) const;

private:
    bool makeCertificate();

    QString m_user;
    QString m_password;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// The system's python3 (Debian's own, with its modules), not whatever is first on PATH.
QString systemPython();
