#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Sending e-mail over SMTP with implicit TLS (smtps://, libcurl). The server's certificate
// is checked against the system's CA store and, when configured, one extra CA file.
// Sending blocks the calling thread until the server has answered or a time-out passed.
namespace Mail {

struct Server {
    QString host;
    int port = 465;
    QString user;
    QString password;
    QString caFile; // extra trusted CA (the plant's own), PEM; empty: system store only
};

struct Message {
    QString fromAddress;
    QString fromName;
    QString recipients; // comma-separated; "Név <cím>" entries allowed
    QString subject;
    QString body;
    // multipart/mixed with the text first, then every file as application/pdf in this
    // order; a plain text/plain message when false.
    bool multipart = false;
    QStringList attachments; // full paths
};

struct Timeouts {
    // TCP connect, TLS handshake, greeting and login together.
    long connectSeconds = 10;
    // The whole exchange, transfer of the attachments included.
    long totalSeconds = 120;
};

enum class Outcome {
    Sent,
    // No session stood (refused, unknown host, TLS failure or untrusted certificate,
    // login rejected, time-out while setting up): nothing was sent.
    NotConnected,
    // Refused before connecting (no recipient, bad address, missing attachment) or
    // failed after the session stood (recipient refused, transfer broken).
    Failed,
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString error; // Hungarian text for Failed; the client's own text for NotConnected
};

Result send(const Server& server, const Message& message, const Timeouts& timeouts = {});

// The texts the sending windows show.
QString notConnectedText();
QString sentText(const QString& recipientField);

// The pieces of send(), exposed for tests and for callers that check input early.
struct Mailbox {
    QString name;
    QString address;
};
// Splits a comma-separated list, trimming each entry and skipping empty ones; throws
// AppError for an entry that is not one address.
QList<Mailbox> parseRecipients(const QString& list);
// The whole message as sent: headers (RFC 2047 encoded where needed) and MIME body with
// CRLF line ends. Attachment contents are passed in, read beforehand.
struct Attachment {
    QString fileName;
    QByteArray content;
};
QByteArray compose(const Message& message, const QList<Attachment>& attachments, const QDateTime& date,
                   const QString& messageId);

} // namespace Mail
