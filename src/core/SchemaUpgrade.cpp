/*
 * Brings an existing database up to the schema script without removing anything. run() lists the
 * current base tables, then takes each CREATE TABLE of the script in order: it creates a missing
 * table, or compares an existing one with SHOW CREATE TABLE and adds its missing columns and
 * indexes in one ALTER TABLE, then sends the script's inserts for that table unless the row is
 * already there. A table whose own definitions differ from the script is refused and left
 * unchanged. Before each statement, doing() records which statement and which right are in play,
 * so reportFailure() can sort an escaping DbError into denied, interrupted, unreached or failed.
 * Every outcome goes through the Output callback, ending with summary().
 */
#include "SchemaUpgrade.h"

#include "AppError.h"
#include "Database.h"
#include "Password.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {
// The server cannot run the change with the asked algorithm or lock.
constexpr int AlterNotSupported = 1845;
constexpr int AlterNotSupportedReason = 1846;
// The server refuses the statement for a right the user lacks.
constexpr int DatabaseAccessDenied = 1044;
constexpr int CommandDenied = 1142;
constexpr int ColumnDenied = 1143;
constexpr int PrivilegeNeeded = 1227;

// From the least disturbing to the most: the first one the server accepts is used.
const QStringList AlterWays = {
    QStringLiteral("ALGORITHM=NOCOPY, LOCK=NONE"),
    QStringLiteral("ALGORITHM=INPLACE, LOCK=NONE"),
    QStringLiteral("ALGORITHM=INPLACE, LOCK=SHARED"),
    QStringLiteral("ALGORITHM=COPY, LOCK=SHARED"),
};

QString quoted(const QString& name)
{
    return QLatin1Char('`') + name + QLatin1Char('`');
}

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << quoted(n);
    return q.join(QStringLiteral(", "));
}

QString seconds(qint64 ms)
{
    // Example: 1234 ms gives "1.2 s".
    return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s");
}

// The connection broke or could not be made again: lost on the way, or a client-side error.
bool isCut(int code)
{
    // Besides the codes isLostConnection accepts, any code from 2000 to 2999 counts as a cut.
    return isLostConnection(code) || (code >= 2000 && code < 3000);
}

bool isDenied(int code)
{
    return code == DatabaseAccessDenied || code == CommandDenied || code == ColumnDenied || code == PrivilegeNeeded;
}

// The right the server names in its refusal ("ALTER command denied …", "… the SUPER
// privilege(s)"), else the one the statement needs.
QString deniedRight(const QString& serverText, const QString& needed)
{
    // The match is lazy: "ALTER command denied to user" gives "ALTER".
    static const QRegularExpression command(QStringLiteral("\\b([A-Z][A-Z ]*?) command denied"));
    // A text such as "… the SUPER privilege(s)" gives "SUPER".
    static const QRegularExpression privilege(QStringLiteral("\\bthe ([A-Z][A-Z_ ,]*?) privilege"));
    QRegularExpressionMatch m = command.match(serverText);
    if (!m.hasMatch())
        m = privilege.match(serverText);
    return m.hasMatch() ? m.captured(1) : needed;
}

// A definition's words; a quoted text is one word as written. Compared words are upper-cased
// and lose their backticks outside quotes.
enum class Words { AsWritten, Compared };

// Example: the definition `n` int(11) DEFAULT 'a b' gives N, INT(11), DEFAULT and 'a b' when
// compared; the as-written form keeps `n` and int(11) unchanged.
QStringList words(const QString& definition, Words form = Words::Compared)
{
    const bool compared = form == Words::Compared;
    QStringList out;
    QString word;
    QChar quote;
    for (qsizetype i = 0; i < definition.size(); ++i) {
        const QChar c = definition.at(i);
        // Inside a quote each character is kept unchanged in both forms: a backslash takes the
        // next character with it, a doubled quote stays part of the text, and only a single
        // matching quote closes it.
        if (!quote.isNull()) {
            word += c;
            if (c == QLatin1Char('\\') && i + 1 < definition.size())
                word += definition.at(++i);
            else if (c == quote && i + 1 < definition.size() && definition.at(i + 1) == quote)
                word += definition.at(++i);
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote may open in the middle of a word, which then runs on through the quoted
            // text.
            quote = c;
            word += c;
        } else if (c.isSpace()) {
            // Runs of whitespace produce no empty words.
            if (!word.isEmpty())
                out << word;
            word.clear();
        } else if (!compared) {
            word += c;
        } else if (c != QLatin1Char('`')) {
            word += c.toUpper();
        }
    }
    if (!word.isEmpty())
        out << word;
    return out;
}

