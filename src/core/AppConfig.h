#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// Every config.ini key the program reads, with its default. Read once at start-up;
// the messenger's name is the one key the program writes back.
struct AppConfig {
    // No real value comes near this (addresses, host names, paths, accounts): a longer one is
    // damage, never laid out or sent on.
    static constexpr int MaxValueLength = 512;

    QString path; // the file read; "config.ini" in messages when the text came from elsewhere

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

    // Values outside [db] that are not text (bytes that are not UTF-8, as an older program's
    // own code page writes them, or control characters) or longer than MaxValueLength: each
    // keeps its default and is named here, one message a value, so the rest of the file serves.
    QStringList unusedValues;

    // Both throw AppError naming the file and the key for a [db] value that is too long or not
    // text (a NUL would cut it short and connect elsewhere). load()
    // also names a file that is missing, a folder, unreadable or too large.
    static AppConfig read(const IniFile& ini);
    static AppConfig load(const QString& path);

    // [db] sql_port as a number; throws AppError naming the file and the key.
    int sqlPortNumber() const;

    // Writes [CHAT] username into the file at path, keeping every other line; false, with the
    // file left alone, when it cannot be read or written.
    static bool writeChatUsername(const QString& path, const QString& name);
};
