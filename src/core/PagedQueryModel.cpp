#include "PagedQueryModel.h"

#include "AppError.h"

#include <QRegularExpression>
#include <QSqlError>

PagedQueryModel::PagedQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

int PagedQueryModel::loadPage(int offset, int limit, QVector<QVector<QVariant>>* out,
                              QSqlRecord* record) const
{
    QString sql = m_sql;
    if (m_pageable && limit > 0) {
        while (!sql.isEmpty() && (sql.endsWith(QLatin1Char(' ')) || sql.endsWith(QLatin1Char(';'))))
            sql.chop(1);
        if (!m_tieBreaker.isEmpty()) {
            static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            sql +=
                (sql.contains(orderBy) ? QStringLiteral(", ") : QStringLiteral(" ORDER BY ")) + m_tieBreaker;
        }
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    }
    SqlQuery q(m_db);
    q.query().setForwardOnly(true);
    q.exec(sql, m_params);
    QSqlQuery& raw = q.query();
    if (record)
        *record = raw.record();
    const int columns = raw.record().count();
    int n = 0;
    while (raw.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = raw.value(c);
        out->append(std::move(row));
        ++n;
    }
    if (raw.lastError().isValid())
        throw DbError(raw.lastError().databaseText().isEmpty() ? raw.lastError().text()
                                                               : raw.lastError().databaseText());
    return n;
}

void PagedQueryModel::setQuery(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                               const QString& tieBreaker)
{
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    load(db, sql, params, tieBreaker, !sql.contains(limit));
}

void PagedQueryModel::load(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                           const QString& tieBreaker, bool pageable)
{
    beginResetModel();
    m_db = db;
    m_sql = sql;
    m_params = params;
    m_tieBreaker = tieBreaker;
    m_query = ListQuery();
    m_rows.clear();
    m_record = QSqlRecord();
    m_active = false;
    m_atEnd = true;
    m_pageable = pageable;
    try {
        const int got = loadPage(0, m_pageable ? FirstPage : 0, &m_rows, &m_record);
        m_active = true;
        m_atEnd = !m_pageable || got < FirstPage;
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void PagedQueryModel::setQuery(const QSqlDatabase& db, const ListQuery& query)
{
    load(db, query.sql(), query.params(), {}, query.isPaged());
    m_query = query;
}

void PagedQueryModel::refresh()
{
    if (!m_query.isEmpty()) {
        const ListQuery query = m_query;
        setQuery(m_db, query);
        return;
    }
    setQuery(m_db, m_sql, m_params, m_tieBreaker);
}

void PagedQueryModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_record = QSqlRecord();
    m_active = false;
    m_atEnd = true;
    endResetModel();
}

QString PagedQueryModel::field(int row, const QString& name) const
{
    const int c = m_record.indexOf(name);
    if (c < 0)
        throw DbError(QStringLiteral("A lekérdezés eredményében nincs \"%1\" mező.").arg(name));
    if (row < 0 || row >= m_rows.size())
        return QString(QLatin1String(""));
    return sqlValueText(m_rows[row][c]);
}

void PagedQueryModel::forEachRow(const std::function<void(const QVector<QVariant>&)>& visit) const
{
    if (!m_active)
        return;
    if (!m_pageable) {
        QVector<QVector<QVariant>> all;
        loadPage(0, 0, &all, nullptr);
        for (const auto& row : all)
            visit(row);
        return;
    }
    constexpr int chunk = 20000;
    for (int offset = 0;; offset += chunk) {
        QVector<QVector<QVariant>> page;
        const int got = loadPage(offset, chunk, &page, nullptr);
        for (const auto& row : page)
            visit(row);
        if (got < chunk)
            break;
    }
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PagedQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_record.count();
}

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return sqlValueText(m_rows[index.row()][index.column()]);
    return {};
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_record.count() ? m_record.fieldName(section) : QVariant();
    return {};
}

bool PagedQueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_active && !m_atEnd;
}

void PagedQueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<QVector<QVariant>> page;
    int got = 0;
    try {
        got = loadPage(int(m_rows.size()), NextPage, &page, nullptr);
    } catch (const AppError& e) {
        m_atEnd = true;
        Q_EMIT fetchFailed(e.message());
        return;
    }
    m_atEnd = got < NextPage;
    if (got == 0)
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()) + got - 1);
    m_rows += page;
    endInsertRows();
}
