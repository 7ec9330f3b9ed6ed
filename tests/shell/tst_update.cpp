/*
 * Tests the update flow end to end against a local HTTP server. At start the program fetches the
 * version file. Only when that version is newer does it fetch the installer and the notes into the
 * Update folder, checking the installer against the version file's sha256 line. Helpers in the
 * anonymous namespace build the served files, point config.ini at them, and read back what was
 * requested and what the installer marked. The tests then check the update dialog (Form52) and the
 * panel's labels and buttons, that a slow or unreachable server does not hold up the login, and
 * that a clicked start runs only a matching installer and asks the program to quit.
 */
#include "ProgramFixture.h"
#include "StubbornHttpServer.h"
#include "TestApp.h"
#include "core/AppError.h"
#include "shell/MessagePoll.h"
#include "shell/StartUp.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateWindow.h"
#include "ui/WindowRegistry.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

// The update fetch at start-up, the update dialog and starting the installer. The web
// folder is a local HTTP server; the installer is a small shell script that leaves a mark.
class UpdateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notNewerFetchesOnlyTheVersionFile_data();
    void notNewerFetchesOnlyTheVersionFile();
    void newerFetchesVerifiesAndOffers_data();
    void newerFetchesVerifiesAndOffers();
    void unverifiedInstallerIsNeverOffered_data();
    void unverifiedInstallerIsNeverOffered();
    void slowUpdateLeavesTheLoginUsable();
    void exitDuringTheFetchEndsIt();
    void unreachableUpdateIsNoError_data();
    void unreachableUpdateIsNoError();
    void fileNamesNamingAFolderAreRefused_data();
    void fileNamesNamingAFolderAreRefused();
    void versionThatIsNotANumber();
    void versionsCompareAsNumbers_data();
    void versionsCompareAsNumbers();
    void installerStartEndsTheProgram();
    void installerThatCannotStartKeepsTheProgram_data();
    void installerThatCannotStartKeepsTheProgram();
};

