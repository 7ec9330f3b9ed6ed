/*
 * Drives the program's start-up through a ProgramFixture and checks what it leaves behind: the
 * main window stays disabled with its ribbon hidden until a login, the login window is there, and
 * each broken part of the setup is reported in a fixed order. The data-driven failures test breaks
 * one thing at a time before calling start. That thing is in config.ini, the database or the
 * picture server. The test then compares the reported errors and the pictureLoaded and connected
 * results. Two smaller tests check the range of dashboard picture numbers and a config without a
 * chat section.
 */
#include "ProgramFixture.h"
#include "TestApp.h"
#include "shell/StartUp.h"
#include "ui/Ribbon.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

// Start-up never leaves the main window usable before a login and never stops on a dead
// server; each failure is reported.
class StartUpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completeStart();
    void failures_data();
    void failures();
    void pictureNumbersStayWithinOneToNine();
    void missingChatSectionStartsNormally();
};

// A healthy start with one level-0 user: the picture and the database are both reached, yet before
// the login the user panel shows only a placeholder and the main window takes no input.
void StartUpTest::completeStart()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    Program& p = f.start();
    QVERIFY(p.startUp().pictureLoaded());
    QVERIFY(p.startUp().connected());
    QVERIFY(!f.main().isEnabled());
    QVERIFY(!f.main().ribbon()->isVisibleTo(&f.main()));
    QCOMPARE(f.main().statusText(MainWindow::UserPanel), QStringLiteral("..."));
    QCOMPARE(f.main().statusText(MainWindow::VersionPanel), QStringLiteral("9.60"));
    QCOMPARE(f.main().updatePanel()->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
             QStringLiteral("9.60"));
    // The calendar opens on the day the test runs, so this compares against the clock rather than
    // a fixed date.
    QCOMPARE(f.main().calendar()->selectedDate(), QDate::currentDate());
    QVERIFY(!f.main().dashboard()->picture().isNull());
    QVERIFY(f.login());
    // The login's user list is filled from the database, so the one added user gives a count of 1;
    // the failures test expects 0 when no connection was made.
    QCOMPARE(f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"))->count(), 1);
    // The notes file of an update is looked for in the Update folder beside the program, even when
    // nothing was fetched.
    QCOMPARE(p.startUp().whatsNewFilePath, f.path(QStringLiteral("Update/whatsnew.txt")));
}

// Each row names one fault, the errors the start must show first and in this order, and the
// expected pictureLoaded and connected results. Rows whose first error mentions config.ini are
// also checked for the file's full path in that message.
void StartUpTest::failures_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QStringList>("errors"); // what the start reports first, in order
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("connected");
    const QString noPicture = QStringLiteral("A háttérkép nem tölthető be");
    const QString noServer = QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz");
    // A config.ini that cannot be used is named with its key; its defaults stand in, so the
    // default dashboard folder (not served here) is asked for the picture.
    const QString db = QStringLiteral("config.ini [db] szakaszában ");
    QTest::newRow("no config.ini") << "missing"
                                   << QStringList{"A beállítások fájlja nem található: ", noPicture} << false
                                   << false;
    QTest::newRow("config.ini is a folder")
        << "folder" << QStringList{"A beállítások fájlja helyén nem fájl, hanem mappa van: ", noPicture}
        << false << false;
    QTest::newRow("no [db] section") << "nodb"
                                     << QStringList{db + "nincs sql_port (az adatbázis-szerver portja)."}
                                     << true << false;
    QTest::newRow("port not a number")
        << "port" << QStringList{db + "az sql_port értéke nem érvényes portszám: \"33o6\"."} << true << false;
    // The host is 1024 * 1024 = 1048576 letters long, and the message gives that length instead of
    // the value.
    QTest::newRow("1 MiB sql_host") << "longhost"
                                    << QStringList{db + "a(z) sql_host értéke túl hosszú: 1048576 karakter, "
                                                        "legfeljebb 512 lehet.",
                                                   noPicture}
                                    << false << false;
    // Too long outside [db]: named and left unused, the database still serves.
    QTest::newRow("1 MiB dashboard url")
        << "longurl"
        << QStringList{"config.ini [dashboard] szakaszában a(z) url értéke túl hosszú: 1048593 karakter, "
                       "legfeljebb 512 lehet. A program ezt az értéket nem használja.",
                       noPicture}
        << false << true;
    QTest::newRow("binary bytes in sql_host")
        << "binary" << QStringList{db + "a(z) sql_host értéke nem szöveg", noPicture} << false << false;
    // An older program wrote the workstation's name in its own code page: the name is not
    // used, the database still is.
    QTest::newRow("workstation name not UTF-8")
        << "chatname"
        << QStringList{"config.ini [CHAT] szakaszában a(z) username értéke nem szöveg: bináris bájtokat vagy "
                       "vezérlőkaraktert tartalmaz. A program ezt az értéket nem használja."}
        << true << true;
    QTest::newRow("NUL in sql_db") << "nul" << QStringList{db + "a(z) sql_db értéke nem szöveg", noPicture}
                                   << false << false;
    // The server and password rows leave the config readable, so only the connection fails and the
    // picture is still loaded.
    QTest::newRow("database down") << "server" << QStringList{noServer} << true << false;
    QTest::newRow("wrong password")
        << "password" << QStringList{"a felhasználónév vagy a jelszó nem megfelelő, vagy a felhasználó erről a "
                                     "gépről nem léphet be – hibakód: 1045"}
        << true << false;
    // Picture faults alone leave the database connected; a 404 page served under every picture
    // name counts the same as no server.
    QTest::newRow("picture server down") << "pictures" << QStringList{noPicture} << false << true;
    QTest::newRow("not a picture") << "notpicture" << QStringList{noPicture} << false << true;
}

