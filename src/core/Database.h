#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

struct AppConfig;

// Named parameters of one statement: (name without the colon, value as text).
using SqlParams = QList<QPair<QString, QString>>;

struct DbSettings {
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;

    // Throws AppError when the port is not a whole number.
    static DbSettings fromConfig(const AppConfig& config);
};

// The program's one connection to the plant's database.
class Database {
public:
    explicit Database(const QString& connectionName = QStringLiteral("ZCon"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Connects; throws DbError with the server's text. The session drops
    // ONLY_FULL_GROUP_BY so that the statistics' grouped selects run.
    void open(const DbSettings& settings);
    void close();
    bool isOpen() const;
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

private:
    QString m_name;
};

// The query idiom: one statement with named parameters bound as text, executed at once,
// fields read by name as text. Every failure throws DbError with the server's text.
class SqlQuery {
public:
    explicit SqlQuery(const QSqlDatabase& db);
    explicit SqlQuery(const Database& db) : SqlQuery(db.handle()) {}

    SqlQuery& exec(const QString& sql, const SqlParams& params = {});
    bool next();
    // The current row's field as text; the empty text when there is no current row or the
    // value is NULL. Throws DbError when the result has no such field.
    QString value(const QString& field) const;
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    QSqlQuery& query() { return m_query; }

    // Runs a statement and returns one field of its first row ("" when there is none).
    static QString scalar(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                          const QString& field);
    // Runs a statement that returns no rows.
    static int execute(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {});

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_onRow = false;
};

// Runs work as one transaction on the connection: every statement in it is kept, or none
// when it throws (the error is passed on). Throws DbError when the server refuses.
void inTransaction(const QSqlDatabase& db, const std::function<void()>& work);

// Every value bound by the program goes through here: a null text binds as '' (never NULL).
QString sqlText(const QString& value);
// How a database value reads as text in the windows ("" for NULL, "." for decimals).
QString sqlValueText(const QVariant& value);
