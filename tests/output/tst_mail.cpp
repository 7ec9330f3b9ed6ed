/*
 * Sends mail through Mail::send to a local SMTP test server and checks what that server recorded.
 * The server is started once in initTestCase and shared by every slot, so each test reads
 * m_smtp.count() before sending and takes the new mail at that index. server() and message()
 * supply a working configuration, and each case changes only the field it tests. The cases cover
 * non-ASCII headers, line breaks in headers, recipient list parsing, attachments compared byte for
 * byte, input errors that end in Failed with nothing delivered, connection failures reported as
 * NotConnected without the password in the text, and a recipient the server refuses after login.
 */
#include "SmtpTestServer.h"
#include "output/Mail.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The default account is used as the login, the envelope sender and the header From, and
// plainTextArrives checks all three against it; its domain part is the ending the test expects on
// the Message-ID.
const QString kUser = QStringLiteral("kuldo@tarnoval.example");
// A space and a non-ASCII letter in the password make the login encode it; noSession also checks
// that no error text ever contains it.
const QString kPassword = QStringLiteral("s3cr3t! jelszó");

// PDF-looking bytes with every byte value, so that any damage in transfer shows.
QByteArray pdfBytes(int seed)
{
    // Because 7 and 256 have no common factor, (i * 7 + seed) % 256 takes all 256 byte values in
    // every run of 256 steps of i, NUL, CR and LF included; with seed 1 the first bytes are 1, 8,
    // 15. Different seeds give different contents, so two attachments that were swapped would be
    // caught.
    QByteArray bytes = "%PDF-1.4\n";
    for (int i = 0; i < 3000; ++i)
        bytes += char((i * 7 + seed) % 256);
    return bytes + "\n%%EOF\n";
}

// Text goes out in MIME's canonical form: every line break a CRLF.
QString crlf(QString text)
{
    // CRLF is turned into LF before lone CRs are, so "a\r\nb\rc" becomes "a\nb\nc" and then
    // "a\r\nb\r\nc"; doing the CR step first would turn one CRLF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}
} // namespace

class MailTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void plainTextArrives_data();
    void plainTextArrives();
    void recipientLists_data();
    void recipientLists();
    void attachmentsArriveInOrder();
    void multipartWithoutAttachments();
    void refusedBeforeConnecting_data();
    void refusedBeforeConnecting();
    void noSession_data();
    void noSession();
    void recipientRefusedAfterLogin();

private:
    // The password defaults to the right one, so only the wrong-password row of noSession has to
    // pass another.
    Mail::Server server(const QString& password = kPassword) const;
    Mail::Message message(const QString& recipients = QStringLiteral("traces@hatosag.example")) const;
    QString writeFile(const QString& name, const QByteArray& content);

    // Built with the same credentials the client logs in with, so a login fails only when a test
    // passes a different password.
    SmtpTestServer m_smtp{kUser, kPassword};
    // Holds the attachment files that writeFile creates; QTemporaryDir removes them when the test
    // object is destroyed.
    QTemporaryDir m_files;
};

void MailTest::initTestCase()
{
    // A failure in initTestCase makes QtTest skip every other slot, and the server's own error
    // text is shown as the reason.
    QVERIFY2(m_smtp.start(), qPrintable(m_smtp.error()));
}

Mail::Server MailTest::server(const QString& password) const
{
    Mail::Server s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_smtp.port();
    s.user = kUser;
    s.password = password;
    // The client trusts the test server's certificate through this file; noSession clears it to
    // get the untrusted-certificate case.
    s.caFile = m_smtp.certificateFile();
    return s;
}

Mail::Message MailTest::message(const QString& recipients) const
{
    Mail::Message m;
    m.fromAddress = kUser;
    m.fromName = QStringLiteral("Tarnoval Kft. Traces");
    m.recipients = recipients;
    m.subject = QStringLiteral("Beérkezett külföldi");
    m.body = QStringLiteral("Szállítmány: 48 db sertés\nÁrvíztűrő tükörfúrógép\n");
    return m;
}

