/*
 * Builds and sends one e-mail over implicit-TLS SMTP through libcurl. send() first checks the
 * recipients, sender, host, CA file and attachments and composes the full message text; any
 * AppError thrown on that way becomes a Failed result before a connection is tried. compose()
 * assembles the headers with the helper encoders (encoded words, quoted names, folded address
 * lists) and a base64 text part, optionally followed by base64 attachment parts inside
 * multipart/mixed. The composed bytes are then streamed to libcurl by readUpload, while
 * watchSession records whether the SMTP transaction began, which decides between NotConnected and
 * Failed when the transfer fails.
 */
#include "Mail.h"

#include "core/AppError.h"
#include "core/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <curl/curl.h>

#include <cstring>

namespace Mail {

namespace {

// The local part allows the atom characters and dots; the domain must start and end with a letter
// or digit, so "a@b" matches but "a@-b" and "a@b." do not. The expression is built once as a
// function-local static and reused by every check.
const QRegularExpression& addressPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    return re;
}

bool isAddress(const QString& text)
{
    return addressPattern().match(text).hasMatch();
}

// A header text on one line: a CR or LF typed or pasted into a field must not start a
// header of its own.
QString oneLine(const QString& text)
{
    QString out = text;
    // Each C0 control character and DEL is replaced by a blank, never removed, so the length stays
    // the same and a tab becomes a blank too.
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

// True only when every character is printable ASCII (0x20 to 0x7e); an empty text passes.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 "B" encoded words of at most 75 characters, folded onto continuation lines
// (or kept on one line, blank-separated, inside a quoted parameter); a character is never
// split between two words.
QByteArray encodedWords(const QString& text, const QByteArray& separator = "\r\n ")
{
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // The separator goes only between words, never before the first one.
        if (!out.isEmpty())
            out += separator;
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character so its four UTF-8 bytes stay in one word; a
        // lone high surrogate at the end is taken alone.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        // 45 bytes encode to 60 base64 characters, and with the 12 characters of "=?UTF-8?B?" and
        // "?=" a word is 72 long, inside the 75 limit; the chunk is flushed before the next
        // character would push it past 45 bytes.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += len;
    }
    flush();
    return out;
}

// An unstructured header text (subject, file name in Content-Type).
QByteArray headerText(const QString& text)
{
    const QString line = oneLine(text);
    // Plain ASCII up to 76 characters goes out as it is; longer text is sent as encoded words even
    // when it is all ASCII.
    if (isPlainAscii(line) && line.size() <= 76)
        return line.toLatin1();
    return encodedWords(line);
}

QByteArray mailbox(const Mailbox& box)
{
    // An empty or all-blank name yields the bare address, with no angle brackets.
    const QString name = oneLine(box.name).trimmed();
    if (name.isEmpty())
        return box.address.toLatin1();
    QByteArray phrase;
    // A short ASCII name is quoted with backslash and double quote escaped, so Sales "East"
    // becomes "Sales \"East\""; longer or non-ASCII names become encoded words, which need no
    // quoting.
    if (isPlainAscii(name) && name.size() <= 60) {
        QString quoted = name;
        quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1String("\""), QLatin1String("\\\""));
        phrase = '"' + quoted.toLatin1() + '"';
    } else {
        phrase = encodedWords(name);
    }
    return phrase + " <" + box.address.toLatin1() + '>';
}