namespace {
// The file name the program is expected to fetch and save, matching the appsetup and platform
// values serveUpdate writes into the config.
const QString Installer = QStringLiteral("vezerlopult_win64.exe");
// How long a silent server may hold the version file (the update check's time budget).
constexpr int VersionFileBudgetSeconds = 30;

// Hex digest of data, the form the version file's sha256 line carries, so a matching value makes
// the served installer verifiable.
QString sha256(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// An installer that adds a line to a mark beside the program and ends.
QByteArray installerScript(const ProgramFixture& f)
{
    // Each run appends one line to the mark file, so runs can be counted; the single quotes keep a
    // path with spaces as one argument.
    return "#!/bin/sh\necho started >> '" + f.path(QStringLiteral("started")).toUtf8() + "'\n";
}

// How many times the installer ran.
int installerRuns(const ProgramFixture& f)
{
    QFile mark(f.path(QStringLiteral("started")));
    // Counts the newline characters, one per run; no mark file means the installer never ran and
    // gives 0.
    return mark.open(QIODevice::ReadOnly) ? int(mark.readAll().count('\n')) : 0;
}

QByteArray versionFile(const QString& uver, const QString& sha)
{
    // An [update] section with CRLF line ends; the sha256 line is left out when sha is empty,
    // which is how the no-checksum case is served.
    QByteArray text = "[update]\r\nuver=" + uver.toUtf8() + "\r\n";
    if (!sha.isEmpty())
        text += "sha256=" + sha.toUtf8() + "\r\n";
    return text;
}

// Points config.ini at the test server's update folder and serves the three files.
void serveUpdate(ProgramFixture& f, const QString& uver, const QString& sha = QStringLiteral("right"))
{
    // The host is the server's /upd/ folder, so every update request shows in updateRequests with
    // that prefix removed.
    f.config.setValue(QStringLiteral("update"), QStringLiteral("host"), f.http.url(QStringLiteral("/upd/")));
    f.config.setValue(QStringLiteral("update"), QStringLiteral("appver"), QStringLiteral("verzio.ini"));
    f.config.setValue(QStringLiteral("update"), QStringLiteral("appsetup"), QStringLiteral("vezerlopult"));
    f.config.setValue(QStringLiteral("OS"), QStringLiteral("platform"), QStringLiteral("win64"));
    const QByteArray installer = installerScript(f);
    // sha defaults to "right", which stands for the real hash of the script; any other value,
    // empty included, is served as it is.
    const QString hash = sha == QLatin1String("right") ? sha256(installer) : sha;
    f.http.setFile(QStringLiteral("/upd/verzio.ini"), versionFile(uver, hash));
    f.http.setFile(QStringLiteral("/upd/") + Installer, installer);
    // The notes as served; the dialog is expected to show them with plain \n line ends and without
    // these first bytes.
    f.http.setFile(QStringLiteral("/upd/whatsnew.txt"),
                   "\xEF\xBB\xBF- Új mérlegkezelés\r\n- Gyorsabb listák\r\n");
}

QString updateFile(const ProgramFixture& f, const QString& name)
{
    return f.path(QStringLiteral("Update/") + name);
}

void writeFile(const QString& path, const QByteArray& data)
{
    // WriteOnly truncates an existing file and keeps its permissions; a new file gets default ones
    // without the execute bit, which is why tests that run it call setPermissions.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QStringList updateRequests(const ProgramFixture& f)
{
    // mid(5) drops the five-character "/upd/" prefix, so "/upd/verzio.ini" becomes "verzio.ini";
    // requests to other paths are left out.
    QStringList out;
    for (const QString& r : f.http.requests())
        if (r.startsWith(QLatin1String("/upd/")))
            out << r.mid(5);
    return out;
}

UpdateWindow* dialog(ProgramFixture& f)
{
    // The update dialog is the kept window registered as Form52, looked up as an UpdateWindow.
    return f.program->windows().current<UpdateWindow>(QStringLiteral("Form52"));
}

QString dialogText(ProgramFixture& f, const char* name)
{
    return dialog(f)->findChild<QLabel*>(QLatin1String(name))->text();
}

QPushButton* startButton(ProgramFixture& f)
{
    return dialog(f)->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
}

void logInAdmin(ProgramFixture& f)
{
    f.logIn(QStringLiteral("admin"), QStringLiteral("x"));
    QVERIFY(f.main().isLoggedIn());
}
} // namespace

// Versions equal to or below the running 9.60, with 9.6 included since it compares as the same
// number.
void UpdateTest::notNewerFetchesOnlyTheVersionFile_data()
{
    QTest::addColumn<QString>("uver");
    QTest::newRow("same") << "9.60";
    QTest::newRow("same, shorter") << "9.6";
    QTest::newRow("older") << "9.59";
}

void UpdateTest::notNewerFetchesOnlyTheVersionFile()
{
    QFETCH(QString, uver);
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    serveUpdate(f, uver);
    // What the previous start left behind.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("Update"))));
    // Leftovers of an earlier start: an old version file, installer and notes that the check must
    // clear when nothing newer is found.
    writeFile(updateFile(f, QStringLiteral("verzio.ini")), versionFile(QStringLiteral("9.59"), QString()));
    writeFile(updateFile(f, Installer), "old installer");
    writeFile(updateFile(f, QStringLiteral("whatsnew.txt")), "old notes");

    f.start();
    // Only the version file is requested; the stale installer and notes are removed while the
    // fresh version file is kept.
    QCOMPARE(updateRequests(f), QStringList{QStringLiteral("verzio.ini")});
    QVERIFY(QFile::exists(updateFile(f, QStringLiteral("verzio.ini"))));
    QVERIFY(!QFile::exists(updateFile(f, Installer)));
    QVERIFY(!QFile::exists(updateFile(f, QStringLiteral("whatsnew.txt"))));
    // The panel shows the served version even when it is not newer, and the start button stays
    // disabled.
    QCOMPARE(f.main().updatePanel()->findChild<QLabel*>(QStringLiteral("Label5"))->text(), uver);
    QVERIFY(!startButton(f)->isEnabled());

    // Logging in does not open the dialog when there is nothing to install.
    logInAdmin(f);
    QVERIFY(!dialog(f)->isVisible());
}

void UpdateTest::newerFetchesVerifiesAndOffers_data()
{
    // Both a minor and a major step count as newer than 9.60.
    QTest::addColumn<QString>("uver");
    QTest::newRow("9.61") << "9.61";
    QTest::newRow("10.0") << "10.0";
}

void UpdateTest::newerFetchesVerifiesAndOffers()
{
    QFETCH(QString, uver);
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    serveUpdate(f, uver);
    // The Update folder does not exist before start, so the fetch must create it.
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Update"))));

    Program& p = f.start();
    // The installer is requested only after the version file, and the notes last.
    QCOMPARE(updateRequests(f),
             (QStringList{QStringLiteral("verzio.ini"), Installer, QStringLiteral("whatsnew.txt")}));
    QVERIFY(QFileInfo(f.path(QStringLiteral("Update"))).isDir());
    QCOMPARE(p.startUp().installerFilePath, updateFile(f, Installer));
    QVERIFY(QFile::exists(updateFile(f, Installer)));
    // The saved installer must carry the execute permission to be started later.
    QVERIFY(QFileInfo(updateFile(f, Installer)).isExecutable());
    QCOMPARE(f.main().updatePanel()->findChild<QLabel*>(QStringLiteral("Label5"))->text(), uver);

    QCOMPARE(dialog(f)->windowTitle(), QStringLiteral("Frissítés..."));
    // Label3 holds the running version, Label5 its build, Label4 the offered version.
    QCOMPARE(dialogText(f, "Label3"), QStringLiteral("9.60"));
    QCOMPARE(dialogText(f, "Label5"), QStringLiteral("build 20230614"));
    QCOMPARE(dialogText(f, "Label4"), uver);
    auto* notes = dialog(f)->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(notes->isReadOnly());
    // The served CRLF line ends arrive as \n in the read-only notes.
    QCOMPARE(notes->toPlainText(), QStringLiteral("- Új mérlegkezelés\n- Gyorsabb listák\n"));
    QVERIFY(startButton(f)->isEnabled());
    QCOMPARE(startButton(f)->text(), QStringLiteral("Telepítés indítása"));

    // The dialog waits for the login; after it, it opens non-modal, so the main window stays
    // usable.
    QVERIFY(!dialog(f)->isVisible());
    logInAdmin(f);
    QVERIFY(dialog(f)->isVisible());
    QVERIFY(!dialog(f)->isModal());
}

void UpdateTest::unverifiedInstallerIsNeverOffered_data()
{
    // Rows: a checksum of the right length that does not match the script, for which the installer
    // is downloaded and then discarded, and a version file with no checksum, for which the
    // installer is never requested.
    QTest::addColumn<QString>("sha");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("other checksum") << QString(64, QLatin1Char('0')) << true;
    QTest::newRow("no checksum") << QString() << false;
}

void UpdateTest::unverifiedInstallerIsNeverOffered()
{
    QFETCH(QString, sha);
    QFETCH(bool, fetched);
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    serveUpdate(f, QStringLiteral("9.61"), sha);
    f.start();
    QCOMPARE(updateRequests(f).contains(Installer), fetched);
    // Either way no installer file is left in the Update folder, and the start button is disabled.
    QVERIFY(!QFile::exists(updateFile(f, Installer)));
    QVERIFY(!startButton(f)->isEnabled());
    // The versions are shown all the same.
    QCOMPARE(dialogText(f, "Label3"), QStringLiteral("9.60"));
    QCOMPARE(dialogText(f, "Label4"), QStringLiteral("9.61"));

    // Even an installer put there by hand does not start: refused before it is started.
    logInAdmin(f);
    // A copy written and made executable by hand, then passed to startInstaller with the version
    // file's sha, is refused with an AppError whose message is caught here.
    writeFile(updateFile(f, Installer), installerScript(f));
    QVERIFY(QFile::setPermissions(updateFile(f, Installer), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QString refusal;
    try {
        UpdateCheck::startInstaller(updateFile(f, Installer), sha);
    } catch (const AppError& e) {
        refusal = e.message();
    }
    QVERIFY2(refusal.startsWith(QStringLiteral("A telepítő nem egyezik a verziófájlban megadottal, nem indítható")),
             qPrintable(refusal));
    // The main window's hidden "Telepítő indítása" takes no input at all.
    QSignalSpy quit(f.program.get(), &Program::quitRequested);
    // The panel's start button is disabled, and QAbstractButton::click does nothing on a disabled
    // button, so no quit is requested.
    auto* panelButton = f.main().updatePanel()->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    QVERIFY(!panelButton->isEnabled());
    panelButton->click();
    QCOMPARE(quit.size(), 0);

    // Once the checksum matches, it starts, and only that start leaves a mark.
    UpdateCheck::startInstaller(updateFile(f, Installer), sha256(installerScript(f)));
    // The mark counts exactly one run: the refused attempt before it left nothing.
    QTRY_COMPARE(installerRuns(f), 1);
}

void UpdateTest::slowUpdateLeavesTheLoginUsable()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    // Holding the version file on the server keeps the fetch pending while the login is tried.
    serveUpdate(f, QStringLiteral("9.61"));
    // The version file is on its way for as long as the test holds it.
    f.http.hold(QStringLiteral("/upd/verzio.ini"));
    f.start(true, true);
    QVERIFY(f.program->startUp().updatePending());

    // The windows take events while the version file is on its way: a login goes through.
    int ticks = 0;
    // A 10 ms timer ticking at least five times shows the event loop keeps running during the
    // fetch.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QTRY_VERIFY(ticks >= 5);
    // Waits until the held request has reached the server before logging in.
    QTRY_COMPARE(updateRequests(f), QStringList{QStringLiteral("verzio.ini")});
    logInAdmin(f);
    QVERIFY(f.main().isEnabled());
    QVERIFY(!f.login()->isVisible());
    // The login has gone through and its window is hidden, while the update is still pending and
    // the dialog is not yet shown.
    QVERIFY(f.program->startUp().updatePending());
    QVERIFY(!dialog(f)->isVisible());

    // The prompt the login held comes once the fetch is done, with the dialog filled by it.
    f.http.release(QStringLiteral("/upd/verzio.ini"));
    // Releasing the file lets the fetch finish; the dialog the login deferred then appears. The
    // wait is 60 s because the rest of the fetch runs only after the release.
    QTRY_VERIFY_WITH_TIMEOUT(dialog(f)->isVisible(), 60000);
    QCOMPARE(updateRequests(f),
             (QStringList{QStringLiteral("verzio.ini"), Installer, QStringLiteral("whatsnew.txt")}));
    QCOMPARE(dialogText(f, "Label4"), QStringLiteral("9.61"));
    QCOMPARE(dialog(f)->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(),
             QStringLiteral("- Új mérlegkezelés\n- Gyorsabb listák\n"));
    QVERIFY(startButton(f)->isEnabled());
    // The panel now shows the fetched version too.
    QCOMPARE(f.main().updatePanel()->findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("9.61"));
}

void UpdateTest::exitDuringTheFetchEndsIt()
{
    // A server that never answers holds the version file for its whole 30 s budget.
    ProgramFixture f;
    // A server that accepts and never answers; its address replaces the update host after
    // serveUpdate, so the fetch goes there.
    StubbornHttpServer silent{StubbornHttpServer::Mode::Silent};
    serveUpdate(f, QStringLiteral("9.61"));
    f.config.setValue(QStringLiteral("update"), QStringLiteral("host"), silent.start() + QStringLiteral("/upd/"));
    f.start(true, true);
    QVERIFY(f.program->startUp().updatePending());
    QTest::qWait(100);
    // The exit does not wait for the budget: the program is gone while the server would still
    // hold the fetch.
    QElapsedTimer clock;
    clock.start();
    // Resetting the pointer destroys the Program while the fetch is pending; the clock measures
    // how long that takes.
    f.program.reset();
    // 30 * 1000 = 30000 ms: ending within it shows the exit stopped the fetch instead of waiting
    // it out.
    QVERIFY2(clock.elapsed() < VersionFileBudgetSeconds * 1000, qPrintable(QString::number(clock.elapsed())));
    // The stopped fetch writes no version file.
    QVERIFY(!QFile::exists(updateFile(f, QStringLiteral("verzio.ini"))));
}

void UpdateTest::unreachableUpdateIsNoError_data()
{
    // Four ways the version file cannot be had: nothing listening, a 404, an empty host, and a
    // server that keeps sending.
    QTest::addColumn<QString>("fault");
    QTest::newRow("server down") << "down";
    QTest::newRow("no version file") << "404";
    QTest::newRow("no update folder configured") << "unset";
    QTest::newRow("a version file without end") << "endless";
}

void UpdateTest::unreachableUpdateIsNoError()
{
    QFETCH(QString, fault);
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    serveUpdate(f, QStringLiteral("9.61"));
    StubbornHttpServer endless{StubbornHttpServer::Mode::Endless};
    if (fault == QLatin1String("endless"))
        f.config.setValue(QStringLiteral("update"), QStringLiteral("host"), endless.start() + QStringLiteral("/upd/"));
    else if (fault == QLatin1String("down"))
        f.config.setValue(QStringLiteral("update"), QStringLiteral("host"),
                          QStringLiteral("http://127.0.0.1:1/upd/"));
    else if (fault == QLatin1String("404"))
        f.http.remove(QStringLiteral("/upd/verzio.ini"));
    else
        f.config.setValue(QStringLiteral("update"), QStringLiteral("host"), QString());

    // For the endless server, the check below caps what it sent at 32 * 1024 * 1024 bytes, far
    // above a version file, so the read must have stopped early.
    f.start();
    // A server that sends without end is left at the version file's few kilobytes (and what
    // the sockets hold), not streamed from until the time budget ends.
    QVERIFY2(endless.sent() < 32 * 1024 * 1024, qPrintable(QString::number(endless.sent())));
    // No version file is saved and no installer is requested.
    QVERIFY(!QFile::exists(updateFile(f, QStringLiteral("verzio.ini"))));
    QVERIFY(!updateRequests(f).contains(Installer));
    // The later steps ran.
    QVERIFY(!f.main().isEnabled());
    // The message poll still starts, and the dialog shows 9.60 with an empty offered version, so
    // the fault only skipped the update.
    QVERIFY(f.main().messagePoll()->isActive());
    QVERIFY(!startButton(f)->isEnabled());
    QCOMPARE(dialogText(f, "Label3"), QStringLiteral("9.60"));
    QCOMPARE(dialogText(f, "Label4"), QString());

    logInAdmin(f);
    QVERIFY(!dialog(f)->isVisible());
}

void UpdateTest::fileNamesNamingAFolderAreRefused_data()
{
    // Each value holds a path separator or names the parent folder, so using it as a file name
    // could reach outside the Update folder.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("appsetup up a folder") << "update"
                                          << "appsetup"
                                          << "../vezerlopult";
    QTest::newRow("platform with a folder") << "OS"
                                            << "platform"
                                            << "x/win64";
    QTest::newRow("appver with a backslash") << "update"
                                             << "appver"
                                             << "..\\verzio.ini";
    QTest::newRow("appver names the parent") << "update"
                                             << "appver"
                                             << "..";
}

void UpdateTest::fileNamesNamingAFolderAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    ProgramFixture f;
    serveUpdate(f, QStringLiteral("9.61"));
    f.config.setValue(section, key, value);
    // The error must quote the refused value.
    f.dialogs.expectError(value);
    f.start();
    QVERIFY(f.dialogs.expectedErrorsCame());
    // The refusal comes before any request: nothing is fetched, and neither the installer nor the
    // version file appears beside the program.
    QVERIFY(updateRequests(f).isEmpty());
    QVERIFY(!QFile::exists(f.path(QStringLiteral("vezerlopult_win64.exe"))));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("verzio.ini"))));
    // The remaining start steps still run.
    QVERIFY(f.main().messagePoll()->isActive());
    QVERIFY(!startButton(f)->isEnabled());
    QCOMPARE(dialogText(f, "Label3"), QStringLiteral("9.60"));
}

