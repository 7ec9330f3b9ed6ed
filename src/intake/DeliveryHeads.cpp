/*
 * Weighs a delivery's head count in beszallitasok against the sum of its batches in vagas.
 * lockedDelivery first reads the serial with a locking read, takes the counter lock, then rereads
 * the delivery row and the batch sum, so both reads reflect what other workstations committed
 * before the lock was granted.
 */
#include "DeliveryHeads.h"

#include "core/AppError.h"
#include "core/Text.h"

namespace {
// SUM over no matching batch gives no number, which slaughteredText returns as an empty string.
const QString SlaughteredTotal =
    QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi");
const QString DeliverySerial =
    QStringLiteral("SELECT sorsz_intra FROM beszallitasok WHERE ID = :pid FOR UPDATE");
const QString DeliveryRow = QStringLiteral("SELECT kod, sorsz_intra, tenyeszet, cim, datum, bervagas, "
                                           "levagott, db FROM beszallitasok WHERE ID = :pid");
} // namespace

namespace DeliveryHeads {

QString slaughteredText(const QSqlDatabase& db, const QString& serial)
{
    return SqlQuery::scalar(db, SlaughteredTotal, {{QStringLiteral("psorszi"), serial}},
                            QStringLiteral("kiadott"));
}

int slaughtered(const QSqlDatabase& db, const QString& serial)
{
    const QString sum = slaughteredText(db, serial);
    // Batches of 30 and 45 heads give "75" and so 75; with no batch the empty text gives 0.
    return sum.isEmpty() ? 0 : Text::toInt(sum);
}

Delivery lockedDelivery(const QSqlDatabase& db, const QString& deliveryId)
{
    // Throws when the ID matches no row, so a delivery deleted after it was picked stops the save.
    const auto read = [&](const QString& sql) {
        SqlQuery row(db);
        row.exec(sql, {{QStringLiteral("pid"), deliveryId}});
        if (!row.next())
            throw AppError(
                QStringLiteral("A kiválasztott beszállítás már nincs meg az adatbázisban; semmi sem "
                               "került mentésre."));
        return row;
    };
    // The note number names the lock. It is read with a locking read, which, unlike a plain
    // one, does not fix the transaction's snapshot before the lock is held: the reads below
    // must see what another workstation committed while this one waited.
    lockCounter(db, QStringLiteral("vagas:") + read(DeliverySerial).value(QStringLiteral("sorsz_intra")));
    // Read only after the lock, so the fields are the committed ones.
    const SqlQuery row = read(DeliveryRow);
    Delivery delivery;
    delivery.code = row.value(QStringLiteral("kod"));
    delivery.serial = row.value(QStringLiteral("sorsz_intra"));
    delivery.supplier = row.value(QStringLiteral("tenyeszet"));
    delivery.place = row.value(QStringLiteral("cim"));
    delivery.arrival = row.value(QStringLiteral("datum"));
    delivery.contract = row.value(QStringLiteral("bervagas"));
    delivery.state = row.value(QStringLiteral("levagott"));
    const QString heads = row.value(QStringLiteral("db"));
    // A non-numeric head count stops the save, naming the serial and the stored text.
    if (!Text::isInt(heads))
        throw AppError(
            QStringLiteral("A(z) %1 számú beszállítás darabszáma (\"%2\") nem egész szám; semmi sem "
                           "került mentésre.")
                .arg(delivery.serial, heads));
    delivery.counts.delivered = Text::toInt(heads);
    // Also summed after the lock, so a batch recorded elsewhere before the lock was released
    // counts against left().
    delivery.counts.slaughtered = slaughtered(db, delivery.serial);
    return delivery;
}

Counts lockedCounts(const QSqlDatabase& db, const QString& deliveryId)
{
    return lockedDelivery(db, deliveryId).counts;
}

} // namespace DeliveryHeads
