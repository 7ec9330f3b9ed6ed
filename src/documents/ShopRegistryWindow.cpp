/*
 * Keeps the list of shop names that the order sheet offers. save() inserts a trimmed, non-empty
 * name and reports it. It then reloads the open order sheet's list and its own table. Edits and
 * deletes in the table also reload the order sheet's list. The table shows the rows of bolt by
 * name.
 */
#include "ShopRegistryWindow.h"

#include "OrderSheetWindow.h"
#include "ui/RecordTable.h"
#include "core/AppError.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString InsertShop = QStringLiteral("Insert into bolt(boltnev) values(:pboltnev)");
} // namespace

ShopRegistryWindow::ShopRegistryWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form40"))
{
    setFrame(Frame::OnTop, QSize(520, 460));
    setWindowTitle(QStringLiteral("Bolt rögzítés:"));
    buildUi();
    // The name edit is limited according to the boltnev column of table bolt.
    limitToColumns(sql(), QStringLiteral("bolt"), {{m_name, QStringLiteral("boltnev")}});
    // Rows are keyed by id and sorted by name, with id deciding between equal names.
    m_shops->setTable(sql(), QStringLiteral("bolt"), QStringLiteral("id"),
                      {{QStringLiteral("boltnev"), QStringLiteral("boltnev")}},
                      QStringLiteral("boltnev ASC, id ASC"));

    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
    on(m_name, &LabeledEdit::enterPressed, [this] { save(); });
    // Any change in the table, such as an edit or delete through the navigator, also refreshes the
    // order sheet's list.
    connect(m_shops, &RecordTable::changed, this, [this] { guard([this] { refreshOrderSheet(); }); });

    guard([this] { m_shops->reload(); });
}

void ShopRegistryWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    m_name = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Bolt neve:"), this);
    m_saveButton = Controls::glyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Mentés"),
                                         Icons::Glyph::Form, Icons::ActionBlue, this);
    auto* entry = new QHBoxLayout;
    entry->addWidget(m_name, 1);
    entry->addWidget(m_saveButton, 0, Qt::AlignBottom);
    column->addLayout(entry);
    m_shops = new RecordTable(QStringLiteral("DBGrid1"), QStringLiteral("DBNavigator1"), dialogs(), this,
                              Qt::Horizontal,
                              RecordNavigator::Delete | RecordNavigator::Edit | RecordNavigator::Refresh);
    column->addWidget(m_shops, 1);
}

void ShopRegistryWindow::save()
{
    // The untrimmed text is kept for the confirmation message; only the trimmed name is stored.
    const QString typed = m_name->text();
    const QString name = typed.trimmed();
    // An empty name would only be an empty line in the order sheet's list.
    if (name.isEmpty())
        throw AppError(QStringLiteral("Adja meg a bolt nevét!"));
    SqlQuery::execute(sql(), InsertShop, {{QStringLiteral("pboltnev"), name}});
    dialogs().message(this, QLatin1Char('"') + typed + QStringLiteral("\" Bolt felvételre került."));
    m_name->clear();
    m_name->edit()->setFocus();
    // The order sheet is reloaded before this table, and only when it is open.
    refreshOrderSheet();
    m_shops->reload();
}

void ShopRegistryWindow::refreshOrderSheet()
{
    // Without a window registry or an open Form39, nothing is refreshed. A refreshed sheet keeps
    // its typed shop.
    if (auto* sheet = context().windows
                          ? context().windows->current<OrderSheetWindow>(QStringLiteral("Form39"))
                          : nullptr)
        sheet->reloadShops();
}
