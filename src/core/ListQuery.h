#pragma once

#include "Database.h"

#include <QString>
#include <QVector>

// One column of a list's order, named as the result names it.
struct ListOrderColumn {
    QString column;
    bool descending = false;
};

// A list statement as the grids, exports and prints run it: the select without its
// ORDER BY, the bound parameters, and the order as columns. The order ends in a unique
// key (usually "ID"), so a page can continue after the last row it showed. A statement
// that cannot be cut into pages (GROUP BY totals, UNION, its own LIMIT) is read whole.
//
//     ListQuery::paged(QStringLiteral("Select * from beszallitasok WHERE datum like :pdatum"),
//                      {{QStringLiteral("pdatum"), year + QLatin1Char('%')}},
//                      QStringLiteral("datum DESC, ora DESC, ID DESC"));
//     ListQuery::whole(QStringLiteral("SELECT kod, SUM(db) AS db FROM vagas GROUP BY kod ORDER BY kod"));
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

private:
    QString m_select;
    SqlParams m_params;
    QVector<ListOrderColumn> m_order;
    bool m_paged = false;
};
