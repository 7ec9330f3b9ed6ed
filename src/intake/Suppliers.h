#pragma once

#include "core/ListQuery.h"

#include <QString>
#include <QStringList>

// The two supplier tables: own-slaughter suppliers (`sajatvagas`) and contract customers
// (`bervagas`), with the same columns. The statements on them are written here once.
namespace Suppliers {

enum class Table { Own, Contract };

// Every supplier of the table by code.
ListQuery list(Table table);
// The suppliers whose code is like :pkod.
QString search(Table table);
// How many suppliers have exactly the code :pkod (column n).
QString countByCode(Table table);
// One supplier from :pkod, :pbeszallito, :phelyseg, :pmegye.
QString insert(Table table);

// Counties whose own-slaughter suppliers are foreign (the TRACES notice); compared exactly.
const QStringList& foreignCounties();
// The county choices of the master data: the Hungarian counties, then the foreign codes
// and "RO".
const QStringList& counties();

} // namespace Suppliers
