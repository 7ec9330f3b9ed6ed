/*
 * Builds the statements a list runs. paged() parses an order text into result columns and checks
 * it. pageSql(), keyAtSql() and countSql() wrap the select as the derived table vz_list, so order
 * columns are named vz_list.`column`. pageSql() continues from the key of a known row rather than
 * counting through an OFFSET, and flips each column's direction when reversed, so a page can also
 * be read backwards from the end. whole() keeps the statement as written with no order, so sql()
 * returns it unchanged. listKeyText() renders key values as the text bound into those conditions.
 */
#include "ListQuery.h"

#include "AppError.h"

#include <QDateTime>
#include <QStringList>

namespace {
const QString DerivedName = QStringLiteral("vz_list");
// One parameter per order column, numbered by its position in the order: vz_key0, vz_key1, ….
const QString KeyParam = QStringLiteral("vz_key%1");

// The result column an order term names: "v.datum" is the result's "datum".
QString resultColumn(const QString& term)
{
    // Takes the part after the last dot and strips one pair of backquotes: "v.`datum`" and
    // "v.datum" both give "datum", and "ID" stays "ID".
    const int dot = term.lastIndexOf(QLatin1Char('.'));
    QString name = dot >= 0 ? term.mid(dot + 1) : term;
    if (name.size() > 2 && name.startsWith(QLatin1Char('`')) && name.endsWith(QLatin1Char('`')))
        name = name.mid(1, name.size() - 2);
    return name;
}
} // namespace

ListQuery ListQuery::paged(const QString& select, const SqlParams& params, const QString& order)
{
    ListQuery q;
    q.m_select = select.trimmed();
    // Trailing semicolons go because the select is nested in parentheses inside the page, key and
    // count statements.
    while (q.m_select.endsWith(QLatin1Char(';')))
        q.m_select.chop(1);
    q.m_params = params;
    q.m_paged = true;
    // Empty pieces between commas are skipped, but a piece of only spaces yields an empty name and
    // is rejected below.
    const QStringList terms = order.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& term : terms) {
        const QStringList words = term.simplified().split(QLatin1Char(' '));
        ListOrderColumn column{resultColumn(words.value(0)), false};
        // A name that still holds a backquote is refused because columnRef() wraps the name in
        // backquotes itself.
        if (words.size() > 2 || column.column.isEmpty() || column.column.contains(QLatin1Char('`')))
            throw AppError(QStringLiteral("Hibás rendezés: %1").arg(order));
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
                throw AppError(QStringLiteral("Hibás rendezés: %1").arg(order));
            // The direction word is matched case-insensitively; only ASC or DESC is accepted.
            column.descending = dir == QLatin1String("DESC");
        }
        q.m_order.append(column);
    }
    // A paged list needs at least one order column, because pageSql() continues from the values of
    // those columns.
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
    // A whole statement has no order columns, so this returns an empty string for it.
    return terms.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString ListQuery::sql() const
{
    return m_order.isEmpty() ? m_select : m_select + QLatin1Char(' ') + orderByClause();
}

QString ListQuery::columnRef(int i) const
{
    // Example: the order column "datum" becomes vz_list.`datum`.
    return DerivedName + QStringLiteral(".`") + m_order[i].column + QLatin1Char('`');
}

