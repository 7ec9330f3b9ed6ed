#pragma once

#include "core/Database.h"

#include <QString>

class IniFile;

// A fresh database of its own on the private test server (started by scripts/test and
// named by the VZ_TEST_DB_* variables), holding the program's schema; dropped at the
// end. An unreachable server fails the test run rather than skipping it.
class TestDb {
public:
    TestDb();
    // The same on another server (one a test starts for itself).
    explicit TestDb(const DbSettings& server);
    ~TestDb();

    // Settings for the program's own connection to this database.
    DbSettings settings() const;
    QString name() const { return m_name; }
    // The test's own connection, for setting up rows and reading them back.
    QSqlDatabase handle() const;

    // Runs statements separated by ";" at line ends (a fixture or schema file).
    void execScript(const QString& text);
    void execFile(const QString& path);
    void exec(const QString& sql, const SqlParams& params = {});
    QString scalar(const QString& sql, const SqlParams& params = {});
    int count(const QString& table);

    static DbSettings serverSettings();

private:
    DbSettings m_server;
    QString m_name;
    QString m_connection;
};

// The [db] section of a config.ini that names the database of s, as the administrator writes it.
void setDbSection(IniFile& ini, const DbSettings& s);