QString MailTest::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    // A short or failed write aborts the whole run, because every later comparison of attachment
    // bytes would rest on that file.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void MailTest::plainTextArrives_data()
{
    QTest::addColumn<QString>("fromName");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expectedSubject");
    // expectedSubject is a separate column because the line-break row expects a subject that
    // differs from what was sent.
    QTest::newRow("accents") << QStringLiteral("Tarnoval Kft. Traces")
                             << QStringLiteral("Beérkezett külföldi")
                             << QStringLiteral("Árvíztűrő tükörfúrógép\nŐ ű ő Ű\n\nSK-12345 \"idézet\"")
                             << QStringLiteral("Beérkezett külföldi");
    // 60 two-byte characters give 120 UTF-8 bytes, more than one 75-character encoded word can
    // hold, so the subject has to be split over several; the emoji is a surrogate pair, and the
    // split must not cut it apart.
    const QString longSubject = QStringLiteral("Beérkezett külföldi szállítmány ") +
                                QString(60, QChar(0x0151)) + QStringLiteral(" 🐖 vége");
    QTest::newRow("long subject, emoji")
        << QStringLiteral("Tarnoval Kft. – Vágóhíd") << longSubject << QStringLiteral("x") << longSubject;
    // The CR and LF in the subject are each expected to become one space, which leaves two spaces
    // and no separate Bcc header. The body mixes CRLF, a bare LF and a trailing lone CR, and all
    // three are expected to arrive as CRLF.
    QTest::newRow("line break in subject")
        << QStringLiteral("Név \"idézőjellel\"") << QStringLiteral("Tárgy\r\nBcc: titkos@example.com")
        << QStringLiteral("CRLF\r\nés LF\nvegyesen\r") << QStringLiteral("Tárgy  Bcc: titkos@example.com");
    QTest::newRow("ascii") << QStringLiteral("Plain Name") << QStringLiteral("Plain subject")
                           << QStringLiteral("plain") << QStringLiteral("Plain subject");
}

void MailTest::plainTextArrives()
{
    QFETCH(QString, fromName);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, expectedSubject);
    Mail::Message m = message();
    m.fromName = fromName;
    m.subject = subject;
    m.body = body;
    // Taken before sending, because the server is shared and already holds the mail from earlier
    // slots.
    const int before = m_smtp.count();
    const Mail::Result r = Mail::send(server(), m);
    // The error is compared first so that a failed send shows its message instead of only the
    // outcome.
    QCOMPARE(r.error, QString());
    QCOMPARE(r.outcome, Mail::Outcome::Sent);
    QCOMPARE(m_smtp.count(), before + 1);

    const ReceivedMail mail = m_smtp.message(before);
    // defects is zero only when the server found nothing malformed in the message it received.
    QCOMPARE(mail.defects, 0);
    QCOMPARE(mail.login, kUser);
    QCOMPARE(mail.envelopeFrom, kUser);
    QCOMPARE(mail.fromAddress, kUser);
    QCOMPARE(mail.fromName, fromName);
    QCOMPARE(mail.subject, expectedSubject);
    QCOMPARE(mail.to, QStringList{QStringLiteral("traces@hatosag.example")});
    QCOMPARE(mail.contentType, QStringLiteral("text/plain"));
    QCOMPARE(mail.charset.toLower(), QStringLiteral("utf-8"));
    QVERIFY(mail.dateValid);
    QVERIFY(mail.messageId.endsWith(QStringLiteral("@tarnoval.example>")));
    // The body is compared with its CRLF form (see crlf), not with the text that was set.
    QCOMPARE(mail.body, crlf(body));
    QVERIFY(mail.attachments.isEmpty());
}

void MailTest::recipientLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("names");
    const QString a = QStringLiteral("vevo@partner.example");
    const QString b = QStringLiteral("iroda@tarnoval.example");
    // Each entry without a display name is expected to give an empty QString in toNames, so the
    // name list lines up with the address list by index.
    QTest::newRow("two with a comma")
        << a + QStringLiteral(",") + b << QStringList{a, b} << QStringList{QString(), QString()};
    // Blanks around entries and empty entries between or after commas are expected to be dropped,
    // which still leaves exactly two addresses.
    QTest::newRow("blanks and empty entries")
        << QStringLiteral("  ") + a + QStringLiteral(" ,, ") + b + QStringLiteral(" , ") << QStringList{a, b}
        << QStringList{QString(), QString()};
    // A display name with the address in angle brackets is expected to be split into the name and
    // the bare address, which go to toNames and to to respectively.
    QTest::newRow("named entry") << QStringLiteral("Kovács Béla <") + a + QStringLiteral(">, ") + b
                                 << QStringList{a, b}
                                 << QStringList{QStringLiteral("Kovács Béla"), QString()};
}

