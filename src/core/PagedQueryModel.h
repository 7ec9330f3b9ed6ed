#pragma once

#include "Database.h"
#include "ListQuery.h"

#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QVector>
#include <functional>

// The model behind every data grid. It runs the window's statement page by page
// (the statement with LIMIT/OFFSET appended), so a list of millions of rows shows its
// first rows at once and fetches more as the grid scrolls. Columns and order are the
// statement's own. Statements that carry their own LIMIT are read whole.
class PagedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PagedQueryModel(QObject* parent = nullptr);

    // Runs the statement and loads its first page; throws DbError. Pages of a sort with
    // ties would repeat some rows and skip others, so a statement whose ORDER BY is not
    // unique names a tie-breaker ("ID DESC") that is appended to it while paging; it
    // changes nothing of the statement's own order.
    void setQuery(const QSqlDatabase& db, const QString& sql, const SqlParams& params = {},
                  const QString& tieBreaker = {});
    // Runs a list statement and loads its first page; throws DbError. New windows use this.
    void setQuery(const QSqlDatabase& db, const ListQuery& query);
    const ListQuery& listQuery() const { return m_query; }

    // Runs the same statement again from its first row; throws DbError.
    void refresh();
    // Empties the model (a closed query).
    void clear();
    bool isActive() const { return m_active; }

    QString sql() const { return m_sql; }
    SqlParams params() const { return m_params; }
    QSqlDatabase database() const { return m_db; }
    QSqlRecord record() const { return m_record; }

    // A field of a loaded row as text; "" when the row does not exist. Throws DbError
    // when the result has no such field.
    QString field(int row, const QString& name) const;

    // Reads every row of the statement from its first one, page by page, without keeping
    // them; for exports and prints of a whole list. Throws DbError.
    void forEachRow(const std::function<void(const QVector<QVariant>&)>& visit) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    static constexpr int FirstPage = 200;
    static constexpr int NextPage = 1000;

Q_SIGNALS:
    // A page fetched while scrolling failed; the window reports it.
    void fetchFailed(const QString& message);

private:
    void load(const QSqlDatabase& db, const QString& sql, const SqlParams& params, const QString& tieBreaker,
              bool pageable);
    int loadPage(int offset, int limit, QVector<QVector<QVariant>>* out, QSqlRecord* record) const;

    QSqlDatabase m_db;
    QString m_sql;
    SqlParams m_params;
    QString m_tieBreaker;
    ListQuery m_query;
    QSqlRecord m_record;
    QVector<QVector<QVariant>> m_rows;
    bool m_active = false;
    bool m_pageable = true;
    bool m_atEnd = true;
};