void StartUpTest::failures()
{
    QFETCH(QString, broken);
    QFETCH(QStringList, errors);
    QFETCH(bool, picture);
    QFETCH(bool, connected);

    ProgramFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0"));
    // Most faults are in the [db] section; the other rows name their section inline.
    const QString section = QStringLiteral("db");
    const QString configFile = f.path(QStringLiteral("config.ini"));
    // Bytes no IniFile would write: put in place of a marker after the file is written.
    QByteArray raw;
    if (broken == QLatin1String("folder")) {
        // A folder with the file's name makes config.ini present but not a file; nothing is saved
        // over it later because writeConfig is false for this row.
        QVERIFY(QDir(f.dir()).mkdir(QStringLiteral("config.ini")));
    } else if (broken == QLatin1String("nodb")) {
        // Replaces the whole config with only the dashboard url, so the [db] section is gone but
        // the picture can still be found.
        f.config.parse(QStringLiteral("[dashboard]\nurl=%1\n")
                           .arg(f.config.value(QStringLiteral("dashboard"), QStringLiteral("url"))));
    } else if (broken == QLatin1String("port")) {
        f.config.setValue(section, QStringLiteral("sql_port"), QStringLiteral("33o6"));
    } else if (broken == QLatin1String("longhost")) {
        f.config.setValue(section, QStringLiteral("sql_host"), QString(1024 * 1024, QLatin1Char('h')));
    } else if (broken == QLatin1String("longurl")) {
        // The value is the 17 characters of the address plus 1048576 letters, the 1048593 that the
        // expected message reports.
        f.config.setValue(QStringLiteral("dashboard"), QStringLiteral("url"),
                          QStringLiteral("http://127.0.0.1/") + QString(1024 * 1024, QLatin1Char('u')));
    } else if (broken == QLatin1String("binary")) {
        // The @@ marker is swapped for the raw bytes once the file is saved, since the config
        // writer is not given them directly.
        f.config.setValue(section, QStringLiteral("sql_host"), QStringLiteral("127.0.0.1@@"));
        raw = QByteArray("\xff\xfe\x80", 3);
    } else if (broken == QLatin1String("chatname")) {
        f.config.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("M@@rleg"));
        raw = QByteArray("\xe9", 1);
    } else if (broken == QLatin1String("nul")) {
        // Cut at the NUL, the name would be another database's.
        f.config.setValue(section, QStringLiteral("sql_db"),
                          f.config.value(section, QStringLiteral("sql_db")) + QStringLiteral("@@x"));
        raw = QByteArray(1, '\0');
    } else if (broken == QLatin1String("server")) {
        // A port other than the fixture's database: the connection fails while every config value
        // stays valid.
        f.config.setValue(section, QStringLiteral("sql_port"), QStringLiteral("1"));
    } else if (broken == QLatin1String("password")) {
        f.config.setValue(section, QStringLiteral("sql_password"), QStringLiteral("nem-ez"));
    } else if (broken == QLatin1String("pictures")) {
        f.config.setValue(QStringLiteral("dashboard"), QStringLiteral("url"),
                          QStringLiteral("http://127.0.0.1:1/Dashboard/"));
    } else if (broken == QLatin1String("notpicture")) {
        // Every name the picture loader can ask for, 1.png to 9.png, answers with an HTML page and
        // status 404.
        for (int n = 1; n <= 9; ++n)
            f.http.setFile(QStringLiteral("/Dashboard/%1.png").arg(n), "<html>404</html>", 404);
    }
    // These two rows must not save a config.ini: the first has none, and the second would collide
    // with the folder made above.
    const bool writeConfig = broken != QLatin1String("missing") && broken != QLatin1String("folder");
    if (writeConfig) {
        QVERIFY(f.config.saveAs(configFile));
        // The patch works on the saved bytes: read back, check the marker is there so the
        // replacement cannot silently do nothing, swap it, then truncate and rewrite the file.
        if (!raw.isEmpty()) {
            QFile file(configFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            file.close();
            QVERIFY(bytes.contains("@@"));
            bytes.replace("@@", raw);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A short write would leave a broken file, so the written count must equal the buffer
            // size.
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
        }
    }
    // Expectations are set before start because the errors are shown during it.
    for (const QString& error : errors)
        f.dialogs.expectError(error);
    if (!connected)
        f.expectNoDatabaseAtStart();
    Program& p = f.start(false);
    QVERIFY(f.dialogs.expectedErrorsCame());
    // A config.ini error must name the exact file in the platform's separator style, the form
    // QDir::toNativeSeparators gives the path.
    if (errors.first().contains(QLatin1String("config.ini")))
        QVERIFY2(f.dialogs.errors.first().contains(QDir::toNativeSeparators(configFile)),
                 qPrintable(f.dialogs.errors.first()));
    // No message lays out a value of any length: a refused value is named, never shown.
    for (const QString& error : std::as_const(f.dialogs.errors))
        QVERIFY2(error.size() < 1000, qPrintable(error.left(200)));

    QCOMPARE(p.startUp().pictureLoaded(), picture);
    QCOMPARE(p.startUp().connected(), connected);
    // Whatever failed, nothing is usable before a login and the login window is there.
    QVERIFY(!f.main().isEnabled());
    QVERIFY(f.login());
    auto* users = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    // With no connection the user list stays empty: 0 entries instead of the 1 added user.
    QCOMPARE(users->count(), connected ? 1 : 0);
    if (!connected) {
        // No database was reached: the login says so, not that the password was wrong.
        f.dialogs.expectExactError(
            QStringLiteral("Az adatbázis nem érhető el, ezért a belépés nem lehetséges."));
        // An empty login attempt is enough to reach the check: it must give exactly the
        // no-database error and no other message, and the main window stays disabled.
        f.logIn(QString(), QString());
        QVERIFY(f.dialogs.expectedErrorsCame());
        QCOMPARE(f.dialogs.messages, QStringList());
        QVERIFY(!f.main().isEnabled());
    }
}

// Draws 300 pictures and requires every number from 1 to 9 to have come up and nothing else, since
// the set comparison fails on a missing or an extra number.
void StartUpTest::pictureNumbersStayWithinOneToNine()
{
    ProgramFixture f;
    f.start();
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        f.main().loadRandomPicture();
        seen.insert(f.main().lastPictureNumber());
    }
    QCOMPARE(seen, QSet<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Every request the test server saw must be one of the nine picture paths, which rules out 0,
    // 10 or any other name.
    static const QRegularExpression picturePath(QStringLiteral("^/Dashboard/[1-9]\\.png$"));
    for (const QString& request : f.http.requests())
        QVERIFY2(picturePath.match(request).hasMatch(), qPrintable(request));
}

// Starts with the fixture's default config and checks that an absent chat section gives an empty
// chat username and does not stop the connection.
void StartUpTest::missingChatSectionStartsNormally()
{
    ProgramFixture f;
    Program& p = f.start();
    QCOMPARE(p.context().config.chatUsername, QString());
    QVERIFY(p.startUp().connected());
}

VZ_TEST_MAIN(StartUpTest)
#include "tst_startup.moc"