// A column definition as the script writes it and as SHOW CREATE TABLE does compare equal:
// integer display widths and the order of the attributes after the type do not count.
QString columnForm(const QString& definition)
{
    // w[0] is the column name and w[1] its type; a definition of fewer than two words is compared
    // as it stands.
    const QStringList w = words(definition);
    if (w.size() < 2)
        return w.join(QLatin1Char(' '));
    // Only integer types lose their width, so INT(11) and INT compare equal and INTEGER reads as
    // INT, while VARCHAR(20) keeps its length.
    static const QRegularExpression integer(QStringLiteral("^(TINYINT|SMALLINT|MEDIUMINT|INT|INTEGER|BIGINT)(\\(\\d+\\))?$"));
    static const QStringList valued = {QStringLiteral("DEFAULT"), QStringLiteral("COLLATE"), QStringLiteral("CHARSET"),
                                       QStringLiteral("COMMENT")};
    QString type = w.at(1);
    const QRegularExpressionMatch m = integer.match(type);
    if (m.hasMatch())
        type = m.captured(1) == QLatin1String("INTEGER") ? QStringLiteral("INT") : m.captured(1);
    QStringList attributes;
    for (qsizetype i = 2; i < w.size(); ++i) {
        QString a = w.at(i);
        const QString next = i + 1 < w.size() ? w.at(i + 1) : QString();
        // NOT NULL, and each keyword that carries a value (DEFAULT '0', COLLATE x), become one
        // attribute, so sorting keeps each pair together.
        if ((a == QLatin1String("NOT") && next == QLatin1String("NULL")) || valued.contains(a)) {
            a += QLatin1Char(' ') + next;
            ++i;
        } else if ((a == QLatin1String("CHARACTER") && next == QLatin1String("SET")) ||
                   (a == QLatin1String("ON") && next == QLatin1String("UPDATE"))) {
            // CHARACTER SET x and ON UPDATE x become one three-word attribute; a last word past
            // the end is left empty.
            a += QLatin1Char(' ') + next + QLatin1Char(' ') + (i + 2 < w.size() ? w.at(i + 2) : QString());
            i += 2;
        }
        attributes << a;
    }
    // Example: `n` int(11) NOT NULL DEFAULT '0' and `n` INT DEFAULT '0' NOT NULL both give N INT
    // DEFAULT '0' NOT NULL.
    std::sort(attributes.begin(), attributes.end());
    return (QStringList{w.at(0), type} + attributes).join(QLatin1Char(' '));
}

// An index definition without its spacing and quoting: "KEY x (`a`, `b`)" and
// "KEY `x` (`a`,`b`)" are the same index.
QString indexForm(const QString& definition)
{
    // The words are joined with no separator, so both forms above read KEYX(A,B).
    return words(definition).join(QString());
}