void UpdateTest::versionThatIsNotANumber()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    // A comma instead of a dot makes the served version unreadable as a number.
    serveUpdate(f, QStringLiteral("9,61"));
    // The error quotes the value as served.
    f.dialogs.expectError(QStringLiteral("9,61"));
    f.start();
    QVERIFY(f.dialogs.expectedErrorsCame());
    QVERIFY(!QFile::exists(updateFile(f, QStringLiteral("verzio.ini"))));
    QVERIFY(f.main().messagePoll()->isActive());
    // Reported once: the login finds nothing to compare.
    logInAdmin(f);
    QVERIFY(!dialog(f)->isVisible());
}

void UpdateTest::versionsCompareAsNumbers_data()
{
    // 9.60 is compared as a number: 9.7 is above it, 9.599 below, and 10.0 above although "10.0"
    // sorts before "9.60" as text. Blanks around a value are ignored, and an empty value is never
    // newer.
    QTest::addColumn<QString>("uver");
    QTest::addColumn<bool>("newer");
    QTest::newRow("9.61") << "9.61" << true;
    QTest::newRow("9.7") << "9.7" << true;
    QTest::newRow("10.0") << "10.0" << true;
    QTest::newRow("10") << "10" << true;
    QTest::newRow("9.6") << "9.6" << false;
    QTest::newRow("9.60") << "9.60" << false;
    QTest::newRow("9.599") << "9.599" << false;
    QTest::newRow("blanks around") << " 9.61 " << true;
    QTest::newRow("empty") << "" << false;
}

