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

// A delivery as it is stored, with its heads.
struct Delivery {
    QString code;     // kod
    QString serial;   // sorsz_intra
    QString supplier; // tenyeszet
    QString place;    // cim
    QString arrival;  // datum
    QString contract; // bervagas
    QString state;    // levagott
    Counts counts;
};

// Inside a transaction: reads the delivery by its ID, takes its counter lock (the one the
// slaughter recording takes, "vagas:" + note number) and reads the delivery and its
// slaughtered heads again, so a batch recorded meanwhile on another workstation is
// counted. What a window stores for a delivery it picked comes from here, never from the
// fields that show it. Throws AppError when the delivery is gone or its head count is not
// a number.
Delivery lockedDelivery(const QSqlDatabase& db, const QString& deliveryId);
// The same, the counts alone.
Counts lockedCounts(const QSqlDatabase& db, const QString& deliveryId);

} // namespace DeliveryHeads
