/*
 * Checks that AppConfig loads config.ini through IniFile. A file that cannot be used is refused,
 * with its native path in the message, and each bad value is named by section and key. The tested
 * [db] values refuse the whole file. Other bad values are listed in unusedValues and keep their
 * defaults while the rest of the file still loads. The tests also cover the port check,
 * case-insensitive reading, defaults for missing keys, and writeChatUsername changing one value
 * and leaving the rest of the file as it was.
 */
#include "FileFaults.h"
#include "core/AppConfig.h"
#include "core/AppError.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class ConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unusableFilesAreNamed_data();
    void unusableFilesAreNamed();
    void badValuesAreRefusedNamingTheKey_data();
    void badValuesAreRefusedNamingTheKey();
    void portNamesTheFileAndKey_data();
    void portNamesTheFileAndKey();
    void readsEveryKeyCaseInsensitively();
    void missingKeysKeepDefaults();
    void writingOneKeyKeepsTheRest();
    void writingCreatesSectionAndFile();
};

void ConfigTest::unusableFilesAreNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the file
    QTest::newRow("missing") << "missing"
                             << "A beállítások fájlja nem található: %1";
    QTest::newRow("a folder") << "folder"
                              << "A beállítások fájlja helyén nem fájl, hanem mappa van: %1";
    QTest::newRow("larger than any settings file")
        << "large"
        << "A beállítások fájlja túl nagy (legfeljebb 4194304 bájt lehet): %1";
    QTest::newRow("no read right") << "unreadable"
                                   << "A beállítások fájlja nem olvasható, nincs rá olvasási jog: %1";
}

void ConfigTest::unusableFilesAreNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // For missing, nothing is created, so the load finds no file at path.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));
    } else if (kind != QLatin1String("missing")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This line is 19 bytes: 5 for "[db]\n", 13 for "sql_port=3306" and 1 for the newline.
        const QByteArray line = "[db]\nsql_port=3306\n";
        f.write(line);
        if (kind == QLatin1String("large"))
            f.write(QByteArray(IniFile::MaxFileBytes, ';'));
        f.close();
        if (kind == QLatin1String("unreadable")) {
            QVERIFY(giveUpRootFileOverride());
            // Owner write-only rights leave no read right. If the file can still be opened for
            // reading, the case cannot be tested and is skipped.
            QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
            if (f.open(QIODevice::ReadOnly))
                QSKIP("this user reads files without a read right");
        }
    }
    // The messenger's name is not written over a file that could not be read.
    if (kind == QLatin1String("large"))
        QVERIFY(!AppConfig::writeChatUsername(path, QStringLiteral("Mérleg")));
    try {
        AppConfig::load(path);
        QFAIL("the file was used");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), message.arg(QDir::toNativeSeparators(path)));
    }
    // Neither the refused write nor the failed load changed the file, which is still 19 +
    // MaxFileBytes bytes.
    if (kind == QLatin1String("large"))
        QCOMPARE(QFileInfo(path).size(), qint64(19) + IniFile::MaxFileBytes);
}