QByteArray base64Lines(const QByteArray& data)
{
    // Standard base64 is split into lines of 76 characters, each ending in CRLF, the last one
    // possibly shorter; empty data gives an empty body.
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Two bytes of CRLF per full line plus two for a final short line: 160 encoded characters give
    // 160 + 4 + 2 = 166, exactly the three lines written.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray textPart(const QString& body)
{
    QString text = body;
    // Every line-end style is first reduced to LF, then each LF becomes CRLF, so "a\r\nb\rc"
    // becomes "a\r\nb\r\nc" without doubling the CRLF that was already there.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // The base64 transfer encoding keeps long lines and non-ASCII bytes out of the raw message
    // text.
    return "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           base64Lines(text.toUtf8());
}

// RFC 2231 for the file name in Content-Disposition, RFC 2047 in Content-Type's name for
// clients that only read that one.
QByteArray attachmentPart(const Attachment& file)
{
    const QString name = oneLine(file.fileName);
    QByteArray disposition;
    // The quoted form is used only when the name needs no escaping; otherwise filename* carries
    // the UTF-8 bytes percent-encoded, as for a name with a double quote or an accented letter.
    if (isPlainAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\'))) {
        disposition = "filename=\"" + name.toLatin1() + '"';
    } else {
        disposition = "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
    }
    // Inside the quoted name parameter the encoded words are joined by a blank instead of a fold;
    // the escaping below only changes plain ASCII names, since base64 words hold no quote or
    // backslash.
    QByteArray typeName = isPlainAscii(name) ? name.toLatin1() : encodedWords(name, " ");
    typeName.replace('\\', "\\\\").replace('"', "\\\"");
    return "Content-Type: application/pdf;\r\n name=\"" + typeName + '"' +
           "\r\n"
           "Content-Disposition: attachment;\r\n " +
           disposition +
           "\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           base64Lines(file.content);
}

QByteArray dateHeader(const QDateTime& date)
{
    // The offset is taken in minutes from UTC: 7200 seconds give 120 and "+0200", and -19800
    // seconds give -330 and "-0530".
    const int offset = date.offsetFromUtc() / 60;
    const QString zone =
        QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60, qAbs(offset) % 60);
    // The C locale keeps the English day and month abbreviations that the Date header needs,
    // whatever the user's locale is.
    return (QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray addressList(const QList<Mailbox>& boxes)
{
    QByteArray out;
    for (const Mailbox& box : boxes) {
        // Entries after the first are folded onto a new line after the comma.
        if (!out.isEmpty())
            out += ",\r\n ";
        out += mailbox(box);
    }
    return out;
}

// Holds a reference to the composed message, so it must not outlive the body it was built from;
// pos counts the bytes already handed to libcurl.
struct Upload {
    const QByteArray& data;
    qsizetype pos = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* target)
{
    auto* upload = static_cast<Upload*>(target);
    // Copies at most the buffer size libcurl offers (size times count), starting at pos; once
    // everything is sent it returns 0, which libcurl takes as the end of the upload.
    const size_t len = qMin(size * count, size_t(upload->data.size() - upload->pos));
    std::memcpy(buffer, upload->data.constData() + upload->pos, len);
    upload->pos += qsizetype(len);
    return len;
}

// The session stands once the client starts the first transaction: connection, TLS and
// login are behind it. A failure before that means nothing reached the server.
int watchSession(CURL*, curl_infotype type, char* data, size_t size, void* started)
{
    // Outgoing protocol lines arrive as CURLINFO_HEADER_OUT; the first MAIL FROM command sets the
    // flag, and returning 0 lets libcurl go on.
    if (type == CURLINFO_HEADER_OUT && size >= 9 && std::memcmp(data, "MAIL FROM", 9) == 0)
        *static_cast<bool*>(started) = true;
    return 0;
}

QString hostForUrl(const QString& host)
{
    // The name pattern accepts host names and dotted IPv4 addresses as they are; the ipv6 pattern
    // only checks the character set and needs a colon, and such an address is bracketed for the
    // URL, so ::1 becomes [::1].
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    const QString h = host.trimmed();
    if (h.isEmpty())
        throw AppError(QStringLiteral("Nincs megadva az SMTP kiszolgáló."));
    if (name.match(h).hasMatch())
        return h;
    if (h.contains(QLatin1Char(':')) && ipv6.match(h).hasMatch())
        return QLatin1Char('[') + h + QLatin1Char(']');
    throw AppError(QStringLiteral("Hibás SMTP kiszolgáló: \"%1\"").arg(h));
}

QString checkedCaFile(const QString& caFile)
{
    // An empty or all-blank setting means no extra CA file and yields an empty path.
    if (caFile.trimmed().isEmpty())
        return {};
    QString path = caFile.trimmed();
    // A relative path is resolved beside the executable, not against the working folder.
    if (QFileInfo(path).isRelative())
        path = AppPaths::besideExecutable(path);
    // The file is opened only to prove it is readable before sending; libcurl is given just the
    // path.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("A tanúsítványfájl nem olvasható: %1").arg(path));
    return path;
}

QList<Attachment> readAttachments(const QStringList& paths)
{
    QList<Attachment> files;
    for (const QString& path : paths) {
        QFile file(path);
        // Existence is tested before opening so a missing file and an unreadable one give
        // different messages; each file is read whole into memory, and the first failure stops the
        // whole list.
        if (!file.exists())
            throw AppError(QStringLiteral("A melléklet nem található: %1").arg(path));
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("A melléklet nem olvasható: %1").arg(path));
        // Only the file name goes into the message, not the folder.
        files.append({QFileInfo(path).fileName(), file.readAll()});
    }
    return files;
}

struct Curl {
    Curl()
    {
        // The function-local static runs curl_global_init once per process; its result is ignored,
        // and send checks the handle for null instead.
        static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
        Q_UNUSED(init);
        handle = curl_easy_init();
    }
    ~Curl()
    {
        // The recipient list is freed first, then the handle it was set on.
        curl_slist_free_all(recipients);
        curl_easy_cleanup(handle);
    }
    CURL* handle;
    curl_slist* recipients = nullptr;
};

} // namespace

