#include "ProgramFixture.h"
#include "TestApp.h"
#include "shell/StartUp.h"
#include "ui/Ribbon.h"

#include <QCalendarWidget>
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
    QCOMPARE(f.main().updatePanel()->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("9.60"));
    QCOMPARE(f.main().calendar()->selectedDate(), QDate::currentDate());
    QVERIFY(!f.main().dashboard()->picture().isNull());
    QVERIFY(f.login());
    QCOMPARE(f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"))->count(), 1);
    QCOMPARE(p.startUp().whatsNewFilePath, f.path(QStringLiteral("Update/whatsnew.txt")));
}

void StartUpTest::failures_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QStringList>("errors"); // what the start reports first, in order
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("connected");
    const QString noPicture = QStringLiteral("A háttérkép nem tölthető be");
    const QString noServer = QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz");
    QTest::newRow("no config.ini") << "config" << QStringList{noPicture, "\"\" nem érvényes egész szám"} << false
                                   << false;
    QTest::newRow("port not a number") << "port" << QStringList{"\"33o6\" nem érvényes egész szám"} << true << false;
    QTest::newRow("database down") << "server" << QStringList{noServer} << true << false;
    QTest::newRow("wrong password") << "password" << QStringList{"Access denied"} << true << false;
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
    const QString section = QStringLiteral("db");
    bool writeConfig = true;
    if (broken == QLatin1String("config")) {
        writeConfig = false; // the default dashboard folder is not served either
    } else if (broken == QLatin1String("port")) {
        f.config.setValue(section, QStringLiteral("sql_port"), QStringLiteral("33o6"));
    } else if (broken == QLatin1String("server")) {
        f.config.setValue(section, QStringLiteral("sql_port"), QStringLiteral("1"));
    } else if (broken == QLatin1String("password")) {
        f.config.setValue(section, QStringLiteral("sql_password"), QStringLiteral("nem-ez"));
    } else if (broken == QLatin1String("pictures")) {
        f.config.setValue(QStringLiteral("dashboard"), QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/Dashboard/"));
    } else if (broken == QLatin1String("notpicture")) {
        for (int n = 1; n <= 9; ++n)
            f.http.setFile(QStringLiteral("/Dashboard/%1.png").arg(n), "<html>404</html>", 404);
    }
    for (const QString& error : errors)
        f.dialogs.expectError(error);
    if (!connected)
        f.expectNoDatabaseAtStart();
    Program& p = f.start(writeConfig);
    QVERIFY(f.dialogs.expectedErrorsCame());

    QCOMPARE(p.startUp().pictureLoaded(), picture);
    QCOMPARE(p.startUp().connected(), connected);
    // Whatever failed, nothing is usable before a login and the login window is there.
    QVERIFY(!f.main().isEnabled());
    QVERIFY(f.login());
    auto* users = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    QCOMPARE(users->count(), connected ? 1 : 0);
    if (!connected) {
        f.logIn(QString(), QString());
        QVERIFY(!f.main().isEnabled());
    }
}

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
    static const QRegularExpression picturePath(QStringLiteral("^/Dashboard/[1-9]\\.png$"));
    for (const QString& request : f.http.requests())
        QVERIFY2(picturePath.match(request).hasMatch(), qPrintable(request));
}

void StartUpTest::missingChatSectionStartsNormally()
{
    ProgramFixture f;
    Program& p = f.start();
    QCOMPARE(p.context().config.chatUsername, QString());
    QVERIFY(p.startUp().connected());
}

VZ_TEST_MAIN(StartUpTest)
#include "tst_startup.moc"