QString ListQuery::orderBy(bool reversed) const
{
    QStringList terms;
    for (int i = 0; i < m_order.size(); ++i)
        terms.append(columnRef(i) +
                     (m_order[i].descending != reversed ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// The condition "after the key" is written out term by term,
//   a > :k0 OR (a = :k0 AND (b > :k1 OR (b = :k1 AND c > :k2))),
// because MariaDB uses no index range for the row constructor (a, b, c) > (…). NULL sorts
// first ascending and last descending, as the server sorts it.
QString ListQuery::pageSql(From from, bool reversed, int limit, const QVector<QVariant>& key,
                           const QVector<bool>& nullable, SqlParams* params) const
{
    *params = m_params;
    QString where;
    if (from != From::Start) {
        // The key needs one value per order column, in the order's sequence.
        if (key.size() != m_order.size())
            throw AppError(QStringLiteral("A lista kulcsa hiányos."));
        QString condition;
        // Built from the last column inwards: each step wraps the condition of the columns after
        // it, so the outermost term belongs to the first order column.
        for (int i = int(m_order.size()) - 1; i >= 0; --i) {
            const QString column = columnRef(i);
            const bool descending = m_order[i].descending != reversed;
            const bool null = key[i].isNull();
            const QString param = QLatin1Char(':') + KeyParam.arg(i);
            // A NULL key value binds no parameter; its terms use IS NULL and IS NOT NULL, since a
            // comparison with NULL never matches.
            if (!null)
                params->append({KeyParam.arg(i), listKeyText(key[i])});
            const bool last = i == m_order.size() - 1;
            // strictly after the key's value in this column
            QString after;
            // Ascending, NULL sorts first, so every non-NULL value comes after it; descending,
            // NULL sorts last, so nothing follows it and `after` stays empty.
            if (null)
                after = descending ? QString() : column + QStringLiteral(" IS NOT NULL");
            else if (descending)
                after = nullable.value(i, true)
                            ? QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(column, param)
                            : QStringLiteral("%1 < %2").arg(column, param);
            else
                after = QStringLiteral("%1 > %2").arg(column, param);
            const QString same = null ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ") + param;
            QString term;
            // For the last column, After needs strictly later rows (FALSE when nothing can follow
            // a NULL), while AtOrAfter also admits the row equal to the key.
            if (last) {
                if (from == From::AtOrAfter)
                    term = after.isEmpty() ? same : QStringLiteral("%1 OR %2").arg(after, same);
                else
                    term = after.isEmpty() ? QStringLiteral("FALSE") : after;
            } else {
                const QString rest = QStringLiteral("%1 AND (%2)").arg(same, condition);
                term = after.isEmpty() ? rest : QStringLiteral("%1 OR (%2)").arg(after, rest);
            }
            // Example: order "a ASC, ID ASC", key (5, 7), From::After: i = 1 gives "ID >
            // :vz_key1", i = 0 gives "a > :vz_key0 OR (a = :vz_key0 AND (ID > :vz_key1))".
            condition = term;
        }
        where = QStringLiteral(" WHERE ") + condition;
    }
    return QStringLiteral("SELECT * FROM (") + m_select + QStringLiteral(") AS ") + DerivedName + where +
           orderBy(reversed) + QStringLiteral(" LIMIT %1").arg(limit);
}

QString ListQuery::keyAtSql(bool reversed, qint64 offset, SqlParams* params) const
{
    *params = m_params;
    QStringList columns;
    for (int i = 0; i < m_order.size(); ++i)
        columns.append(columnRef(i));
    // Only the order columns are selected; reversed, the OFFSET counts from the list's end, so
    // offset 0 is the last row.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
           m_select + QStringLiteral(") AS ") + DerivedName + orderBy(reversed) +
           QStringLiteral(" LIMIT 1 OFFSET %1").arg(offset);
}

QString ListQuery::countSql() const
{
    // Uses the same select and the same parameters as the pages, so the count matches what the
    // pages can reach.
    return QStringLiteral("SELECT COUNT(*) AS n FROM (") + m_select + QStringLiteral(") AS ") + DerivedName;
}

QString listKeyText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
        // 17 significant digits let a double read back as exactly the same value; 9 do the same
        // for a float.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::Float:
        return QString::number(double(value.toFloat()), 'g', 9);
    case QMetaType::QDateTime:
        // Date-times and times keep their milliseconds, so a key with fractional seconds is not
        // cut short when bound.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default:
        return sqlValueText(value);
    }
}

ListQuery ListQuery::hidingColumns(const QStringList& columns) const
{
    ListQuery q = *this;
    // Returns a copy with the columns added; the list it was called on is left unchanged.
    q.m_hidden += columns;
    return q;
}

bool ListQuery::isHidden(const QString& column) const
{
    return m_hidden.contains(column, Qt::CaseInsensitive);
}
