#include "core/AppConfig.h"
#include "core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileReadsDefaults();
    void readsEveryKeyCaseInsensitively();
    void missingKeysKeepDefaults();
    void writingOneKeyKeepsTheRest();
    void writingCreatesSectionAndFile();
};

void ConfigTest::missingFileReadsDefaults()
{
    QTemporaryDir dir;
    const AppConfig c = AppConfig::load(dir.filePath(QStringLiteral("config.ini")));
    QCOMPARE(c.sqlHost, QString());
    QCOMPARE(c.sqlPort, QString());
    QCOMPARE(c.chatUsername, QString());
    QCOMPARE(c.sqlUser, QStringLiteral("tarnov"));
    QCOMPARE(c.dashboardUrl, QStringLiteral("http://127.0.0.1:8079/Dashboard/"));
    QCOMPARE(c.smtpPort, QStringLiteral("465"));
}

void ConfigTest::readsEveryKeyCaseInsensitively()
{
    IniFile ini;
    ini.parse(QStringLiteral("\xFEFF; plant settings\r\n[DB]\r\nsql_host = db.plant.local\r\nSQL_PORT=3307\r\n"
                             "sql_db=tarnoval\nsql_lib=libmariadb.so\nsql_password=p=w;d\n"
                             "[update]\nhost=http://upd/\nappver=ver.ini\nappsetup=setup\n"
                             "[OS]\nplatform=win64\n[CHAT]\nusername=Porta 1\n"));
    const AppConfig c = AppConfig::read(ini);
    QCOMPARE(c.sqlHost, QStringLiteral("db.plant.local"));
    QCOMPARE(c.sqlPort, QStringLiteral("3307"));
    QCOMPARE(c.sqlDb, QStringLiteral("tarnoval"));
    QCOMPARE(c.sqlLib, QStringLiteral("libmariadb.so"));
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
    QCOMPARE(c.sqlPort, QString());
    QCOMPARE(c.chatUsername, QString());
    QCOMPARE(c.sqlUser, QStringLiteral("tarnov"));
}

void ConfigTest::writingOneKeyKeepsTheRest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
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
    QCOMPARE(written, QString::fromUtf8(original).replace(QStringLiteral("Régi név"), QStringLiteral("Mérleg")));
    QCOMPARE(AppConfig::load(path).chatUsername, QStringLiteral("Mérleg"));
    QCOMPARE(AppConfig::load(path).sqlPort, QStringLiteral("3306"));
}

void ConfigTest::writingCreatesSectionAndFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(AppConfig::writeChatUsername(path, QString()));
    IniFile ini(path);
    QVERIFY(ini.contains(QStringLiteral("CHAT"), QStringLiteral("username")));
    QCOMPARE(ini.value(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("x")), QString());

    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), QStringLiteral("a"));
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("other"), QStringLiteral("b"));
    QCOMPARE(ini.text(), QStringLiteral("[CHAT]\nusername=\nother=b\n\n[db]\nsql_host=a\n"));
}

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"
