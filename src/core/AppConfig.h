#pragma once

#include <QString>

class IniFile;

// Every config.ini key the program reads, with its default. Read once at start-up;
// the messenger's name is the one key the program writes back.
struct AppConfig {
    // [db]
    QString sqlHost;
    QString sqlPort;
    QString sqlDb;
    QString sqlLib; // read for compatibility; the client library is linked at build time
    QString sqlUser = QStringLiteral("tarnov");
    QString sqlPassword;
    // [update]
    QString updateHost;
    QString appVer;
    QString appSetup;
    // [OS]
    QString platform;
    // [CHAT]
    QString chatUsername;
    // [dashboard]
    QString dashboardUrl = QStringLiteral("http://127.0.0.1:8079/Dashboard/");
    // [smtp]
    QString smtpHost;
    QString smtpPort = QStringLiteral("465");
    QString smtpCaFile;
    // [smtp_traces]
    QString tracesUser;
    QString tracesPassword;
    QString tracesFrom;
    QString tracesTo;
    // [smtp_plant]
    QString plantUser;
    QString plantPassword;
    QString plantFrom;
    QString plantTicketTo; // the fault tickets' recipient

    static AppConfig read(const IniFile& ini);
    static AppConfig load(const QString& path);

    // Writes [CHAT] username into the file at path, keeping every other line.
    static bool writeChatUsername(const QString& path, const QString& name);
};
