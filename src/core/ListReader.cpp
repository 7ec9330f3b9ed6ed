#include "ListReader.h"

#include "AppError.h"

#include <QSqlError>
#include <QSqlField>

void readListRows(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                  QVector<QVector<QVariant>>* rows, QSqlRecord* record)
{
    SqlQuery q(db);
    q.exec(sql, params);
    QSqlQuery& raw = q.query();
    const QSqlRecord columns = raw.record();
    if (record)
        *record = columns;
    const int n = columns.count();
    while (raw.next()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = raw.value(c);
        rows->append(std::move(row));
    }
    if (raw.lastError().isValid())
        throw DbError(raw.lastError().databaseText().isEmpty() ? raw.lastError().text()
                                                               : raw.lastError().databaseText());
}

void listKeyColumns(const ListQuery& query, const QSqlRecord& record, QVector<int>* columns,
                    QVector<bool>* nullable)
{
    columns->clear();
    nullable->clear();
    for (const ListOrderColumn& c : query.order()) {
        const int i = record.indexOf(c.column);
        if (i < 0)
            throw AppError(QStringLiteral("A lista rendezési oszlopa („%1”) nincs az eredményben.").arg(c.column));
        columns->append(i);
        nullable->append(record.field(i).requiredStatus() != QSqlField::Required);
    }
}

ListReader::ListReader(const QSqlDatabase& db, const ListQuery& query, int chunk)
    : m_db(db), m_query(query), m_chunk(qMax(1, chunk))
{
}

void ListReader::fetch()
{
    QVector<QVector<QVariant>> rows;
    if (!m_query.isPaged()) {
        readListRows(m_db, m_query.sql(), m_query.params(), &rows, &m_record);
        m_atEnd = true;
    } else {
        SqlParams params;
        QString sql;
        if (!m_started) {
            sql = m_query.pageSql(ListQuery::From::Start, false, m_chunk, {}, {}, &params);
        } else {
            QVector<QVariant> key;
            for (int c : m_keyColumns)
                key.append(m_rows.last().value(c));
            sql = m_query.pageSql(ListQuery::From::After, false, m_chunk, key, m_nullable, &params);
        }
        readListRows(m_db, sql, params, &rows, m_started ? nullptr : &m_record);
        if (!m_started)
            listKeyColumns(m_query, m_record, &m_keyColumns, &m_nullable);
        m_atEnd = rows.size() < m_chunk;
    }
    m_started = true;
    m_rows = std::move(rows);
    m_index = -1;
}

bool ListReader::next()
{
    if (!m_started)
        fetch();
    if (m_index + 1 >= m_rows.size()) {
        if (m_atEnd)
            return false;
        fetch();
        if (m_rows.isEmpty())
            return false;
    }
    ++m_index;
    ++m_read;
    return true;
}

QSqlRecord ListReader::record()
{
    if (!m_started)
        fetch();
    return m_record;
}
