#include "ListQuery.h"

#include "AppError.h"

#include <QStringList>

ListQuery ListQuery::paged(const QString& select, const SqlParams& params, const QString& order)
{
    ListQuery q;
    q.m_select = select.trimmed();
    q.m_params = params;
    q.m_paged = true;
    const QStringList terms = order.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& term : terms) {
        const QStringList words = term.simplified().split(QLatin1Char(' '));
        ListOrderColumn column{words.value(0), false};
        if (words.size() > 2 || column.column.isEmpty())
            throw AppError(QStringLiteral("Hibás rendezés: %1").arg(order));
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
                throw AppError(QStringLiteral("Hibás rendezés: %1").arg(order));
            column.descending = dir == QLatin1String("DESC");
        }
        q.m_order.append(column);
    }
    if (q.m_order.isEmpty())
        throw AppError(QStringLiteral("Egy lapozott lista rendezés nélkül nem olvasható."));
    return q;
}

ListQuery ListQuery::whole(const QString& sql, const SqlParams& params)
{
    ListQuery q;
    q.m_select = sql.trimmed();
    q.m_params = params;
    q.m_paged = false;
    return q;
}

QString ListQuery::orderByClause() const
{
    QStringList terms;
    for (const ListOrderColumn& c : m_order)
        terms.append(c.column + (c.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    return terms.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString ListQuery::sql() const
{
    return m_order.isEmpty() ? m_select : m_select + QLatin1Char(' ') + orderByClause();
}