void MailTest::recipientLists()
{
    QFETCH(QString, field);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, names);
    const int before = m_smtp.count();
    const Mail::Result r = Mail::send(server(), message(field));
    QCOMPARE(r.error, QString());
    QCOMPARE(m_smtp.count(), before + 1);
    const ReceivedMail mail = m_smtp.message(before);
    // The RCPT TO list and the To header must both hold the same addresses in the same order.
    QCOMPARE(mail.envelopeRecipients, addresses);
    QCOMPARE(mail.to, addresses);
    QCOMPARE(mail.toNames, names);
}

void MailTest::attachmentsArriveInOrder()
{
    const QByteArray first = pdfBytes(1);
    const QByteArray second = pdfBytes(2);
    Mail::Message m = message();
    m.multipart = true;
    // The first name has accented letters and an en dash, so the filename parameter must be
    // encoded; the second is plain ASCII. The order of this list is the order checked below.
    m.attachments = {writeFile(QStringLiteral("Átvételi nyilatkozat – Győr.pdf"), first),
                     writeFile(QStringLiteral("a.pdf"), second)};
    const int before = m_smtp.count();
    const Mail::Result r = Mail::send(server(), m);
    QCOMPARE(r.error, QString());
    QCOMPARE(m_smtp.count(), before + 1);

    const ReceivedMail mail = m_smtp.message(before);
    QCOMPARE(mail.defects, 0);
    QCOMPARE(mail.contentType, QStringLiteral("multipart/mixed"));
    // The body part comes first and the attachments follow in the order given; the test expects
    // application/pdf for these .pdf files.
    QCOMPARE(mail.partTypes, (QStringList{QStringLiteral("text/plain"), QStringLiteral("application/pdf"),
                                          QStringLiteral("application/pdf")}));
    QCOMPARE(mail.body, crlf(m.body));
    QCOMPARE(mail.attachments.size(), 2);
    QCOMPARE(mail.attachments[0].fileName, QStringLiteral("Átvételi nyilatkozat – Győr.pdf"));
    QCOMPARE(mail.attachments[0].contentType, QStringLiteral("application/pdf"));
    // Both comparisons are exact over all 3009 bytes, so any change to CR, LF or high bytes in
    // transfer fails the test.
    QVERIFY(mail.attachments[0].content == first);
    QCOMPARE(mail.attachments[1].fileName, QStringLiteral("a.pdf"));
    QVERIFY(mail.attachments[1].content == second);
}

void MailTest::multipartWithoutAttachments()
{
    Mail::Message m = message();
    m.multipart = true;
    const int before = m_smtp.count();
    // With multipart set and no attachments, the message is still expected to go out with a single
    // text/plain part.
    QCOMPARE(Mail::send(server(), m).outcome, Mail::Outcome::Sent);
    const ReceivedMail mail = m_smtp.message(before);
    QCOMPARE(mail.partTypes, QStringList{QStringLiteral("text/plain")});
    QVERIFY(mail.attachments.isEmpty());
    QCOMPARE(mail.body, crlf(m.body));
}

// Each row breaks exactly one thing, and error is a prefix of the expected message because some
// messages go on with a path or detail.
void MailTest::refusedBeforeConnecting_data()
{
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<QString>("error");
    const QString to = QStringLiteral("vevo@partner.example");
    // A field of only a blank and a comma leaves no recipient at all.
    QTest::newRow("no recipient") << QStringLiteral(" , ") << kUser << QString() << QString()
                                  << QStringLiteral("Nincs címzett megadva.");
    // The second entry has no @, and the error is expected to quote that entry.
    QTest::newRow("not an address") << QStringLiteral("vevo@partner.example, Kovács Béla") << kUser
                                    << QString() << QString()
                                    << QStringLiteral("Hibás email cím: \"Kovács Béla\"");
    // A CRLF followed by an SMTP command inside an address must be refused as an invalid address
    // rather than sent.
    QTest::newRow("line break in address") << QStringLiteral("a@b.example\r\nRCPT TO:<x@y.example>") << kUser
                                           << QString() << QString() << QStringLiteral("Hibás email cím");
    QTest::newRow("bad sender") << to << QStringLiteral("tarnoval") << QString() << QString()
                                << QStringLiteral("Hibás feladó cím: \"tarnoval\"");
    // The file name lies in the temporary directory but is never written, so the path does not
    // exist.
    QTest::newRow("missing attachment") << to << kUser << QStringLiteral("nincs-ilyen.pdf") << QString()
                                        << QStringLiteral("A melléklet nem található: ");
    QTest::newRow("missing CA file") << to << kUser << QString() << QStringLiteral("/nincs/ilyen/ca.pem")
                                     << QStringLiteral(
                                            "A tanúsítványfájl nem olvasható: /nincs/ilyen/ca.pem");
}

