/*
 * Holds the fixed content and container-kind lists and the counter key format that the casings
 * windows share, plus a helper that refills a combo box from one column of a query.
 */
#include "Casings.h"

#include <QComboBox>

namespace Casings {

const QStringList& contents()
{
    static const QStringList list = {
        QStringLiteral("bélháj"),          QStringLiteral("bőrke"),     QStringLiteral("csont"),
        QStringLiteral("fagyasztott máj"), QStringLiteral("gyomor"),    QStringLiteral("húgyhólyag"),
        QStringLiteral("kuláré"),          QStringLiteral("vékonybél"), QStringLiteral("vakbél"),
        QStringLiteral("vastagbél"),
    };
    return list;
}

const QStringList& containerKinds()
{
    static const QStringList list = {QStringLiteral("láda"), QStringLiteral("rekesz"),
                                     QStringLiteral("hordó"), QStringLiteral("kád")};
    return list;
}

QString containerKey(const QString& serial)
{
    // A serial "S1" gives the key "belsorsz:S1".
    return QStringLiteral("belsorsz:") + serial;
}

void fillLookup(QComboBox* box, const QSqlDatabase& db, const QString& sql, const QString& field,
                const SqlParams& params)
{
    QStringList items;
    SqlQuery q(db);
    q.exec(sql, params);
    while (q.next())
        items << q.value(field);
    // The text is taken before clear(), which would otherwise lose it. With no match the first
    // item is chosen, or none (-1) when the query returned no rows.
    const QString chosen = box->currentText();
    box->clear();
    box->addItems(items);
    const int keep = box->findText(chosen);
    box->setCurrentIndex(keep >= 0 ? keep : (items.isEmpty() ? -1 : 0));
}

} // namespace Casings
