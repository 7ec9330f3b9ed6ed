/*
 * Lists every delivery, lets the user pick one and types its weight into `beszallitasok.kg`.
 * Clicking a grid row copies that row's columns into read-only fields and keeps its ID in
 * `m_deliveryId`. The button or Enter in the weight field runs `save()`. `save()` checks that the
 * row still exists, updates `kg` for that ID, then clears the fields and reloads the list.
 * Clearing also forgets the ID, so a row must be picked again before the next save changes
 * anything.
 */
#include "WeightsWindow.h"

#include "core/AppError.h"

#include "output/ListBrowser.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every delivery, the latest recorded first.
const QString Deliveries = QStringLiteral("Select ID,datum,sorsz_intra,tenyeszet,cim,db,kg  from beszallitasok");
const QString DeliveriesOrder = QStringLiteral("ID DESC");
const QString UpdateWeight = QStringLiteral("UPDATE beszallitasok SET kg = :pkg WHERE ID= :pid");
// COUNT(*) returns one row even when no delivery has the ID, so `scalar` yields "0" rather than
// nothing, and `save()` tests for exactly that.
const QString DeliveryExists = QStringLiteral("SELECT COUNT(*) AS n FROM beszallitasok WHERE ID = :pid");
} // namespace

WeightsWindow::WeightsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form35"))
{
    setFrame(Frame::OnTop);
    resize(980, 640);
    buildUi();

    // The list gets its statement as a callable with no extra conditions, sorted by
    // `DeliveriesOrder`.
    m_list->setStatement([] { return ListQuery::paged(Deliveries, {}, DeliveriesOrder); });
    on(m_grid, &DataGrid::cellClicked, [this] { deliveryChosen(); });
    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
    on(m_weightEdit, &LabeledEdit::enterPressed, [this] { save(); });
    // Ties the weight field to the `kg` column of `beszallitasok`, so the field's limits follow
    // that column.
    limitToColumns(sql(), QStringLiteral("beszallitasok"), {{m_weightEdit, QStringLiteral("kg")}});
}

void WeightsWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* grid = new QGridLayout;
    QGroupBox* fields = Controls::groupBox(QStringLiteral("GroupBox1"), QString(), this, grid);
    m_idEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("ID:"), fields);
    m_dateEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Dátum:"), fields);
    m_serialEdit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Sorszám/INTRA:"), fields);
    m_farmEdit = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("Tenyészet:"), fields);
    m_placeEdit = new LabeledEdit(QStringLiteral("LabeledEdit5"), QStringLiteral("Cím:"), fields);
    m_headsEdit = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("Mennyisége:"), fields);
    // Only the weight stays editable; the other fields just show the chosen row.
    for (LabeledEdit* e : {m_idEdit, m_dateEdit, m_serialEdit, m_farmEdit, m_placeEdit, m_headsEdit})
        e->setReadOnly(true);
    m_weightEdit = new LabeledEdit(QStringLiteral("LabeledEdit7"), QStringLiteral("Tömeg:"), fields);
    m_weightEdit->edit()->setStyleSheet(QStringLiteral("color:navy; font-size:18pt; font-weight:bold;"));
    m_weightEdit->label()->setStyleSheet(QStringLiteral("color:navy; font-weight:bold;"));
    m_saveButton = new QPushButton(QStringLiteral("Frissít"), fields);
    m_saveButton->setObjectName(QStringLiteral("Button1"));
    m_saveButton->setMinimumHeight(40);

    grid->addWidget(m_idEdit, 0, 0);
    grid->addWidget(m_dateEdit, 0, 1);
    grid->addWidget(m_serialEdit, 0, 2, 1, 2);
    grid->addWidget(m_farmEdit, 1, 0, 1, 2);
    grid->addWidget(m_placeEdit, 1, 2);
    grid->addWidget(m_headsEdit, 1, 3);
    grid->addWidget(m_weightEdit, 0, 4, 2, 1, Qt::AlignVCenter);
    grid->addWidget(m_saveButton, 0, 5, 2, 1, Qt::AlignBottom);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_list = new ListBrowser(*this, *m_grid);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(fields);
    body->addWidget(m_grid, 1);
    column->addLayout(body, 1);
}

// Each activation reloads, so weights saved in another window show up. It also clears any earlier
// choice, so a save right after activation only reloads.
void WeightsWindow::onActivated()
{
    reload();
    clearFields();
}

void WeightsWindow::onClosed()
{
    m_grid->clear();
}

void WeightsWindow::reload()
{
    m_list->load();
}

void WeightsWindow::deliveryChosen()
{
    // Reads a column of the grid's current row by its column name.
    const auto field = [this](const char* name) { return m_grid->currentField(QLatin1String(name)); };
    m_deliveryId = field("ID");
    m_idEdit->setText(m_deliveryId);
    m_dateEdit->setText(field("datum"));
    m_serialEdit->setText(field("sorsz_intra"));
    m_farmEdit->setText(field("tenyeszet"));
    m_placeEdit->setText(field("cim"));
    m_headsEdit->setText(field("db"));
    m_weightEdit->setText(field("kg"));
    // Focus moves to the weight so the user can type it and press Enter straight away.
    m_weightEdit->setFocus();
}

// When the row has gone, the AppError leaves before the fields are cleared, so the typed weight
// stays on screen. The weight text is passed to the query as typed; nothing here converts or
// checks it as a number.
void WeightsWindow::save()
{
    // With no delivery chosen there is no row to change.
    if (!m_deliveryId.isEmpty()) {
        const SqlParams id{{QStringLiteral("pid"), m_deliveryId}};
        if (SqlQuery::scalar(sql(), DeliveryExists, id, QStringLiteral("n")) == QLatin1String("0"))
            throw AppError(
                QStringLiteral("A kiválasztott beszállítás (ID: %1) már nincs meg az adatbázisban; a "
                               "súly nem került mentésre.")
                    .arg(m_deliveryId));
        // The two parameter sets are joined, giving the update both `:pkg` and `:pid`.
        SqlQuery::execute(sql(), UpdateWeight, SqlParams{{QStringLiteral("pkg"), m_weightEdit->text()}} + id);
    }
    clearFields();
    reload();
}

void WeightsWindow::clearFields()
{
    for (LabeledEdit* e :
         {m_idEdit, m_dateEdit, m_serialEdit, m_farmEdit, m_placeEdit, m_headsEdit, m_weightEdit})
        e->clear();
    // Dropping the ID is what turns the next `save()` into a plain reload until a row is clicked.
    m_deliveryId.clear();
}
