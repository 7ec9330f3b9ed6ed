#pragma once

#include "core/Database.h"

// A delivery's heads against the slaughter batches recorded for it in `vagas`, shared by
// the windows that offer what is left of a delivery (posting, weekend list) or trace it.
namespace DeliveryHeads {

// The heads slaughtered so far, as the total query returns it: "" when there is no batch.
QString slaughteredText(const QSqlDatabase& db, const QString& serial);
// The same as a number, 0 when there is no batch.
int slaughtered(const QSqlDatabase& db, const QString& serial);

struct Counts {
    int delivered = 0;
    int slaughtered = 0;
    int left() const { return delivered - slaughtered; }
};

// Inside a transaction: takes the delivery's counter lock (the one the slaughter recording
// takes, "vagas:" + note number) and reads both counts again, so a batch recorded meanwhile
// on another workstation is counted. Throws AppError when the delivery is gone or its head
// count is not a number.
Counts lockedCounts(const QSqlDatabase& db, const QString& deliveryId, const QString& serial);

} // namespace DeliveryHeads