void UpdateTest::versionsCompareAsNumbers()
{
    QFETCH(QString, uver);
    QFETCH(bool, newer);
    QCOMPARE(UpdateCheck::newerThan(QStringLiteral("9.60"), uver), newer);
}

void UpdateTest::installerStartEndsTheProgram()
{
    // After a full fetch and a login, clicking the dialog's start button asks the program to quit
    // once and runs the installer, whose mark file appears.
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    serveUpdate(f, QStringLiteral("9.61"));
    f.start();
    logInAdmin(f);
    QSignalSpy quit(f.program.get(), &Program::quitRequested);
    startButton(f)->click();
    QCOMPARE(quit.size(), 1);
    QTRY_VERIFY(QFile::exists(f.path(QStringLiteral("started"))));
}

void UpdateTest::installerThatCannotStartKeepsTheProgram_data()
{
    // Two ways the installer can fail the check made at fetch time: removed, or changed by an
    // added line so its hash no longer matches.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("installer gone") << "gone" << "A telepítő nem található";
    QTest::newRow("installer changed after the check")
        << "changed" << "A telepítő nem egyezik a verziófájlban megadottal, nem indítható";
}

void UpdateTest::installerThatCannotStartKeepsTheProgram()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    ProgramFixture f;
    serveUpdate(f, QStringLiteral("9.61"));
    f.start();
    // No user is added or logged in; the start button is already enabled once the fetch has
    // verified the installer.
    QVERIFY(startButton(f)->isEnabled());
    if (fault == QLatin1String("gone"))
        QVERIFY(QFile::remove(updateFile(f, Installer)));
    else
        writeFile(updateFile(f, Installer), installerScript(f) + "echo more\n");
    // Spying starts only after the file is tampered with, so any quit counted comes from the
    // clicks below.
    QSignalSpy quit(f.program.get(), &Program::quitRequested);
    // Refused before it is started.
    f.dialogs.expectError(error);
    // The click shows the expected error and asks for no quit.
    startButton(f)->click();
    QCOMPARE(quit.size(), 0);

    // The installer as it was checked starts again, and only that start leaves a mark.
    writeFile(updateFile(f, Installer), installerScript(f));
    // Rewriting restores the checked contents; the permission is set because in the "gone" row
    // writeFile made a new file without the execute bit.
    QVERIFY(QFile::setPermissions(updateFile(f, Installer), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    startButton(f)->click();
    // Now the click asks to quit once and the mark counts one run, so the refused click never
    // started the installer.
    QCOMPARE(quit.size(), 1);
    QTRY_COMPARE(installerRuns(f), 1);
}

VZ_TEST_MAIN(UpdateTest)
#include "tst_update.moc"
