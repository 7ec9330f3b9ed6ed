#include "AppConfig.h"

#include "IniFile.h"

AppConfig AppConfig::read(const IniFile& ini)
{
    AppConfig c;
    auto get = [&ini](const char* section, const char* key, QString& target) {
        target = ini.value(QLatin1String(section), QLatin1String(key), target);
    };
    get("db", "sql_host", c.sqlHost);
    get("db", "sql_port", c.sqlPort);
    get("db", "sql_db", c.sqlDb);
    get("db", "sql_lib", c.sqlLib);
    get("db", "sql_user", c.sqlUser);
    get("db", "sql_password", c.sqlPassword);
    get("update", "host", c.updateHost);
    get("update", "appver", c.appVer);
    get("update", "appsetup", c.appSetup);
    get("OS", "platform", c.platform);
    get("CHAT", "username", c.chatUsername);
    get("dashboard", "url", c.dashboardUrl);
    get("smtp", "host", c.smtpHost);
    get("smtp", "port", c.smtpPort);
    get("smtp", "ca_file", c.smtpCaFile);
    get("smtp_traces", "user", c.tracesUser);
    get("smtp_traces", "password", c.tracesPassword);
    get("smtp_traces", "from", c.tracesFrom);
    get("smtp_traces", "to", c.tracesTo);
    get("smtp_plant", "user", c.plantUser);
    get("smtp_plant", "password", c.plantPassword);
    get("smtp_plant", "from", c.plantFrom);
    get("smtp_plant", "ticket_to", c.plantTicketTo);
    return c;
}

AppConfig AppConfig::load(const QString& path)
{
    return read(IniFile(path));
}

bool AppConfig::writeChatUsername(const QString& path, const QString& name)
{
    IniFile ini(path);
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), name);
    return ini.save();
}