QString notConnectedText()
{
    return QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!");
}

QString sentText(const QString& recipientField)
{
    return QStringLiteral("Az email elküldve:  \"%1\"  részére").arg(recipientField);
}

QList<Mailbox> parseRecipients(const QString& list)
{
    // Captures a leading display name and the address inside the angle brackets that end the
    // entry, so "Desk" <d@x> gives the quoted name, stripped below, and the address d@x; an entry
    // without brackets is taken whole as the address.
    static const QRegularExpression named(QStringLiteral(R"(^(.*?)\s*<([^<>]*)>$)"));
    QList<Mailbox> boxes;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        Mailbox box;
        const QRegularExpressionMatch m = named.match(entry);
        if (m.hasMatch()) {
            box.name = m.captured(1).trimmed();
            // Only one pair of surrounding double quotes is removed; quotes inside the name are
            // kept.
            if (box.name.size() >= 2 && box.name.startsWith(QLatin1Char('"')) &&
                box.name.endsWith(QLatin1Char('"')))
                box.name = box.name.mid(1, box.name.size() - 2);
            box.address = m.captured(2).trimmed();
        } else {
            box.address = entry;
        }
        // Every address, named or bare, must match the address pattern, or the whole list is
        // rejected with the offending entry quoted.
        if (!isAddress(box.address))
            throw AppError(QStringLiteral("Hibás email cím: \"%1\"").arg(entry));
        boxes.append(box);
    }
    return boxes;
}

