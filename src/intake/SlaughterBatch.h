#pragma once

#include <QSqlDatabase>
#include <QString>

// One slaughter batch of a delivery, as the slaughter window records it. The delivery's
// own values (code, note number, supplier, place, arrival, contract mark, head count) are
// read from its row at the save.
struct SlaughterBatch {
    QString deliveryId; // the picked delivery's beszallitasok.ID
    QString date;       // slaughter date, yyyy-MM-dd
    QString barn;       // this batch's szallas
    int heads = 0;
    QString range; // sorszam, "13 - 30"
};

// Records a batch under the read-then-write rule: in one transaction the delivery's counter
// row is locked, the delivery (its head count and state) and the heads already recorded are
// read again, a batch that would go past the delivered count (or a delivery closed or
// removed meanwhile) is refused
// with AppError and nothing is written; otherwise the row goes in, and the batch that brings
// the heads exactly to the delivered count closes the delivery ("levagott" "N" -> "Y", only
// from "N"). Returns true when this batch closed the delivery.
bool recordSlaughterBatch(const QSqlDatabase& db, const SlaughterBatch& batch);

// The heads already recorded for a delivery number (0 when none).
int recordedHeads(const QSqlDatabase& db, const QString& serial);
