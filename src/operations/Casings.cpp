/*
 * Helpers shared by the casings windows. They provide the fixed lists of contents and container
 * kinds, the key text of a container's counter row, a refill for look-up combos, a bar of
 * navigator buttons, and a delete of a grid's current row after confirmation. The lists are
 * function-local statics, so the returned references stay valid for the life of the program.
 */
#include "Casings.h"

#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlRecord>

namespace Casings {

const QStringList& contents()
{
    // The list is built on the first call; every later call returns the same object.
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
    // The serial follows a fixed prefix, so serial "1234" gives "belsorsz:1234".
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
    // The chosen text is read before clear(), which would otherwise empty it.
    const QString chosen = box->currentText();
    box->clear();
    box->addItems(items);
    const int keep = box->findText(chosen);
    // The old choice is kept if it is still offered; otherwise the first item is selected, or -1
    // (no selection) when the statement returned no rows. With "rekesz" chosen and new items
    // ["láda", "kád"], "láda" becomes current.
    box->setCurrentIndex(keep >= 0 ? keep : (items.isEmpty() ? -1 : 0));
}

Navigator navigator(const QString& name, QWidget* parent, bool editing)
{
    Navigator nav;
    nav.bar = new QWidget(parent);
    nav.bar->setObjectName(name);
    auto* row = new QHBoxLayout(nav.bar);
    row->setContentsMargins(0, 0, 0, 0);
    nav.remove = Controls::button(QStringLiteral("Delete"), QStringLiteral("Törlés"), nav.bar);
    row->addWidget(nav.remove);
    // Without editing, edit and post stay null, so callers must check them. Post starts disabled.
    if (editing) {
        nav.edit = Controls::button(QStringLiteral("Edit"), QStringLiteral("Szerkesztés"), nav.bar);
        nav.post = Controls::button(QStringLiteral("Post"), QStringLiteral("Mentés"), nav.bar);
        nav.post->setEnabled(false);
        row->addWidget(nav.edit);
        row->addWidget(nav.post);
    }
    nav.refresh = Controls::button(QStringLiteral("Refresh"), QStringLiteral("Frissítés"), nav.bar);
    row->addWidget(nav.refresh);
    row->addStretch(1);
    return nav;
}

bool deleteCurrentRow(FormBase& form, DataGrid* grid, const QString& table, const QString& keyColumn)
{
    // Deletion stops without asking when there is no current row or the row's key field is empty.
    const QString key = grid->currentField(keyColumn);
    if (grid->currentRow() < 0 || key.isEmpty())
        return false;
    if (!form.dialogs().question(&form, QStringLiteral("Valóban törli a kijelölt sort?")))
        return false;
    // Table and column are the program's own names, never typed text.
    SqlQuery::execute(form.sql(),
                      QStringLiteral("DELETE FROM %1 WHERE %2 = :pkey LIMIT 1").arg(table, keyColumn),
                      {{QStringLiteral("pkey"), key}});
    return true;
}

} // namespace Casings