void MailTest::refusedBeforeConnecting()
{
    QFETCH(QString, recipients);
    QFETCH(QString, sender);
    QFETCH(QString, attachment);
    QFETCH(QString, caFile);
    QFETCH(QString, error);
    Mail::Message m = message(recipients);
    m.fromAddress = sender;
    // Every row also carries one valid attachment, so the broken field is the only reason left for
    // refusing.
    m.multipart = true;
    m.attachments << writeFile(QStringLiteral("ok.pdf"), pdfBytes(3));
    if (!attachment.isEmpty())
        m.attachments << m_files.filePath(attachment);
    Mail::Server s = server();
    if (!caFile.isEmpty())
        s.caFile = caFile;
    const int before = m_smtp.count();
    const Mail::Result r = Mail::send(s, m);
    QCOMPARE(r.outcome, Mail::Outcome::Failed);
    QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
    // The unchanged count shows that the server accepted no message.
    QCOMPARE(m_smtp.count(), before);
}

void MailTest::noSession_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("server down") << QStringLiteral("down");
    QTest::newRow("wrong password") << QStringLiteral("password");
    QTest::newRow("untrusted certificate") << QStringLiteral("untrusted");
    QTest::newRow("unknown host") << QStringLiteral("host");
    QTest::newRow("server silent") << QStringLiteral("silent");
}

void MailTest::noSession()
{
    QFETCH(QString, kind);
    Mail::Server s = server();
    Mail::Timeouts timeouts;
    // Constructed in every row but started only for "down", where it supplies a real port and
    // certificate and is then stopped, so nothing listens there any more.
    SmtpTestServer down(kUser, kPassword);
    QTcpServer silent;
    if (kind == QLatin1String("down")) {
        QVERIFY2(down.start(), qPrintable(down.error()));
        s.port = down.port();
        s.caFile = down.certificateFile();
        down.stop();
    } else if (kind == QLatin1String("password")) {
        s.password = QStringLiteral("rossz");
    } else if (kind == QLatin1String("untrusted")) {
        // With no CA file the client has no way to trust the test server's certificate, and the
        // row expects the session to fail.
        s.caFile.clear();
    } else if (kind == QLatin1String("host")) {
        // The .invalid top-level domain is reserved and never resolves.
        s.host = QStringLiteral("nincs-ilyen-gep.invalid");
    } else {
        // Accepts the connection (the kernel does) and never answers.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        s.port = silent.serverPort();
        // A one-second connect time-out keeps the row short, and the check below confirms that the
        // time-out, not some other error, ended it.
        timeouts.connectSeconds = 1;
    }
    const int before = m_smtp.count();
    const Mail::Result r = Mail::send(s, message(), timeouts);
    QCOMPARE(r.outcome, Mail::Outcome::NotConnected);
    // Checked for every row, the wrong-password row included.
    QVERIFY(!r.error.contains(kPassword));
    // A silent server ends the session at the connect time-out, not at the whole exchange's.
    if (kind == QLatin1String("silent"))
        QVERIFY2(r.error.contains(QRegularExpression(QStringLiteral("time(d )?out"),
                                                     QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(r.error));
    QCOMPARE(m_smtp.count(), before);
}

// The second recipient is expected to be refused by the test server with a 550 reply after login.
// The outcome is then Failed rather than NotConnected, and no message is delivered even though the
// first recipient was valid.
void MailTest::recipientRefusedAfterLogin()
{
    const int before = m_smtp.count();
    const Mail::Result r =
        Mail::send(server(), message(QStringLiteral("vevo@partner.example, valaki@refused.example")));
    QCOMPARE(r.outcome, Mail::Outcome::Failed);
    QVERIFY2(r.error.startsWith(QStringLiteral("Az email küldése nem sikerült: ")), qPrintable(r.error));
    QVERIFY2(r.error.contains(QStringLiteral("550")), qPrintable(r.error));
    QCOMPARE(m_smtp.count(), before);
}

// Runs under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(MailTest)
#include "tst_mail.moc"
