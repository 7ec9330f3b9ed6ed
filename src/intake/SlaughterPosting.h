#pragma once

#include "core/Database.h"

// The day's slaughter posting list (`temp_kiir`), shared by every workstation: each posting
// gets the next range of sequence numbers from the counter row "temp_kiir" in the same
// locked transaction as its row, so postings from several workstations (or cluster nodes)
// never get overlapping ranges.
namespace SlaughterPosting {

// The delivery a posting is for, as the deliveries list shows it.
struct Delivery {
    QString id;
    QString serial;
    QString supplier;
    QString place;
    QString contract;
    QString code;
};

struct Result {
    bool posted = false;
    // The delivery's counts as read under the lock.
    int delivered = 0;
    int slaughtered = 0;
    // "11 - 20" when posted.
    QString range;
};

// Posts heads of the delivery unless the heads already slaughtered plus these would exceed
// the delivered count (then nothing is written and posted is false). Earlier postings do
// not count: they are not slaughter yet. Throws AppError (DbError).
Result post(const QSqlDatabase& db, const Delivery& delivery, int heads);

// Empties the list and starts the numbering again at 1, in one transaction.
void empty(const QSqlDatabase& db);

// The heads in the list, "0" when it is empty.
QString total(const QSqlDatabase& db);

} // namespace SlaughterPosting