// The values of the script's one-row insert, by column; empty for any other form.
QList<QPair<QString, QString>> insertedValues(const QString& sql)
{
    // The column list may hold no parentheses, and the values run to the statement's last closing
    // parenthesis; DotMatchesEverything lets the statement span lines.
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+(?:IGNORE\\s+)?INTO\\s+`?\\w+`?\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch())
        return {};
    QStringList columns;
    // Each column name loses surrounding spaces and backticks and is otherwise taken as it stands.
    for (const QString& c : m.captured(1).split(QLatin1Char(',')))
        columns << c.trimmed().remove(QLatin1Char('`'));
    QStringList values;
    QString value;
    QChar quote;
    const QString text = m.captured(2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside single quotes a doubled quote gives one quote, every other character (commas
        // included) belongs to the value, and the quotes themselves are dropped: 'it''s, ok' gives
        // it's, ok.
        if (!quote.isNull()) {
            if (c == quote && i + 1 < text.size() && text.at(i + 1) == quote)
                value += text.at(++i);
            else if (c == quote)
                quote = QChar();
            else
                value += c;
        } else if (c == QLatin1Char('\'')) {
            // Only single quotes delimit text here; a double quote is an ordinary character.
            quote = c;
        } else if (c == QLatin1Char(',')) {
            values << value.trimmed();
            value.clear();
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\')) {
            return {}; // another row, an expression or an escape: not the simple form
        } else {
            value += c;
        }
    }
    // The text after the last comma is the last value.
    values << value.trimmed();
    // Values and columns must pair one to one; otherwise the insert does not count as the simple
    // form.
    if (values.size() != columns.size())
        return {};
    QList<QPair<QString, QString>> row;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row << qMakePair(columns.at(i), values.at(i));
    return row;
}
} // namespace

// A table's CREATE TABLE text, as SHOW CREATE TABLE gives it or as the script writes it:
// column and index definitions, engine and collation.
struct SchemaUpgrade::Shape {
    QStringList columns;                  // in order
    QHash<QString, QString> columnDef;    // lower-case name -> definition
    QStringList indexes;                  // "PRIMARY" or the name, in order
    QHash<QString, QString> indexDef;     // lower-case name -> definition
    // Lower-case index name -> the backquoted column names inside its parentheses, in index order.
    QHash<QString, QStringList> indexColumns;
    // Engine, charset and collation are read from the definition's last line; an option missing
    // there is empty.
    QString engine;
    QString charset;
    QString collation;

    static Shape of(const QString& create);
    bool hasColumn(const QString& name) const { return columnDef.contains(name.toLower()); }
    bool hasIndex(const QString& name) const { return indexDef.contains(name.toLower()); }
};

SchemaUpgrade::SchemaUpgrade(const QSqlDatabase& db, const SchemaScript& script, Output out)
    : m_db(db), m_script(script), m_out(std::move(out))
{
}

