/*
 * Writes postings to the shared temp_kiir list. post checks the delivery's locked counts, takes
 * the range after both the counter row and the highest number already in the list, inserts the row
 * and advances the counter, all in one transaction. empty deletes every row and sets the counter
 * to 0 under the same lock. total sums the heads.
 */
#include "SlaughterPosting.h"

#include "DeliveryHeads.h"
#include "core/Text.h"

namespace {
const QString InsertPosting =
    QStringLiteral("Insert into temp_kiir(ktenyeszto,kcim,kdb,bervagas,sorsz_intra,kod,sorszam) "
                   "values(:pktenyeszto,:pkcim,:pkdb,:pbervagas,:psorsz_intra,:pkod,:psorszam)");
const QString EmptyPostings = QStringLiteral("DELETE FROM temp_kiir ");
const QString PostingTotal = QStringLiteral("SELECT SUM(kdb) AS osszesen FROM temp_kiir");
// The counter row of the ranges: the last sequence number handed out, 0 after emptying.
const QString RangeCounter = QStringLiteral("temp_kiir");
// The highest last number in the list, also of rows the counter did not hand out (an older
// program on another workstation).
const QString HighestPosted = QStringLiteral(
    "SELECT MAX(CAST(TRIM(SUBSTRING_INDEX(sorszam, '-', -1)) AS UNSIGNED)) AS utolso FROM temp_kiir");
} // namespace

namespace SlaughterPosting {

Result post(const QSqlDatabase& db, const Delivery& delivery, int heads)
{
    Result result;
    inTransaction(db, [&] {
        // Reset on each run of the body, so a refused or early-ending run reports only the counts
        // it read itself.
        result = Result{};
        const DeliveryHeads::Counts counts = DeliveryHeads::lockedCounts(db, delivery.id);
        result.delivered = counts.delivered;
        result.slaughtered = counts.slaughtered;
        // Refusal example: 40 delivered, 35 slaughtered and 6 asked gives 41 > 40, so nothing is
        // written and posted stays false.
        if (counts.slaughtered + heads > counts.delivered)
            return;
        const qint64 handedOut = lockCounter(db, RangeCounter);
        const QString highest = SqlQuery::scalar(db, HighestPosted, {}, QStringLiteral("utolso"));
        const qint64 posted = highest.isEmpty() ? 0 : Text::toInt(highest);
        // A counter of 10 with 14 as the highest posted number gives first 15. With 6 heads, last
        // is 20, the range is "15 - 20" and the counter becomes 20.
        const int first = int(qMax(handedOut, posted)) + 1;
        const int last = first + heads - 1;
        const QString range = QStringLiteral("%1 - %2").arg(first).arg(last);
        SqlQuery::execute(db, InsertPosting,
                          {{QStringLiteral("pktenyeszto"), delivery.supplier},
                           {QStringLiteral("pkcim"), delivery.place},
                           {QStringLiteral("pkdb"), QString::number(heads)},
                           {QStringLiteral("pbervagas"), delivery.contract.trimmed()},
                           {QStringLiteral("psorsz_intra"), delivery.serial.trimmed()},
                           {QStringLiteral("pkod"), delivery.code.trimmed()},
                           {QStringLiteral("psorszam"), range}});
        setCounter(db, RangeCounter, last);
        result.range = range;
        result.posted = true;
    });
    return result;
}

void empty(const QSqlDatabase& db)
{
    inTransaction(db, [&] {
        // Locked first, as post does, so the delete and the reset to 0 happen under the same
        // counter lock that a post takes.
        lockCounter(db, RangeCounter);
        SqlQuery::execute(db, EmptyPostings);
        setCounter(db, RangeCounter, 0);
    });
}

QString total(const QSqlDatabase& db)
{
    const QString sum = SqlQuery::scalar(db, PostingTotal, {}, QStringLiteral("osszesen"));
    return sum.isEmpty() ? QStringLiteral("0") : sum;
}

} // namespace SlaughterPosting
