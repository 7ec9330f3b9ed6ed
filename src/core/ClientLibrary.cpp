/*
 * Rewrites ":name" parameters into the "?" form the MariaDB client library binds, and digs that
 * library's connection out of a Qt connection. positionalStatement walks the SQL once, copying
 * text and recording each parameter's value in order.
 */
#include "ClientLibrary.h"

#include "AppError.h"

#include <QSqlDriver>
#include <mysql.h>

namespace {
bool isNameChar(QChar c)
{
    // Only ASCII letters, digits and underscore count, so an accented letter ends a name.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}
} // namespace

st_mysql* clientHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type after the structure (st_mysql*), older versions by its typedef.
    if (qstrcmp(handle.typeName(), "st_mysql*") != 0 && qstrcmp(handle.typeName(), "MYSQL*") != 0)
        return nullptr;
    // The QVariant holds the MYSQL pointer itself; constData points at that pointer.
    return *static_cast<MYSQL* const*>(handle.constData());
}

QString positionalStatement(const QString& sql, const SqlParams& params, QStringList* values)
{
    QString out;
    out.reserve(sql.size());
    values->clear();
    QChar quote;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        // Inside a quote everything is copied until the same quote character; a doubled quote
        // closes and reopens at once.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
            ++i;
        } else if (c == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < sql.size() &&
                   isNameChar(sql.at(i + 1))) {
            // A colon right after another colon ("::") is never a parameter. For "a=:id," the name
            // is "id" and i resumes at ",".
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            bool found = false;
            // With duplicate names in params, the first pair wins.
            for (const auto& p : params)
                if (p.first == name) {
                    values->append(sqlText(p.second));
                    found = true;
                    break;
                }
            if (!found)
                throw AppError(QStringLiteral("A lekérdezés :%1 paraméterének nincs értéke.").arg(name));
            out += QLatin1Char('?');
            i = end;
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                quote = c;
            out += c;
            ++i;
        }
    }
    return out;
}
