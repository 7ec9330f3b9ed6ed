/*
 * Creates a throwaway MySQL database for each TestDb object and runs SQL against it. The server
 * comes from the VZ_TEST_DB_* variables or a given DbSettings. The constructor opens a named Qt
 * SQL connection, creates a uniquely named database, reconnects into it and loads the schema file.
 * The destructor drops the database and removes the connection. Setup failures go through fatal(),
 * which aborts the whole process instead of failing one test, and the query helpers all use
 * handle().
 */
#include "TestDb.h"

#include "core/AppError.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Usable outside a test function, such as in a constructor, since it prints to stderr and aborts
// instead of using a QTest macro.
[[noreturn]] void fatal(const QString& text)
{
    std::fprintf(stderr, "TestDb: %s\n", qPrintable(text));
    std::abort();
}
} // namespace

DbSettings TestDb::serverSettings()
{
    DbSettings s;
    s.host = env("VZ_TEST_DB_HOST");
    // toInt() gives 0 for an unset or non-numeric value, which the check below rejects.
    s.port = env("VZ_TEST_DB_PORT").toInt();
    s.user = env("VZ_TEST_DB_USER");
    s.password = env("VZ_TEST_DB_PASSWORD");
    if (s.host.isEmpty() || s.port == 0)
        fatal(QStringLiteral("no test database server: run the tests with scripts/test"));
    return s;
}

TestDb::TestDb() : TestDb(serverSettings()) {}

TestDb::TestDb(const DbSettings& server) : m_server(server)
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    // For example vt_tst_datagrid_4711_52813: executable base name, process id and a random number
    // below 100000, so parallel runs and several instances rarely clash.
    m_name = QStringLiteral("vt_%1_%2_%3")
                 .arg(exe)
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->bounded(100000));
    m_connection = QStringLiteral("testdb_") + m_name;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connection);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setPassword(server.password);
    if (!db.open())
        fatal(QStringLiteral("cannot reach the test database server: ") + db.lastError().text());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(m_name)))
        fatal(q.lastError().text());
    q.exec(QStringLiteral("USE `%1`").arg(m_name));
    // Reopening with the database name set makes every later query through this connection default
    // to the new database.
    db.close();
    db.setDatabaseName(m_name);
    if (!db.open())
        fatal(db.lastError().text());
    execFile(QStringLiteral(VZ_SOURCE_DIR "/db/schema.sql"));
}

TestDb::~TestDb()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

DbSettings TestDb::settings() const
{
    DbSettings s = m_server;
    s.database = m_name;
    return s;
}

QSqlDatabase TestDb::handle() const
{
    return QSqlDatabase::database(m_connection, false);
}

void TestDb::execScript(const QString& text)
{
    QString statement;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // Blank and "--" lines are skipped only between statements. A statement runs when a line's
        // trimmed text ends in ";", so "CREATE TABLE t (\n a INT);" goes as one query. Trailing
        // text without ";" never runs.
        if (statement.isEmpty() && (t.isEmpty() || t.startsWith(QLatin1String("--"))))
            continue;
        statement += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            QSqlQuery q(handle());
            if (!q.exec(statement))
                fatal(QStringLiteral("%1\n%2").arg(q.lastError().text(), statement));
            statement.clear();
        }
    }
}

void TestDb::execFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fatal(QStringLiteral("cannot read ") + path);
    execScript(QString::fromUtf8(f.readAll()));
}

void TestDb::exec(const QString& sql, const SqlParams& params)
{
    SqlQuery q(handle());
    q.exec(sql, params);
}

QString TestDb::scalar(const QString& sql, const SqlParams& params)
{
    SqlQuery q(handle());
    q.exec(sql, params);
    // No row yields an empty string.
    if (!q.next())
        return {};
    return sqlValueText(q.query().value(0));
}

int TestDb::count(const QString& table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt();
}

void setDbSection(IniFile& ini, const DbSettings& s)
{
    // All five keys go into the [db] section, the port as decimal text.
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), s.host);
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_port"), QString::number(s.port));
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_db"), s.database);
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_user"), s.user);
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_password"), s.password);
}
