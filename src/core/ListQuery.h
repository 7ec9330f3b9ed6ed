#pragma once

#include "Database.h"

#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVector>

// One column of a list's order, named as the result names it.
struct ListOrderColumn {
    QString column;
    bool descending = false;
};

// A list statement as the grids, exports and prints run it: the select without its
// ORDER BY, the bound parameters, and the order as columns. The order ends in a unique
// key (usually "ID"), so a page can continue after the last row it showed. A statement
// that cannot be cut into pages (GROUP BY totals, UNION, DISTINCT, its own LIMIT) is read
// whole.
//
//     ListQuery::paged(QStringLiteral("Select * from beszallitasok WHERE datum like :pdatum"),
//                      {{QStringLiteral("pdatum"), year + QLatin1Char('%')}},
//                      QStringLiteral("datum DESC, ora DESC, ID DESC"));
//     ListQuery::whole(QStringLiteral("SELECT kod, SUM(db) AS db FROM vagas GROUP BY kod ORDER BY kod"));
//
// A paged select is read as a derived table that MariaDB merges into the outer statement
// (`SELECT * FROM (select) AS vz_list WHERE <after the key> ORDER BY … LIMIT n`), so its
// result columns need distinct names and the order names them as the result does
// ("v.datum" in the order means the result column "datum").
class ListQuery {
public:
    ListQuery() = default;

    // order: the program's own "col [ASC|DESC], …" text, ending in a unique key.
    static ListQuery paged(const QString& select, const SqlParams& params, const QString& order);
    // A statement read whole, exactly as written (its own ORDER BY included).
    static ListQuery whole(const QString& sql, const SqlParams& params = {});

    const QString& select() const { return m_select; }
    const SqlParams& params() const { return m_params; }
    const QVector<ListOrderColumn>& order() const { return m_order; }
    bool isPaged() const { return m_paged; }
    bool isEmpty() const { return m_select.isEmpty(); }

    // "ORDER BY a DESC, b ASC" (empty for a whole statement).
    QString orderByClause() const;
    // The whole statement as the database runs it unpaged.
    QString sql() const;

    // Where a page starts.
    enum class From {
        Start,    // the first row (of the reversed order: the last row)
        After,    // the first row after the key
        AtOrAfter // the key's own row, or the first after it
    };
    // The statement of one page of a paged list, with its parameters: `limit` rows from
    // `from`, in the list's order or, reversed, from its end backwards. `key` holds the
    // values of the order's columns of the row the page continues from (NULL allowed);
    // `nullable` says per order column whether it may hold NULL (false saves a term).
    QString pageSql(From from, bool reversed, int limit, const QVector<QVariant>& key,
                    const QVector<bool>& nullable, SqlParams* params) const;
    // The order's columns of the row `offset` rows from the start (or, reversed, from the
    // end), read from the index alone: where a jump into the middle of a long list lands.
    QString keyAtSql(bool reversed, qint64 offset, SqlParams* params) const;
    // "SELECT COUNT(*) AS n FROM (select) …": the number of rows of a paged list.
    QString countSql() const;
    // The same list with columns it reads but never shows, exports or prints: a row key
    // kept for a navigator's delete and for paging (compared without regard to case).
    ListQuery hidingColumns(const QStringList& columns) const;
    const QStringList& hiddenColumns() const { return m_hidden; }
    bool isHidden(const QString& column) const;

private:
    QString orderBy(bool reversed) const;
    QString columnRef(int i) const;

    QString m_select;
    SqlParams m_params;
    QVector<ListOrderColumn> m_order;
    bool m_paged = false;
    QStringList m_hidden;
};

// A key value as it is bound: the exact text the server reads back into the same value.
QString listKeyText(const QVariant& value);
