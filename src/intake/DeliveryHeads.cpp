#include "DeliveryHeads.h"

#include "core/AppError.h"
#include "core/Text.h"

namespace {
const QString SlaughteredTotal =
    QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi");
const QString DeliveredHeads = QStringLiteral("SELECT db FROM beszallitasok WHERE ID = :pid");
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
    return sum.isEmpty() ? 0 : Text::toInt(sum);
}

Counts lockedCounts(const QSqlDatabase& db, const QString& deliveryId, const QString& serial)
{
    lockCounter(db, QStringLiteral("vagas:") + serial);
    SqlQuery delivery(db);
    delivery.exec(DeliveredHeads, {{QStringLiteral("pid"), deliveryId}});
    if (!delivery.next())
        throw AppError(QStringLiteral("A kiválasztott beszállítás már nincs meg az adatbázisban."));
    Counts counts;
    counts.delivered = Text::toInt(delivery.value(QStringLiteral("db")));
    counts.slaughtered = slaughtered(db, serial);
    return counts;
}

} // namespace DeliveryHeads
