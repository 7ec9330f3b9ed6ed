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

// From the least disturbing to the most: the first one the server accepts is used.
const QStringList AlterWays = {
    QStringLiteral("ALGORITHM=NOCOPY, LOCK=NONE"),
    QStringLiteral("ALGORITHM=INPLACE, LOCK=NONE"),
    QStringLiteral("ALGORITHM=INPLACE, LOCK=SHARED"),
    QStringLiteral("ALGORITHM=COPY, LOCK=SHARED"),
};

// The script's table as the server makes it, under a name of its own, for this session only.
const QString ReferencePrefix = QStringLiteral("vz_upgrade_ref_");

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
    return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s");
}
} // namespace

// A table as SHOW CREATE TABLE gives it: column and index definitions, compared as the
// server writes them, so two definitions are equal exactly when the server makes the same.
struct SchemaUpgrade::Shape {
    QStringList columns;                  // in order
    QHash<QString, QString> columnDef;    // lower-case name -> definition
    QStringList indexes;                  // "PRIMARY" or the name, in order
    QHash<QString, QString> indexDef;     // lower-case name -> definition
    QHash<QString, QStringList> indexColumns;
    QString engine;
    QString charset;
    QString collation;

    bool hasColumn(const QString& name) const { return columnDef.contains(name.toLower()); }
    bool hasIndex(const QString& name) const { return indexDef.contains(name.toLower()); }
};

SchemaUpgrade::SchemaUpgrade(const QSqlDatabase& db, const SchemaScript& script, Output out)
    : m_db(db), m_script(script), m_out(std::move(out))
{
}

SchemaUpgrade::Shape SchemaUpgrade::shapeOf(const QString& table) const
{
    SqlQuery q(m_db);
    q.exec(QStringLiteral("SHOW CREATE TABLE ") + quoted(table));
    if (!q.next())
        throw DbError(QStringLiteral("A(z) %1 tábla szerkezete nem olvasható.").arg(table));
    const QString create = q.query().value(1).toString();

    static const QRegularExpression column(QStringLiteral("^\\s+`(\\w+)`\\s"));
    static const QRegularExpression index(
        QStringLiteral("^\\s+(PRIMARY KEY|(?:UNIQUE |FULLTEXT |SPATIAL )?KEY `(\\w+)`)\\s*\\((.*)\\)"));
    static const QRegularExpression indexColumn(QStringLiteral("`(\\w+)`"));
    static const QRegularExpression engine(QStringLiteral("\\bENGINE=(\\w+)"));
    static const QRegularExpression charset(QStringLiteral("\\bCHARSET=(\\w+)"));
    static const QRegularExpression collation(QStringLiteral("\\bCOLLATE=(\\w+)"));
    Shape shape;
    const QStringList lines = create.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        QRegularExpressionMatch m = column.match(line);
        if (m.hasMatch()) {
            shape.columns << m.captured(1);
            shape.columnDef.insert(m.captured(1).toLower(), line.trimmed());
            continue;
        }
        m = index.match(line);
        if (m.hasMatch()) {
            const QString name = m.captured(2).isEmpty() ? QStringLiteral("PRIMARY") : m.captured(2);
            shape.indexes << name;
            shape.indexDef.insert(name.toLower(), line.trimmed());
            QStringList columns;
            auto it = indexColumn.globalMatch(m.captured(3));
            while (it.hasNext())
                columns << it.next().captured(1);
            shape.indexColumns.insert(name.toLower(), columns);
        }
    }
    const QString options = lines.isEmpty() ? QString() : lines.last();
    shape.engine = engine.match(options).captured(1);
    shape.charset = charset.match(options).captured(1);
    shape.collation = collation.match(options).captured(1);
    return shape;
}

