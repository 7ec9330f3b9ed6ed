/*
 * Splits a schema script into statements and tags each with the table it creates or inserts into.
 * parse() collects lines until one ends in ";", and for a CREATE TABLE it also lists the lines
 * that begin with a backquoted column name.
 */
#include "SchemaScript.h"

#include "core/SchemaSql.h"

#include <QRegularExpression>

namespace {
QString tableOf(const QString& sql, bool* creates)
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+(?:IGNORE\\s+)?INTO\\s+`?(\\w+)`?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // creates is set by the CREATE match alone; a statement of neither form gets an empty table
    // name.
    QRegularExpressionMatch m = create.match(sql);
    *creates = m.hasMatch();
    if (!m.hasMatch())
        m = insert.match(sql);
    return m.captured(1);
}

QStringList columnsOf(const QString& sql)
{
    // Key and index lines begin with a keyword, not a backquote, so only column lines match.
    static const QRegularExpression column(QStringLiteral("^\\s*`(\\w+)`\\s"));
    QStringList columns;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = column.match(line);
        if (m.hasMatch())
            columns << m.captured(1);
    }
    return columns;
}
} // namespace

SchemaScript SchemaScript::parse(const QString& text)
{
    SchemaScript script;
    QString sql;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // Blank and "--" lines are skipped only before a statement starts; inside one they are
        // kept in its text.
        if (sql.isEmpty() && (t.isEmpty() || t.startsWith(QLatin1String("--"))))
            continue;
        sql += line + QLatin1Char('\n');
        if (!t.endsWith(QLatin1Char(';')))
            continue;
        Statement s;
        s.sql = sql.trimmed();
        // Drops the closing ";"; text after the last ";" never becomes a statement.
        s.sql.chop(1);
        s.table = tableOf(s.sql, &s.creates);
        if (s.creates)
            s.columns = columnsOf(s.sql);
        script.statements << s;
        sql.clear();
    }
    return script;
}

const SchemaScript& SchemaScript::expected()
{
    // Parsed once, on the first call, from SchemaSqlText.
    static const SchemaScript script = parse(QString::fromUtf8(SchemaSqlText));
    return script;
}

QList<const SchemaScript::Statement*> SchemaScript::creates() const
{
    QList<const Statement*> tables;
    // The pointers point into statements, so they stay valid only as long as this script lives.
    for (const Statement& s : statements)
        if (s.creates)
            tables << &s;
    return tables;
}
