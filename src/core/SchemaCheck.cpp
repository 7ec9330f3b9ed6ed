/*
 * Compares the live database with the expected schema script. missing() reads every table and
 * column of the current database in one information_schema query, then walks each CREATE TABLE
 * statement of the script. require() turns a non-empty result into an error that names what is
 * missing and gives the upgrade command.
 */
#include "SchemaCheck.h"

#include "AppError.h"
#include "Database.h"
#include "SchemaScript.h"

#include <QHash>
#include <QSet>

namespace SchemaCheck {

QStringList missing(const QSqlDatabase& db)
{
    // Table names are looked up exactly as the server returns them, while column names are
    // compared lower-cased on both sides.
    QHash<QString, QSet<QString>> present; // table -> lower-case column names
    SqlQuery q(db);
    q.exec(QStringLiteral("SELECT TABLE_NAME AS t, COLUMN_NAME AS c FROM information_schema.COLUMNS "
                          "WHERE TABLE_SCHEMA = DATABASE()"));
    while (q.next())
        present[q.value(QStringLiteral("t"))].insert(q.value(QStringLiteral("c")).toLower());

    QStringList absent;
    for (const SchemaScript::Statement* table : SchemaScript::expected().creates()) {
        const auto found = present.constFind(table->table);
        // A missing table is named once, and its columns are not listed as well.
        if (found == present.cend()) {
            absent << table->table;
            continue;
        }
        for (const QString& column : table->columns)
            if (!found->contains(column.toLower()))
                absent << table->table + QLatin1Char('.') + column;
    }
    return absent;
}

void require(const QSqlDatabase& db, const QString& configPath)
{
    const QStringList absent = missing(db);
    if (absent.isEmpty())
        return;
    throw AppError(QStringLiteral("Az adatbázisból hiányzik, amit a program használ: %1.\n\n"
                                  "A régi rendszer adatbázisát frissíteni kell (előtte készítsen mentést), "
                                  "ezzel a paranccsal:\nscripts/upgrade-db \"%2\"")
                       .arg(absent.join(QStringLiteral(", ")), configPath));
}

} // namespace SchemaCheck