// Runs one ALTER TABLE of the clauses in the least disturbing way the server accepts; returns
// that way.
QString SchemaUpgrade::alter(const QString& table, const QStringList& clauses) const
{
    const QString sql = QStringLiteral("ALTER TABLE %1 %2").arg(quoted(table), clauses.join(QStringLiteral(", ")));
    for (const QString& way : AlterWays) {
        try {
            SqlQuery::execute(m_db, sql + QStringLiteral(", ") + way);
            return way;
        } catch (const DbError& e) {
            if (e.serverCode() != AlterNotSupported && e.serverCode() != AlterNotSupportedReason)
                throw;
        }
    }
    SqlQuery::execute(m_db, sql);
    return QStringLiteral("ALGORITHM=DEFAULT");
}

// Up to three values that repeat under the given columns, with their counts.
QStringList SchemaUpgrade::repeatedValues(const QString& table, const QStringList& columns) const
{
    SqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT CONCAT_WS(' | ', %1) AS v, COUNT(*) AS n FROM %2 GROUP BY %1 "
                          "HAVING COUNT(*) > 1 ORDER BY %1 LIMIT 3")
               .arg(quotedList(columns), quoted(table)));
    QStringList repeated;
    while (q.next())
        repeated << QStringLiteral("\u201e%1\u201d %2-szer").arg(q.value(QStringLiteral("v")), q.value(QStringLiteral("n")));
    return repeated;
}