SchemaUpgrade::Shape SchemaUpgrade::Shape::of(const QString& create)
{
    static const QRegularExpression column(QStringLiteral("^\\s+`(\\w+)`\\s"));
    static const QRegularExpression index(
        QStringLiteral("^\\s+(PRIMARY KEY|(?:UNIQUE |FULLTEXT |SPATIAL )?KEY `?(\\w+)`?)\\s*\\((.*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indexColumn(QStringLiteral("`(\\w+)`"));
    static const QRegularExpression engine(QStringLiteral("\\bENGINE=(\\w+)"));
    static const QRegularExpression charset(QStringLiteral("\\bCHARSET=(\\w+)"));
    static const QRegularExpression collation(QStringLiteral("\\bCOLLATE=(\\w+)"));
    Shape shape;
    const QStringList lines = create.split(QLatin1Char('\n'));
    // Each line is trimmed, loses a trailing comma and gets one leading space, so the patterns
    // anchored on leading whitespace match script lines and SHOW CREATE TABLE lines alike, even
    // unindented ones.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        line.prepend(QLatin1Char(' '));
        QRegularExpressionMatch m = column.match(line);
        // A line that starts with a backquoted name is a column; other lines are tried as an
        // index, and lines of neither form, such as the CREATE line, are skipped.
        if (m.hasMatch()) {
            shape.columns << m.captured(1);
            // Definitions are stored as written with single spaces, so refusal messages quote them
            // closely; comparisons go through columnForm and indexForm.
            shape.columnDef.insert(m.captured(1).toLower(), words(line, Words::AsWritten).join(QLatin1Char(' ')));
            continue;
        }
        m = index.match(line);
        if (m.hasMatch()) {
            // A PRIMARY KEY line has no name capture, so it is filed as PRIMARY and looked up
            // later as "primary".
            const QString name = m.captured(2).isEmpty() ? QStringLiteral("PRIMARY") : m.captured(2);
            shape.indexes << name;
            shape.indexDef.insert(name.toLower(), words(line, Words::AsWritten).join(QLatin1Char(' ')));
            QStringList columns;
            auto it = indexColumn.globalMatch(m.captured(3));
            while (it.hasNext())
                columns << it.next().captured(1);
            shape.indexColumns.insert(name.toLower(), columns);
        }
    }
    // SHOW CREATE TABLE puts the table options on its last line; the script's statement has lost
    // its ";", so its last line is read the same way.
    const QString options = lines.isEmpty() ? QString() : lines.last();
    shape.engine = engine.match(options).captured(1);
    shape.charset = charset.match(options).captured(1);
    shape.collation = collation.match(options).captured(1);
    return shape;
}

SchemaUpgrade::Shape SchemaUpgrade::shapeOf(const QString& table)
{
    // Recorded as a read, so a connection cut here can leave the table counted as unreached.
    doing(QStringLiteral("SHOW CREATE TABLE"), QStringLiteral("SELECT"));
    SqlQuery q(m_db);
    q.exec(QStringLiteral("SHOW CREATE TABLE ") + quoted(table));
    // No row means the server gave no definition for the table.
    if (!q.next())
        throw DbError(QStringLiteral("A(z) %1 tábla szerkezete nem olvasható.").arg(table));
    // The create text is the second column of SHOW CREATE TABLE.
    return Shape::of(q.query().value(1).toString());
}

void SchemaUpgrade::doing(const QString& statement, const QString& right)
{
    // Both values stay until the next doing() call, so each method calls it just before its
    // statement, letting reportFailure name the right one.
    m_statement = statement;
    m_right = right;
}

// Runs one ALTER TABLE of the clauses in the least disturbing way the server accepts; returns
// that way.
QString SchemaUpgrade::alter(const QString& table, const QStringList& clauses)
{
    doing(QStringLiteral("ALTER TABLE"), QStringLiteral("ALTER"));
    // Example: ALTER TABLE `t` ADD COLUMN …, ADD KEY …, to which each way such as
    // ALGORITHM=NOCOPY, LOCK=NONE is appended in turn.
    const QString sql = QStringLiteral("ALTER TABLE %1 %2").arg(quoted(table), clauses.join(QStringLiteral(", ")));
    // The ways are tried in list order, and only a "not supported" answer moves on to the next
    // one.
    for (const QString& way : AlterWays) {
        try {
            SqlQuery::execute(m_db, sql + QStringLiteral(", ") + way);
            return way;
        } catch (const DbError& e) {
            // Any other error, including a refused right or a cut connection, ends the attempt and
            // reaches the handler in run().
            if (e.serverCode() != AlterNotSupported && e.serverCode() != AlterNotSupportedReason)
                throw;
        }
    }
    // When the server refuses every way, the statement runs without one, and the server picks its
    // own algorithm and lock.
    SqlQuery::execute(m_db, sql);
    return QStringLiteral("ALGORITHM=DEFAULT");
}

// Up to three values that repeat under the given columns, with their counts.
QStringList SchemaUpgrade::repeatedValues(const QString& table, const QStringList& columns)
{
    doing(QStringLiteral("SELECT"), QStringLiteral("SELECT"));
    SqlQuery q(m_db);
    // CONCAT_WS joins a group's values with " | " for the message; ORDER BY and LIMIT 3 keep the
    // list short and the same from run to run.
    q.exec(QStringLiteral("SELECT CONCAT_WS(' | ', %1) AS v, COUNT(*) AS n FROM %2 GROUP BY %1 "
                          "HAVING COUNT(*) > 1 ORDER BY %1 LIMIT 3")
               .arg(quotedList(columns), quoted(table)));
    // Each entry is the group's joined values in quotes, followed by its count.
    QStringList repeated;
    while (q.next())
        repeated << QStringLiteral("\u201e%1\u201d %2-szer").arg(q.value(QStringLiteral("v")), q.value(QStringLiteral("n")));
    return repeated;
}

// The script's shape is compared with the table's as SHOW CREATE TABLE gives it, definition by
// definition in the forms above; nothing is made on the server for it.
void SchemaUpgrade::upgradeTable(const SchemaScript::Statement& table)
{
    const QString& name = table.table;
    // The script's shape serves both reconcile and the primary-key lookup of inserted rows.
    const Shape want = Shape::of(table.sql);
    // m_existing holds the base tables read at the start of run(); a missing table is created from
    // the script text unchanged.
    if (!m_existing.contains(name)) {
        doing(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE"));
        SqlQuery::execute(m_db, table.sql);
        m_out(QStringLiteral("%1: a tábla létrehozva").arg(name));
        m_changed << name;
    } else if (!reconcile(name, want)) {
        return;
    }
    // Every insert that names this table runs, in script order, after the table is created or
    // reconciled.
    for (const SchemaScript::Statement& s : m_script.statements)
        if (!s.creates && s.table == name)
            insertRows(s, want);
    // A table that was neither created nor altered and got no rows is listed as matching.
    if (!m_changed.contains(name)) {
        m_out(QStringLiteral("%1: már megfelel a sémának").arg(name));
        m_matching << name;
    }
}

// Adds to an existing table what it lacks of the script's shape; false when the table is
// refused for a definition of its own.
bool SchemaUpgrade::reconcile(const QString& name, const Shape& want)
{
    const Shape have = shapeOf(name);
    QStringList refusals;
    // The engine is compared without case; charset and collation must match exactly.
    if (have.engine.compare(want.engine, Qt::CaseInsensitive) != 0)
        refusals << QStringLiteral("a tábla motorja %1, nem %2; átalakítása: ALTER TABLE %3 ENGINE=%2 (az upgrade "
                                   "ezt nem futtatja)")
                        .arg(have.engine, want.engine, quoted(name));
    if (have.charset != want.charset || have.collation != want.collation)
        refusals << QStringLiteral("a tábla karakterkészlete %1 %2, nem %3 %4")
                        .arg(have.charset, have.collation, want.charset, want.collation);

    QStringList clauses;
    QStringList added;
    QString previous;
    // previous is the script's preceding column, so a missing column goes in at its place in the
    // script: with script columns a, b, c and table columns a, c, the clause is ADD COLUMN `b` …
    // AFTER `a`, and a missing first column goes FIRST.
    for (const QString& column : want.columns) {
        const QString def = want.columnDef.value(column.toLower());
        if (have.hasColumn(column)) {
            const QString found = have.columnDef.value(column.toLower());
            // A present column whose definition differs in form is refused, never altered.
            if (columnForm(found) != columnForm(def))
                refusals << QStringLiteral("a(z) %1.%2 oszlop \u201e%3\u201d, a séma szerint \u201e%4\u201d")
                                .arg(name, column, found, def);
        } else {
            clauses << QStringLiteral("ADD COLUMN %1 %2")
                           .arg(def, previous.isEmpty() ? QStringLiteral("FIRST")
                                                        : QStringLiteral("AFTER ") + quoted(previous));
            added << QStringLiteral("oszlop %1").arg(column);
        }
        previous = column;
    }
    for (const QString& index : want.indexes) {
        const QString def = want.indexDef.value(index.toLower());
        const QStringList columns = want.indexColumns.value(index.toLower());
        if (have.hasIndex(index)) {
            const QString found = have.indexDef.value(index.toLower());
            // A present index whose definition differs in form is refused; an equal one needs
            // nothing.
            if (indexForm(found) != indexForm(def))
                refusals << QStringLiteral("a(z) %1 tábla %2 indexe \u201e%3\u201d, a séma szerint \u201e%4\u201d")
                                .arg(name, index, found, def);
            continue;
        }
        const bool unique = index == QLatin1String("PRIMARY") || def.startsWith(QLatin1String("UNIQUE"), Qt::CaseInsensitive);
        // Duplicates can be counted only over columns the table already has; an index over a
        // column being added has no old values to check.
        const bool onExisting = std::all_of(columns.cbegin(), columns.cend(),
                                            [&have](const QString& c) { return have.hasColumn(c); });
        // Once a refusal is found the table will not change, so the duplicate query is skipped.
        if (unique && onExisting && refusals.isEmpty()) {
            const QStringList repeated = repeatedValues(name, columns);
            if (!repeated.isEmpty())
                refusals << QStringLiteral("a(z) %1 kulcs nem adható hozzá, mert a(z) %2.%3 értékei ismétlődnek: %4")
                                .arg(index, name, columns.join(QLatin1Char('+')), repeated.join(QStringLiteral(", ")));
        }
        // The clause is gathered even for a refused table, but then nothing is sent, because
        // refusals end the method before alter().
        clauses << QStringLiteral("ADD ") + def;
        added << QStringLiteral("index %1").arg(index);
    }
    // Columns and indexes the table has beyond the script are reported and left in place.
    QStringList kept;
    for (const QString& column : have.columns)
        if (!want.hasColumn(column))
            kept << QStringLiteral("oszlop %1").arg(column);
    for (const QString& index : have.indexes)
        if (!want.hasIndex(index))
            kept << QStringLiteral("index %1").arg(index);

    // A single refusal leaves the whole table unchanged: none of the gathered clauses is sent.
    if (!refusals.isEmpty()) {
        m_out(QStringLiteral("%1: NEM VÁLTOZOTT, mert nem egyeztethető a sémával: %2")
                  .arg(name, refusals.join(QStringLiteral("; "))));
        m_refused << name;
        return false;
    }
    if (!kept.isEmpty())
        m_out(QStringLiteral("%1: megtartva, ami nincs a sémában: %2").arg(name, kept.join(QStringLiteral(", "))));
    // With nothing to add, the table counts as matching unless rows are inserted later.
    if (clauses.isEmpty())
        return true;
    QElapsedTimer timer;
    timer.start();
    // All clauses go into one ALTER TABLE, and the report gives the way the server accepted and
    // the time it took.
    const QString way = alter(name, clauses);
    m_out(QStringLiteral("%1: hozzáadva: %2 (%3; %4)")
              .arg(name, added.join(QStringLiteral(", ")), way, seconds(timer.elapsed())));
    m_changed << name;
    return true;
}

// Whether the row the script inserts is there already, by the table's primary key: then the
// insert is not sent at all, and a user without INSERT finds the table matching.
bool SchemaUpgrade::rowPresent(const SchemaScript::Statement& statement, const Shape& want)
{
    const QList<QPair<QString, QString>> row = insertedValues(statement.sql);
    // The key columns come from the script's own PRIMARY KEY.
    const QStringList key = want.indexColumns.value(QStringLiteral("primary"));
    // Without the simple one-row form or a primary key the row cannot be looked up, so the insert
    // is sent.
    if (row.isEmpty() || key.isEmpty())
        return false;
    QStringList where;
    SqlParams params;
    for (const QString& column : key) {
        const auto value = std::find_if(row.cbegin(), row.cend(), [&column](const QPair<QString, QString>& v) {
            return v.first.compare(column, Qt::CaseInsensitive) == 0;
        });
        // A key column with no value in the insert leaves the row unknown, so the insert is sent.
        if (value == row.cend())
            return false;
        // Parameters are named k0, k1, … in key order.
        const QString param = QStringLiteral("k%1").arg(where.size());
        where << QStringLiteral("%1 = :%2").arg(quoted(column), param);
        params.append({param, value->second});
    }
    doing(QStringLiteral("SELECT"), QStringLiteral("SELECT"));
    return SqlQuery::scalar(m_db,
                            QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2")
                                .arg(quoted(statement.table), where.join(QStringLiteral(" AND "))),
                            params, QStringLiteral("n"))
               .toInt() > 0;
}

void SchemaUpgrade::insertRows(const SchemaScript::Statement& statement, const Shape& want)
{
    if (rowPresent(statement, want))
        return;
    doing(QStringLiteral("INSERT"), QStringLiteral("INSERT"));
    // A returned count of 0, such as an INSERT IGNORE that met an existing row, neither reports
    // the table nor marks it changed.
    const int rows = SqlQuery::execute(m_db, statement.sql);
    if (rows > 0) {
        m_out(QStringLiteral("%1: %2 kezdősor hozzáadva").arg(statement.table).arg(rows));
        if (!m_changed.contains(statement.table))
            m_changed << statement.table;
    }
}

// A table that nothing was sent to change: the next run does it.
void SchemaUpgrade::unreached(const QString& table, const QString& why)
{
    m_out(QStringLiteral("%1: nem került sorra, mert megszakadt a kapcsolat az adatbázissal; a következő futás "
                         "elvégzi%2")
              .arg(table, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    // Listing the table here makes run() return false and summary() count it as not reached.
    m_unreached << table;
}

// The line of a table whose statement ended with an error. A denied right stays denied on the
// next run; a broken connection leaves the table as it was or finished (or not reached, when
// only reads had been sent), and the next run sees which; any other error left the table as
// it was.
void SchemaUpgrade::reportFailure(const QString& table, const DbError& e)
{
    // A table already created or altered in this run loses its place among the changed ones, and
    // its line then says incomplete rather than unchanged; for example, when CREATE TABLE
    // succeeded and the following INSERT was denied.
    const bool partly = m_changed.removeAll(table) > 0;
    const int code = e.serverCode();
    // The right is taken from the server's text when it names one, else from the last doing().
    if (isDenied(code)) {
        m_out(QStringLiteral("%1: %2, mert a felhasználónak nincs %3 joga: a kiszolgáló elutasította a(z) %4 utasítást "
                             "(%5)")
                  .arg(table, partly ? QStringLiteral("NEM TELJES") : QStringLiteral("NEM VÁLTOZOTT"),
                       deniedRight(e.message(), m_right), m_statement, e.message()));
        m_denied << table;
    } else if (isCut(code) && !partly && m_right == QLatin1String("SELECT")) {
        unreached(table, e.message());
    } else if (isCut(code)) {
        // A cut during or after a change may have left the table old or finished, so it is marked
        // interrupted.
        m_out(QStringLiteral("%1: HIBA, a változtatás megszakadt; a tábla a régi vagy a kész szerkezetű, "
                             "használható, a következő futás befejezi: %2")
                  .arg(table, e.message()));
        m_interrupted << table;
    } else {
        // Any other error means the statement itself did not take effect.
        m_out(QStringLiteral("%1: HIBA, a(z) %2 utasítás nem sikerült, a tábla ennél a lépésnél nem változott: %3")
                  .arg(table, m_statement, e.message()));
        m_failed << table;
    }
}

void SchemaUpgrade::countPlainPasswords()
{
    // The login table is read only when it existed at the start or was created in this run.
    if (!m_existing.contains(QStringLiteral("login")) && !m_changed.contains(QStringLiteral("login")))
        return;
    SqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT password FROM login"));
    // The -1 set by run() stays when the table is not read.
    m_plainPasswords = 0;
    while (q.next())
        if (!Password::isCryptHash(q.value(QStringLiteral("password"))))
            ++m_plainPasswords;
    if (m_plainPasswords > 0)
        m_out(QStringLiteral("login: %1 felhasználó jelszava nyílt szöveg (nem crypt(3) alakú); a program így is "
                             "elfogadja, de cserélje le: openssl passwd -6 (lásd a README-t)")
                  .arg(m_plainPasswords));
}

void SchemaUpgrade::startSession()
{
    // Bounds how long each statement waits for a table lock; as a session setting it must be set
    // again after a reconnect.
    SqlQuery::execute(m_db, QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(TableLockWaitSeconds));
}

bool SchemaUpgrade::run()
{
    // Every list is emptied so that a second run() reports only its own outcome.
    for (QStringList* list : {&m_existing, &m_changed, &m_matching, &m_refused, &m_denied, &m_failed, &m_interrupted,
                              &m_unreached})
        list->clear();
    m_plainPasswords = -1;
    startSession();
    SqlQuery tables(m_db);
    tables.exec(QStringLiteral("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_TYPE = 'BASE TABLE'"));
    // Views and other tables that are not base tables do not count as existing.
    while (tables.next())
        m_existing << tables.value(QStringLiteral("t"));

    bool serverLost = false;
    for (const SchemaScript::Statement* table : m_script.creates()) {
        // Once the server is gone, the remaining tables are named unreached and nothing is sent
        // for them.
        if (serverLost) {
            unreached(table->table, QString());
            continue;
        }
        try {
            upgradeTable(*table);
        } catch (const DbError& e) {
            reportFailure(table->table, e);
            if (isCut(e.serverCode())) {
                // Reconnected, the run goes on (and the session needs its wait again);
                // with the server still gone, the tables after this one are not reached.
                try {
                    // A failure here means the server is still gone.
                    startSession();
                } catch (const AppError&) {
                    serverLost = true;
                }
            }
        } catch (const AppError& e) {
            // Any other error is reported as a DbError that carries only its message.
            reportFailure(table->table, DbError(e.message()));
        }
    }
    // Passwords are not read when the server is gone; a failed read adds one line and leaves the
    // result unchanged.
    if (!serverLost) {
        try {
            countPlainPasswords();
        } catch (const AppError& e) {
            m_out(QStringLiteral("login: a jelszavak nem olvashatók: %1").arg(e.message()));
        }
    }
    m_out(summary());
    // True only when no table was refused, denied, failed, interrupted or left unreached.
    return m_refused.isEmpty() && m_denied.isEmpty() && m_failed.isEmpty() && m_interrupted.isEmpty() &&
           m_unreached.isEmpty();
}

// The last line: how many tables ended which way, and what to do before running again.
QString SchemaUpgrade::summary() const
{
    // Refused, denied and failed tables stay behind the schema until the user acts.
    const QStringList behind = m_refused + m_denied + m_failed;
    if (behind.isEmpty() && m_interrupted.isEmpty() && m_unreached.isEmpty()) {
        // Nothing changed and nothing went wrong: the database already matched.
        if (m_changed.isEmpty())
            return QStringLiteral("Semmi sem változott: az adatbázis már megfelel a sémának.");
        return QStringLiteral("Kész: %1 tábla változott (%2); az adatbázis megfelel a sémának.")
            .arg(m_changed.size())
            .arg(m_changed.join(QStringLiteral(", ")));
    }
    const QString comma = QStringLiteral(", ");
    QStringList parts;
    if (!behind.isEmpty())
        parts << QStringLiteral("%1 nem felel meg a sémának (%2)").arg(behind.size()).arg(behind.join(comma));
    if (!m_interrupted.isEmpty())
        parts << QStringLiteral("%1 változtatása megszakadt (%2)").arg(m_interrupted.size()).arg(m_interrupted.join(comma));
    if (!m_unreached.isEmpty())
        parts << QStringLiteral("%1 nem került sorra (%2)").arg(m_unreached.size()).arg(m_unreached.join(comma));
    QStringList todo;
    // One instruction per kind of problem, all joined into a single sentence.
    if (!m_refused.isEmpty())
        todo << QStringLiteral("a más definíciójú táblákat igazítsa a sémához (soruk megnevezi az eltérést)");
    if (!m_denied.isEmpty())
        todo << QStringLiteral("adja meg a felhasználónak a hiányzó jogokat (soruk megnevezi őket), vagy futtassa "
                               "jogosult felhasználóval");
    if (!m_failed.isEmpty())
        todo << QStringLiteral("hárítsa el a soruk szerinti hibát");
    QString next;
    if (!todo.isEmpty())
        next = QStringLiteral(" Teendő: %1, majd futtassa újra.").arg(todo.join(QStringLiteral("; ")));
    // Interrupted and unreached tables need nothing but another run.
    if (!m_interrupted.isEmpty() || !m_unreached.isEmpty())
        next += QStringLiteral(" A megszakadt és a sorra nem került táblákat a következő futás befejezi, ha a "
                               "kiszolgáló elérhető.");
    // The tables in order are those changed plus those that already matched.
    return QStringLiteral("Nem teljes: %1. %2 tábla rendben van (%3 változott, %4 már megfelelt).%5")
        .arg(parts.join(QStringLiteral("; ")))
        .arg(m_changed.size() + m_matching.size())
        .arg(m_changed.size())
        .arg(m_matching.size())
        .arg(next);
}
