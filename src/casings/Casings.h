#pragma once

#include "core/Database.h"

#include <QStringList>

class QComboBox;

// What the casings windows (serials, days, closing, traceability, lists) share.
namespace Casings {

// The contents a container may hold and the kinds of container, in the plant's order.
const QStringList& contents();
const QStringList& containerKinds();

// The key of a container's counter row (lockCounter): adding a day, closing and shipping
// take it first, so none of them acts on a state another workstation is changing.
QString containerKey(const QString& serial);

// Replaces a look-up box's items with one column of a statement's rows, keeping the
// chosen text when it is still offered (else the first item). Throws DbError.
void fillLookup(QComboBox* box, const QSqlDatabase& db, const QString& sql, const QString& field,
                const SqlParams& params = {});

} // namespace Casings
