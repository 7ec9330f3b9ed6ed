/*
 * Builds the SQL text for the two supplier tables and holds the county choices. Every statement is
 * the same text with only the table name swapped in by tableName. The named parameters (:pkod and
 * the rest) are left for the caller to bind.
 */
#include "Suppliers.h"

namespace Suppliers {

namespace {
QString tableName(Table table)
{
    // Any value but Own gives bervagas, so the two enum values map to the two tables one to one.
    return table == Table::Own ? QStringLiteral("sajatvagas") : QStringLiteral("bervagas");
}
} // namespace

ListQuery list(Table table)
{
    // Short master data without a key of its own: read whole.
    return ListQuery::whole(QStringLiteral("Select * from %1 ORDER BY kod ASC").arg(tableName(table)));
}

QString search(Table table)
{
    // The bound :pkod is compared with LIKE, so any % or _ in it acts as a wildcard; without one
    // it matches only the exact code.
    return QStringLiteral("Select kod,beszallito,helyseg,megye from %1 Where kod like :pkod ").arg(tableName(table));
}

QString countByCode(Table table)
{
    return QStringLiteral("Select COUNT(*) as n from %1 Where kod = :pkod").arg(tableName(table));
}

QString insert(Table table)
{
    return QStringLiteral("Insert into %1(kod,beszallito,helyseg,megye) values(:pkod,:pbeszallito,:phelyseg,:pmegye)")
        .arg(tableName(table));
}

const QStringList& foreignCounties()
{
    static const QStringList list = {QStringLiteral("SK"), QStringLiteral("CZ"), QStringLiteral("DE"),
                                     QStringLiteral("PL")};
    return list;
}

const QStringList& counties()
{
    // Built once on first use. "RO" comes after the foreign codes but is not one of them, so an
    // exact comparison against foreignCounties never matches it.
    static const QStringList list = QStringList{
        QStringLiteral("Bács-Kiskun"),
        QStringLiteral("Baranya"),
        QStringLiteral("Békés"),
        QStringLiteral("Borsod-Abaúj-Zemplén"),
        QStringLiteral("Budapest"),
        QStringLiteral("Csongrád-Csanád"),
        QStringLiteral("Fejér"),
        QStringLiteral("Győr-Moson-Sopron"),
        QStringLiteral("Hajdú-Bihar"),
        QStringLiteral("Heves"),
        QStringLiteral("Jász-Nagykun-Szolnok"),
        QStringLiteral("Komárom-Esztergom"),
        QStringLiteral("Nógrád"),
        QStringLiteral("Pest"),
        QStringLiteral("Somogy"),
        QStringLiteral("Szabolcs-Szatmár-Bereg"),
        QStringLiteral("Tolna"),
        QStringLiteral("Vas"),
        QStringLiteral("Veszprém"),
        QStringLiteral("Zala"),
    } + foreignCounties() + QStringList{QStringLiteral("RO")};
    return list;
}

} // namespace Suppliers
