#include "Database.h"

#include "AppConfig.h"
#include "AppError.h"
#include "Text.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Ismeretlen adatbázis-hiba.");
    return text;
}
} // namespace

DbSettings DbSettings::fromConfig(const AppConfig& config)
{
    DbSettings s;
    s.host = config.sqlHost;
    s.port = Text::toInt(config.sqlPort);
    s.database = config.sqlDb;
    s.user = config.sqlUser;
    s.password = config.sqlPassword;
    return s;
}

Database::Database(const QString& connectionName) : m_name(connectionName) {}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Database::open(const DbSettings& s)
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    if (!db.isValid())
        throw DbError(QStringLiteral("A MySQL/MariaDB adatbázis-meghajtó nem tölthető be."));
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=120"));
    if (!db.open())
        throw DbError(errorText(db.lastError()));
    QSqlQuery mode(db);
    if (!mode.exec(QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'ONLY_FULL_GROUP_BY', '')")))
        throw DbError(errorText(mode.lastError()));
}

void Database::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::handle() const
{
    if (QSqlDatabase::contains(m_name))
        return QSqlDatabase::database(m_name, false);
    return QSqlDatabase();
}

void inTransaction(const QSqlDatabase& db, const std::function<void()>& work)
{
    QSqlDatabase conn = db;
    if (!conn.isValid() || !conn.isOpen())
        throw DbError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    if (!conn.transaction())
        throw DbError(errorText(conn.lastError()));
    try {
        work();
    } catch (...) {
        conn.rollback();
        throw;
    }
    if (!conn.commit()) {
        const QString text = errorText(conn.lastError());
        conn.rollback();
        throw DbError(text);
    }
}

QString sqlText(const QString& value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QString sqlValueText(const QVariant& value)
{
    if (value.isNull())
        return QString(QLatin1String(""));
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Text::number(value.toDouble());
    case QMetaType::QDate:
        return Text::dateToSql(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

SqlQuery::SqlQuery(const QSqlDatabase& db) : m_db(db), m_query(db) {}

SqlQuery& SqlQuery::exec(const QString& sql, const SqlParams& params)
{
    m_onRow = false;
    if (!m_db.isValid() || !m_db.isOpen())
        throw DbError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    m_query = QSqlQuery(m_db);
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_query.prepare(sql))
        throw DbError(errorText(m_query.lastError()));
    for (const auto& p : params)
        m_query.bindValue(QLatin1Char(':') + p.first, sqlText(p.second));
    if (!m_query.exec())
        throw DbError(errorText(m_query.lastError()));
    return *this;
}

bool SqlQuery::next()
{
    m_onRow = m_query.isSelect() && m_query.next();
    return m_onRow;
}

QString SqlQuery::value(const QString& field) const
{
    const QSqlRecord rec = m_query.record();
    const int i = rec.indexOf(field);
    if (i < 0)
        throw DbError(QStringLiteral("A lekérdezés eredményében nincs \"%1\" mező.").arg(field));
    if (!m_onRow)
        return QString(QLatin1String(""));
    return sqlValueText(m_query.value(i));
}

QString SqlQuery::scalar(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                         const QString& field)
{
    SqlQuery q(db);
    q.exec(sql, params);
    q.next();
    return q.value(field);
}

int SqlQuery::execute(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    SqlQuery q(db);
    q.exec(sql, params);
    return q.numRowsAffected();
}
