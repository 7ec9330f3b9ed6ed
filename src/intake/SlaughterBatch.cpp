#include "SlaughterBatch.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Text.h"

namespace {
const QString RecordedHeads = QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi");
const QString OpenRows =
    QStringLiteral("Select COUNT(*) as nyitott from beszallitasok Where sorsz_intra= :psorszi AND levagott = 'N'");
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
    return sum.isEmpty() ? 0 : Text::toInt(sum);
}

bool recordSlaughterBatch(const QSqlDatabase& db, const SlaughterBatch& batch)
{
    bool completes = false;
    inTransaction(db, [&] {
        lockCounter(db, QStringLiteral("vagas:") + batch.serial);
        const QString closedMeanwhile =
            QStringLiteral("A(z) %1 számú beszállítást időközben lezárták (egy másik munkaállomás rögzítette az "
                           "utolsó tételét); semmi sem került mentésre.")
                .arg(batch.serial);
        if (SqlQuery::scalar(db, OpenRows, {{QStringLiteral("psorszi"), batch.serial}}, QStringLiteral("nyitott")) ==
            QLatin1String("0"))
            throw AppError(closedMeanwhile);
        const int open = batch.delivered - recordedHeads(db, batch.serial);
        if (batch.heads > open)
            throw AppError(QStringLiteral("Ebből a beszállításból már csak %1 db adható ki! Semmi sem került "
                                          "mentésre.")
                               .arg(qMax(0, open)));
        SqlQuery::execute(db, InsertBatch,
                          {{QStringLiteral("pdatum"), batch.date},
                           {QStringLiteral("pkod"), batch.code},
                           {QStringLiteral("psorsz_intra"), batch.serial},
                           {QStringLiteral("ptenyeszet"), batch.supplier},
                           {QStringLiteral("pcim"), batch.place},
                           {QStringLiteral("pdb"), QString::number(batch.heads)},
                           {QStringLiteral("pbdatum"), batch.arrival},
                           {QStringLiteral("pszallas"), batch.barn},
                           {QStringLiteral("psorszam"), batch.range},
                           {QStringLiteral("pbervagas"), batch.contract}});
        completes = batch.heads == open;
        if (completes)
            executeChanging(db, CompleteDelivery,
                            {{QStringLiteral("plevagott"), QStringLiteral("Y")},
                             {QStringLiteral("psorszi"), batch.serial}},
                            closedMeanwhile);
    });
    return completes;
}
