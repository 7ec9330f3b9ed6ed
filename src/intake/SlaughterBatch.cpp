/*
 * Reads and writes slaughter batches in vagas against their delivery in beszallitasok.
 * recordedHeads sums the batches of one delivery number. recordSlaughterBatch does all its reads,
 * checks and writes inside one transaction, so a refusal thrown part-way leaves nothing written.
 * The inserted row takes the delivery's own values from the locked row, not from the batch.
 */
#include "SlaughterBatch.h"

#include "DeliveryHeads.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Text.h"

namespace {
const QString RecordedHeads =
    QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi");
const QString InsertBatch = QStringLiteral(
    "Insert into vagas(datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas) "
    "values(:pdatum,:pkod,:psorsz_intra,:ptenyeszet,:pcim,:pdb,:pbdatum,:pszallas,:psorszam,:pbervagas)");
// Conditional on the old state, so two workstations never close one delivery twice.
const QString CompleteDelivery = QStringLiteral(
    "UPDATE beszallitasok SET levagott = :plevagott WHERE sorsz_intra= :psorszi AND levagott = 'N'");
} // namespace

int recordedHeads(const QSqlDatabase& db, const QString& serial)
{
    const QString sum =
        SqlQuery::scalar(db, RecordedHeads, {{QStringLiteral("psorszi"), serial}}, QStringLiteral("kiadott"));
    // An empty sum, as with a delivery that has no batches yet, counts as 0.
    return sum.isEmpty() ? 0 : Text::toInt(sum);
}

bool recordSlaughterBatch(const QSqlDatabase& db, const SlaughterBatch& batch)
{
    // Set inside the transaction lambda; a throw from the lambda leaves the function before this
    // value is returned.
    bool completes = false;
    inTransaction(db, [&] {
        const DeliveryHeads::Delivery delivery = DeliveryHeads::lockedDelivery(db, batch.deliveryId);
        const QString closedMeanwhile =
            QStringLiteral(
                "A(z) %1 számú beszállítást időközben lezárták (egy másik munkaállomás rögzítette az "
                "utolsó tételét); semmi sem került mentésre.")
                .arg(delivery.serial);
        // Any state other than N refuses the batch before anything is written.
        if (delivery.state != QLatin1String("N"))
            throw AppError(closedMeanwhile);
        // A negative open count is shown as 0 in the refusal. With open 15, a batch of 16 is
        // refused and a batch of 15 goes in.
        const int open = delivery.counts.left();
        if (batch.heads > open)
            throw AppError(QStringLiteral("Ebből a beszállításból már csak %1 db adható ki! Semmi sem került "
                                          "mentésre.")
                               .arg(qMax(0, open)));
        SqlQuery::execute(db, InsertBatch,
                          {{QStringLiteral("pdatum"), batch.date},
                           {QStringLiteral("pkod"), delivery.code},
                           {QStringLiteral("psorsz_intra"), delivery.serial},
                           {QStringLiteral("ptenyeszet"), delivery.supplier},
                           {QStringLiteral("pcim"), delivery.place},
                           {QStringLiteral("pdb"), QString::number(batch.heads)},
                           {QStringLiteral("pbdatum"), delivery.arrival},
                           {QStringLiteral("pszallas"), batch.barn},
                           {QStringLiteral("psorszam"), batch.range},
                           {QStringLiteral("pbervagas"), delivery.contract}});
        // Only a batch equal to the open count closes the delivery: with open 15, a batch of 15
        // closes it and a batch of 10 leaves it open.
        completes = batch.heads == open;
        if (completes)
            executeChanging(db, CompleteDelivery,
                            {{QStringLiteral("plevagott"), QStringLiteral("Y")},
                             {QStringLiteral("psorszi"), delivery.serial}},
                            closedMeanwhile);
    });
    return completes;
}