void ConfigTest::badValuesAreRefusedNamingTheKey_data()
{
    QTest::addColumn<QByteArray>("line");  // in [smtp_plant], or the section it names
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<bool>("fileRefused"); // or only the value, the rest of the file serving
    // longest is MaxValueLength characters, which the messages give as 512, so one more character
    // makes the 513 they report.
    const QByteArray longest(AppConfig::MaxValueLength, 'a');
    QTest::newRow("as long as a value may be") << "from=" + longest << QString() << false;
    // A tab inside a value is accepted, unlike the escape byte in the last row.
    QTest::newRow("a tab inside") << QByteArray("from=a\tb") << QString() << false;
    const QString tooLong = QStringLiteral("A(z) config.ini [%1] szakaszában a(z) %2 értéke túl hosszú: %3 "
                                           "karakter, legfeljebb 512 lehet.");
    const QString unusedLong = tooLong + QStringLiteral(" A program ezt az értéket nem használja.");
    // A value that is too long outside the tested [db] keys is only left unused, and the extra
    // sentence says so.
    QTest::newRow("one character longer")
        << "from=" + longest + "b" << unusedLong.arg("smtp_plant", "from", "513") << false;
    // A dashboard address of 1 MiB: the login and the rest of the file still work.
    QTest::newRow("1 MiB dashboard url")
        << "[dashboard]\nurl=" + QByteArray(1024 * 1024, 'u')
        << unusedLong.arg("dashboard", "url", "1048576") << false;
    // A line that begins with a section header moves the value out of [smtp_plant]. A host that is
    // too long in [db] refuses the whole file, and its message has no extra sentence.
    QTest::newRow("1 MiB host") << "[db]\nsql_host=" + QByteArray(1024 * 1024, 'h')
                                << tooLong.arg("db", "sql_host", "1048576") << true;
    QTest::newRow("513 characters of password in [db]")
        << "[db]\nsql_password=" + longest + "b" << tooLong.arg("db", "sql_password", "513") << true;
    const QString notText =
        QStringLiteral("A(z) config.ini [%1] szakaszában a(z) %2 értéke nem szöveg: bináris "
                       "bájtokat vagy vezérlőkaraktert tartalmaz.");
    const QString unused = notText + QStringLiteral(" A program ezt az értéket nem használja.");
    // A workstation name written in an older program's own code page.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("[CHAT]\nusername=M\xe9rleg") << unused.arg("CHAT", "username") << false;
    // The explicit size of 26 (5 + 7 + 8 bytes, the NUL, and 5) keeps the NUL and the "teszt"
    // after it. Without the size, the array would stop at the NUL.
    QTest::newRow("NUL in the database's name")
        << QByteArray("[db]\nsql_db=tarnoval\0teszt", 26) << notText.arg("db", "sql_db") << true;
    QTest::newRow("bytes that are not UTF-8 in the database's host")
        << QByteArray("[db]\nsql_host=szerv\xe9r") << notText.arg("db", "sql_host") << true;
    // Byte 0x1b is a control character, so this password is left unused.
    QTest::newRow("control character")
        << QByteArray("password=ti\x1btok") << unused.arg("smtp_plant", "password") << false;
}

// The text is what a file holds; read through the bytes, as the program reads the file.
void ConfigTest::badValuesAreRefusedNamingTheKey()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QFETCH(bool, fileRefused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The [update] section after the tested line shows that parsing goes on past a bad value,
    // because updateHost must still be read.
    f.write("[smtp_plant]\n" + line + "\n[update]\nhost=http://upd/\n");
    f.close();
    // The messages are written with a bare config.ini, while the load reports the full native
    // path, so the path is put in before comparing.
    const QString expected =
        QString(message).replace(QStringLiteral("config.ini"), QDir::toNativeSeparators(path));
    try {
        const AppConfig c = AppConfig::load(path);
        QVERIFY2(!fileRefused, "accepted");
        QCOMPARE(c.updateHost, QStringLiteral("http://upd/"));
        // A row that expects a message has exactly one unused value, whose text is the expected
        // message in full.
        QCOMPARE(c.unusedValues, message.isEmpty() ? QStringList() : QStringList{expected});
        // A value not used keeps its default.
        if (!message.isEmpty())
            QVERIFY(c.chatUsername.isEmpty() && c.plantPassword.isEmpty() && c.plantFrom.isEmpty() &&
                    c.dashboardUrl == AppConfig().dashboardUrl);
    } catch (const AppError& e) {
        // A throw is right only when the row expects the file to be refused. Otherwise the test
        // fails and shows the message.
        QVERIFY2(fileRefused, qPrintable(e.message()));
        QCOMPARE(e.message(), expected);
    }
}

void ConfigTest::portNamesTheFileAndKey_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("3306") << "3306" << QString();
    QTest::newRow("missing")
        << ""
        << "A(z) /x/config.ini [db] szakaszában nincs sql_port (az adatbázis-szerver portja).";
    QTest::newRow("not a number")
        << "33o6"
        << "A(z) /x/config.ini [db] szakaszában az sql_port értéke nem érvényes portszám: \"33o6\".";
    QTest::newRow("beyond the ports")
        << "70000"
        << "A(z) /x/config.ini [db] szakaszában az sql_port értéke nem érvényes portszám: \"70000\".";
}

void ConfigTest::portNamesTheFileAndKey()
{
    QFETCH(QString, port);
    QFETCH(QString, message);
    // path is set directly, with no file behind it, so only the port check runs and the message
    // names /x/config.ini.
    AppConfig c;
    c.path = QStringLiteral("/x/config.ini");
    c.sqlPort = port;
    try {
        // A valid port gives its number. Empty text, text that is not a number, or 70000 (past the
        // largest TCP port, 65535) throws AppError, which the catch compares.
        QCOMPARE(c.sqlPortNumber(), port.toInt());
        QVERIFY(message.isEmpty());
    } catch (const AppError& e) {
        QCOMPARE(e.message(), message);
    }
}