void SchemaUpgrade::upgradeTable(const SchemaScript::Statement& table)
{
    const QString& name = table.table;
    if (!m_existing.contains(name)) {
        SqlQuery::execute(m_db, table.sql);
        m_out(QStringLiteral("%1: a tábla létrehozva").arg(name));
        m_changed << name;
        return;
    }

    static const QRegularExpression header(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?\\w+`?"),
        QRegularExpression::CaseInsensitiveOption);
    const QString reference = ReferencePrefix + name;
    SqlQuery::execute(m_db, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + quoted(reference));
    QString create = table.sql;
    create.replace(header, QStringLiteral("CREATE TEMPORARY TABLE ") + quoted(reference));
    SqlQuery::execute(m_db, create);
    const Shape want = shapeOf(reference);
    SqlQuery::execute(m_db, QStringLiteral("DROP TEMPORARY TABLE ") + quoted(reference));
    const Shape have = shapeOf(name);

    QStringList refusals;
    if (have.engine.compare(want.engine, Qt::CaseInsensitive) != 0)
        refusals << QStringLiteral("a tábla motorja %1, nem %2").arg(have.engine, want.engine);
    if (have.charset != want.charset || have.collation != want.collation)
        refusals << QStringLiteral("a tábla karakterkészlete %1 %2, nem %3 %4")
                        .arg(have.charset, have.collation, want.charset, want.collation);

    QStringList clauses;
    QStringList added;
    QString previous;
    for (const QString& column : want.columns) {
        const QString def = want.columnDef.value(column.toLower());
        if (have.hasColumn(column)) {
            const QString found = have.columnDef.value(column.toLower());
            if (found != def)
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
            if (found != def)
                refusals << QStringLiteral("a(z) %1 tábla %2 indexe \u201e%3\u201d, a séma szerint \u201e%4\u201d")
                                .arg(name, index, found, def);
            continue;
        }
        const bool unique = index == QLatin1String("PRIMARY") || def.startsWith(QLatin1String("UNIQUE"));
        const bool onExisting = std::all_of(columns.cbegin(), columns.cend(),
                                            [&have](const QString& c) { return have.hasColumn(c); });
        if (unique && onExisting && refusals.isEmpty()) {
            const QStringList repeated = repeatedValues(name, columns);
            if (!repeated.isEmpty())
                refusals << QStringLiteral("a(z) %1 kulcs nem adható hozzá, mert a(z) %2.%3 értékei ismétlődnek: %4")
                                .arg(index, name, columns.join(QLatin1Char('+')), repeated.join(QStringLiteral(", ")));
        }
        clauses << QStringLiteral("ADD ") + def;
        added << QStringLiteral("index %1").arg(index);
    }
    QStringList kept;
    for (const QString& column : have.columns)
        if (!want.hasColumn(column))
            kept << QStringLiteral("oszlop %1").arg(column);
    for (const QString& index : have.indexes)
        if (!want.hasIndex(index))
            kept << QStringLiteral("index %1").arg(index);

    if (!refusals.isEmpty()) {
        m_out(QStringLiteral("%1: NEM VÁLTOZOTT, mert nem egyeztethető a sémával: %2")
                  .arg(name, refusals.join(QStringLiteral("; "))));
        m_refused << name;
        return;
    }
    if (!kept.isEmpty())
        m_out(QStringLiteral("%1: megtartva, ami nincs a sémában: %2").arg(name, kept.join(QStringLiteral(", "))));
    if (clauses.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    const QString way = alter(name, clauses);
    m_out(QStringLiteral("%1: hozzáadva: %2 (%3; %4)")
              .arg(name, added.join(QStringLiteral(", ")), way, seconds(timer.elapsed())));
    m_changed << name;
}

void SchemaUpgrade::insertRows(const SchemaScript::Statement& statement)
{
    if (m_refused.contains(statement.table) || m_failed.contains(statement.table))
        return;
    const int rows = SqlQuery::execute(m_db, statement.sql);
    if (rows > 0) {
        m_out(QStringLiteral("%1: %2 kezdősor hozzáadva").arg(statement.table).arg(rows));
        if (!m_changed.contains(statement.table))
            m_changed << statement.table;
    }
}

void SchemaUpgrade::countPlainPasswords()
{
    if (!m_existing.contains(QStringLiteral("login")) && !m_changed.contains(QStringLiteral("login")))
        return;
    SqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT password FROM login"));
    m_plainPasswords = 0;
    while (q.next())
        if (!Password::isCryptHash(q.value(QStringLiteral("password"))))
            ++m_plainPasswords;
    if (m_plainPasswords > 0)
        m_out(QStringLiteral("login: %1 felhasználó jelszava nyílt szöveg (nem crypt(3) alakú); a program így is "
                             "elfogadja, de cserélje le: openssl passwd -6 (lásd a README-t)")
                  .arg(m_plainPasswords));
}

bool SchemaUpgrade::run()
{
    m_changed.clear();
    m_refused.clear();
    m_failed.clear();
    m_existing.clear();
    SqlQuery::execute(m_db, QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(TableLockWaitSeconds));
    SqlQuery tables(m_db);
    tables.exec(QStringLiteral("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_TYPE = 'BASE TABLE'"));
    while (tables.next())
        m_existing << tables.value(QStringLiteral("t"));

    for (const SchemaScript::Statement& statement : m_script.statements) {
        try {
            if (statement.creates)
                upgradeTable(statement);
            else if (!statement.table.isEmpty())
                insertRows(statement);
        } catch (const AppError& e) {
            // The table's one statement ends whole or not at all: the table is as it was or
            // finished, usable either way, and the next run tells which.
            m_out(QStringLiteral("%1: HIBA, a változtatás megszakadt; a tábla a régi vagy a kész szerkezetű, "
                                 "használható, a következő futás befejezi: %2")
                      .arg(statement.table, e.message()));
            m_failed << statement.table;
        }
    }
    try {
        countPlainPasswords();
    } catch (const AppError& e) {
        m_out(QStringLiteral("login: a jelszavak nem olvashatók: %1").arg(e.message()));
    }

    if (!m_refused.isEmpty() || !m_failed.isEmpty()) {
        QStringList left = m_refused + m_failed;
        m_out(QStringLiteral("Nem teljes: %1 nem felel meg a sémának (%2). A többi tábla rendben van; a hiba "
                             "elhárítása után futtassa újra.")
                  .arg(left.size())
                  .arg(left.join(QStringLiteral(", "))));
        return false;
    }
    if (m_changed.isEmpty())
        m_out(QStringLiteral("Semmi sem változott: az adatbázis már megfelel a sémának."));
    else
        m_out(QStringLiteral("Kész: %1 tábla változott (%2); az adatbázis megfelel a sémának.")
                  .arg(m_changed.size())
                  .arg(m_changed.join(QStringLiteral(", "))));
    return true;
}