QByteArray compose(const Message& message, const QList<Attachment>& attachments, const QDateTime& date,
                   const QString& messageId)
{
    // Headers come first; a plain message ends with the text part, whose own Content-Type follows
    // them directly.
    QByteArray head;
    head += "Date: " + dateHeader(date) + "\r\n";
    head += "From: " + mailbox({message.fromName, message.fromAddress.trimmed()}) + "\r\n";
    // parseRecipients runs again here and may throw AppError for a bad list.
    head += "To: " + addressList(parseRecipients(message.recipients)) + "\r\n";
    head += "Subject: " + headerText(message.subject) + "\r\n";
    // The caller supplies the id without angle brackets.
    head += "Message-ID: <" + messageId.toLatin1() + ">\r\n";
    head += "MIME-Version: 1.0\r\n";
    if (!message.multipart)
        return head + textPart(message.body);

    // A fresh UUID makes the boundary differ for each message, and its "_" cannot occur in base64
    // content lines.
    const QByteArray boundary = "=_vz_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray out = head + "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart(message.body);
    // Attachments follow the text in the given order, each after a delimiter line; the closing
    // delimiter adds two trailing dashes.
    for (const Attachment& file : attachments)
        out += "--" + boundary + "\r\n" + attachmentPart(file);
    out += "--" + boundary + "--\r\n";
    return out;
}

Result send(const Server& server, const Message& message, const Timeouts& timeouts)
{
    QByteArray url;
    QByteArray from;
    QByteArray body;
    QByteArray caFile;
    QList<Mailbox> recipients;
    // All checks and the composing run before any network use, so every AppError here becomes
    // Failed with its own text.
    try {
        recipients = parseRecipients(message.recipients);
        if (recipients.isEmpty())
            throw AppError(QStringLiteral("Nincs címzett megadva."));
        const QString sender = message.fromAddress.trimmed();
        if (!isAddress(sender))
            throw AppError(QStringLiteral("Hibás feladó cím: \"%1\"").arg(message.fromAddress));
        from = '<' + sender.toLatin1() + '>';
        // The smtps scheme starts TLS right at connect; the port is used as given.
        url = QStringLiteral("smtps://%1:%2").arg(hostForUrl(server.host)).arg(server.port).toLatin1();
        caFile = QFile::encodeName(checkedCaFile(server.caFile));
        // Attachments are read only for a multipart message; their paths are ignored otherwise.
        const QList<Attachment> files =
            message.multipart ? readAttachments(message.attachments) : QList<Attachment>();
        // The Message-ID is a UUID at the sender's domain, so sender a@b gives <uuid@b>.
        const QString domain = sender.section(QLatin1Char('@'), 1);
        body = compose(message, files, QDateTime::currentDateTime(),
                       QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') + domain);
    } catch (const AppError& e) {
        return {Outcome::Failed, e.message()};
    }

    Curl curl;
    if (!curl.handle)
        return {Outcome::NotConnected, QStringLiteral("curl_easy_init failed")};
    // Each recipient becomes an RCPT TO address in angle brackets; display names appear only in
    // the To header.
    for (const Mailbox& box : recipients)
        curl.recipients =
            curl_slist_append(curl.recipients, ('<' + box.address.toLatin1() + '>').constData());
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    // upload, sessionStood and errbuf live on this stack frame and are passed by pointer, so they
    // must stay in scope until curl_easy_perform returns.
    Upload upload{body};
    bool sessionStood = false;
    char errbuf[CURL_ERROR_SIZE] = {0};
    CURL* h = curl.handle;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Restricting the protocols to smtps refuses any other scheme the URL might carry.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Both the peer certificate and the host name are verified.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The file is added to the system store (CURLOPT_CAPATH keeps its default folder).
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, curl.recipients);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeouts.totalSeconds);
    // Keeps libcurl from raising signals for its time-outs.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    // The debug hook only watches for the first transaction; nothing is written anywhere.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchSession);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &sessionStood);

    // Blocks the calling thread until the exchange ends or a time-out passes.
    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return {Outcome::Sent, QString()};
    // errbuf holds libcurl's detailed message when it wrote one; otherwise the generic text for
    // the code is used.
    const QString reason = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc)).trimmed();
    // Without MAIL FROM having gone out, no transaction began; later failures carry the reason
    // inside a Failed result.
    if (!sessionStood)
        return {Outcome::NotConnected, reason};
    return {Outcome::Failed, QStringLiteral("Az email küldése nem sikerült: %1").arg(reason)};
}

} // namespace Mail