void ConfigTest::readsEveryKeyCaseInsensitively()
{
    IniFile ini;
    // The text mixes a byte-order mark, a ';' comment line, CRLF and LF line endings, spaces
    // around '=', and upper-case section and key names. Every one must read the same as plain
    // lower case.
    ini.parse(
        QStringLiteral("\xFEFF; plant settings\r\n[DB]\r\nsql_host = db.plant.local\r\nSQL_PORT=3307\r\n"
                       "sql_db=tarnoval\nsql_lib=libmariadb.so\nsql_password=p=w;d\n"
                       "[update]\nhost=http://upd/\nappver=ver.ini\nappsetup=setup\n"
                       "[OS]\nplatform=win64\n[CHAT]\nusername=Porta 1\n"));
    const AppConfig c = AppConfig::read(ini);
    QCOMPARE(c.sqlHost, QStringLiteral("db.plant.local"));
    QCOMPARE(c.sqlPort, QStringLiteral("3307"));
    QCOMPARE(c.sqlDb, QStringLiteral("tarnoval"));
    QCOMPARE(c.sqlLib, QStringLiteral("libmariadb.so"));
    // Only the first '=' splits the line, so a later '=' and ';' stay in the value.
    QCOMPARE(c.sqlPassword, QStringLiteral("p=w;d"));
    QCOMPARE(c.updateHost, QStringLiteral("http://upd/"));
    QCOMPARE(c.appVer, QStringLiteral("ver.ini"));
    QCOMPARE(c.appSetup, QStringLiteral("setup"));
    QCOMPARE(c.platform, QStringLiteral("win64"));
    QCOMPARE(c.chatUsername, QStringLiteral("Porta 1"));
}

void ConfigTest::missingKeysKeepDefaults()
{
    IniFile ini;
    ini.parse(QStringLiteral("[db]\nsql_host=h\n[CHAT]\n"));
    const AppConfig c = AppConfig::read(ini);
    QCOMPARE(c.sqlHost, QStringLiteral("h"));
    // A missing key reads as an empty string, while sqlUser falls back to its default.
    QCOMPARE(c.sqlPort, QString());
    QCOMPARE(c.chatUsername, QString());
    QCOMPARE(c.sqlUser, QStringLiteral("tarnov"));
}

void ConfigTest::writingOneKeyKeepsTheRest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The original holds comments, a blank line and sections after [CHAT], and all of them must
    // survive the write.
    const QByteArray original = "; database of the plant\n[db]\nsql_host=10.0.0.5\nsql_port=3306\n\n"
                                "[CHAT]\nusername=Régi név\n# end\n[OS]\nplatform=x64\n";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(original);
    f.close();

    QVERIFY(AppConfig::writeChatUsername(path, QStringLiteral("Mérleg")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    f.close();
    // Only the username text differs. Order, blank lines and comment lines stay byte for byte.
    QCOMPARE(written,
             QString::fromUtf8(original).replace(QStringLiteral("Régi név"), QStringLiteral("Mérleg")));
    QCOMPARE(AppConfig::load(path).chatUsername, QStringLiteral("Mérleg"));
    QCOMPARE(AppConfig::load(path).sqlPort, QStringLiteral("3306"));
}

void ConfigTest::writingCreatesSectionAndFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // No file exists yet. Writing an empty name creates both the file and its [CHAT] section.
    QVERIFY(AppConfig::writeChatUsername(path, QString()));
    IniFile ini(path);
    // The key counts as present even though it is empty, so value returns the empty text, not the
    // default x.
    QVERIFY(ini.contains(QStringLiteral("CHAT"), QStringLiteral("username")));
    QCOMPARE(ini.value(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("x")), QString());

    // A new section goes at the end after a blank line, and a new key in an existing section
    // follows that section's last key, as the expected text shows.
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), QStringLiteral("a"));
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("other"), QStringLiteral("b"));
    QCOMPARE(ini.text(), QStringLiteral("[CHAT]\nusername=\nother=b\n\n[db]\nsql_host=a\n"));
}

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"
