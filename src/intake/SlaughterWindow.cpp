/*
 * Lets the slaughter hall pick a delivery awaiting slaughter from the grid and record a batch of
 * its heads. Choosing a row copies the delivery into read-only fields, counts the heads already
 * recorded for its serial and offers the rest. Recording checks the count again, saves through
 * recordSlaughterBatch with the next range from the window's own counter, adds the heads to the
 * daily count and disables the batch until another row is picked. The grid is read again when a
 * batch completes a delivery or a save is refused. Closing resets the counter, the daily count and
 * the list.
 */
#include "SlaughterWindow.h"

#include "SlaughterBatch.h"

#include "core/AppError.h"
#include "core/ListQuery.h"
#include "core/Text.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Only rows with levagott "N" are listed, newest first, with time and ID breaking ties.
const QString OpenDeliveries =
    QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas,ID from beszallitasok "
                   "WHERE levagott= :plevagott ORDER BY datum DESC, ora DESC, ID DESC");
// Placeholder text of the supplier label while no delivery is chosen.
const QString NoName = QStringLiteral("nev");
} // namespace

SlaughterWindow::SlaughterWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form16"))
{
    setFrame(Frame::OnTop);
    resize(1120, 720);
    buildUi();

    on(m_grid, &DataGrid::cellClicked, [this] { deliveryChosen(true); });
    on(m_grid, &DataGrid::cellKeyed, [this] { deliveryChosen(false); });
    on(m_recordButton, &QPushButton::clicked, [this] { recordBatch(); });

    // Nothing can be recorded until a delivery has been chosen.
    setBatchEnabled(false);
    clearDelivery();
    limitToColumns(sql(), QStringLiteral("vagas"), {{m_batchBarnEdit, QStringLiteral("szallas")}});
    m_dailyCount->setText(QStringLiteral("0"));
    guard([this] { openDeliveries(); });
}

void SlaughterWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* grid = new QGridLayout;
    QGroupBox* details =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Minősítési adatok: "), this, grid);

    QLabel* dateCaption =
        Controls::label(QStringLiteral("StaticText1"), QStringLiteral("Vágás ideje: "), details);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), details);
    m_datePicker->setMinimumWidth(130);

    m_supplierLabel = Controls::label(QStringLiteral("Label4"), NoName, details);
    m_supplierLabel->setStyleSheet(
        QStringLiteral("font-size:18pt; font-weight:bold; text-decoration:underline; color:#1d3a5c;"));
    // The hidden supplier label keeps its space, so showing it on a pick does not shift the
    // layout.
    QSizePolicy keepSpace = m_supplierLabel->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    m_supplierLabel->setSizePolicy(keepSpace);

    m_arrivalEdit = new LabeledEdit(QStringLiteral("LabeledEdit5"), QStringLiteral("Dátum: "), details);
    m_codeEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Kód: "), details);
    m_serialEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Sorszám / Intra:"), details);
    m_barnsEdit = new LabeledEdit(QStringLiteral("LabeledEdit7"), QStringLiteral("Szállás:"), details);
    m_contractEdit = new LabeledEdit(QStringLiteral("LabeledEdit9"), QStringLiteral("Bérvágás:"), details);
    m_placeEdit = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("Cím:"), details);
    for (LabeledEdit* e : {m_arrivalEdit, m_codeEdit, m_serialEdit, m_barnsEdit, m_contractEdit, m_placeEdit})
        e->setReadOnly(true);

    m_deliveredEdit = Controls::readOnlyEdit(QStringLiteral("Edit1"), details);
    m_recordedEdit = Controls::readOnlyEdit(QStringLiteral("Edit2"), details);
    auto* deliveredCaption = new QLabel(QStringLiteral("Összes beérkezés: "), details);
    auto* recordedCaption = new QLabel(QStringLiteral("Eddig kiadott: "), details);

    m_batchBarnEdit = new LabeledEdit(QStringLiteral("LabeledEdit8"), QStringLiteral("Szállás száma:"),
                                      details, LabeledEdit::CaptionPosition::Left);
    m_batchCountEdit = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("Kiadható:"), details,
                                       LabeledEdit::CaptionPosition::Left);
    for (LabeledEdit* e : {m_batchBarnEdit, m_batchCountEdit})
        e->edit()->setStyleSheet(QStringLiteral("font-size:14pt; font-weight:bold;"));
    m_recordButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"),
                                                Icons::Glyph::Knife, QColor(0xa2, 0x3b, 0x3b), details);
    m_recordButton->setMinimumWidth(120);

    QGroupBox* daily =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Napi darabszám "), details);
    m_dailyCount = Controls::label(QStringLiteral("Label3"), QStringLiteral("0"), daily);
    m_dailyCount->setAlignment(Qt::AlignCenter);
    m_dailyCount->setStyleSheet(QStringLiteral("color:#c00000; font-size:40pt; font-weight:bold;"));
    m_dailyCount->setMinimumWidth(170);
    daily->layout()->addWidget(m_dailyCount);

    grid->setHorizontalSpacing(10);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dateCaption);
    dateRow->addWidget(m_datePicker);
    dateRow->addSpacing(30);
    dateRow->addWidget(m_supplierLabel, 1);
    grid->addLayout(dateRow, 0, 0, 1, 6);
    grid->addWidget(m_arrivalEdit, 1, 0);
    grid->addWidget(m_codeEdit, 1, 1);
    grid->addWidget(m_serialEdit, 1, 2, 1, 2);
    grid->addWidget(m_barnsEdit, 1, 4);
    grid->addWidget(m_contractEdit, 1, 5);
    grid->addWidget(m_placeEdit, 2, 0, 1, 2);
    auto* totals = new QHBoxLayout;
    totals->addWidget(deliveredCaption);
    totals->addWidget(m_deliveredEdit);
    totals->addSpacing(12);
    totals->addWidget(recordedCaption);
    totals->addWidget(m_recordedEdit);
    grid->addLayout(totals, 2, 2, 1, 4, Qt::AlignBottom);
    auto* batch = new QHBoxLayout;
    batch->addWidget(m_batchBarnEdit);
    batch->addSpacing(12);
    batch->addWidget(m_batchCountEdit);
    batch->addSpacing(12);
    batch->addWidget(m_recordButton);
    batch->addStretch(1);
    grid->addLayout(batch, 3, 0, 1, 6);
    grid->addWidget(daily, 0, 6, 4, 1);
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 1);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(details);
    body->addWidget(m_grid, 1);
    column->addLayout(body, 1);
}

void SlaughterWindow::openDeliveries()
{
    // Only the deliveries awaiting slaughter: a short list, read whole.
    m_grid->setQuery(sql(),
                     ListQuery::whole(OpenDeliveries, {{QStringLiteral("plevagott"), QStringLiteral("N")}})
                         .hidingColumns({QStringLiteral("ID")}));
}

void SlaughterWindow::deliveryChosen(bool byMouse)
{
    const int row = m_grid->currentRow();
    // With no current row (an empty list), the fields stay as they are.
    if (row < 0)
        return;
    if (byMouse)
        m_batchBarnEdit->clear();
    m_batchCountEdit->clear();
    // Cleared before the fields are read and set again only at the end. If counting the recorded
    // heads fails, the window holds no delivery and recordBatch refuses to record.
    m_deliveryId.clear();

    const auto field = [this](const char* name) { return m_grid->currentField(QLatin1String(name)); };
    m_arrivalEdit->setText(field("datum"));
    m_codeEdit->setText(field("kod"));
    m_serialEdit->setText(field("sorsz_intra"));
    m_supplierLabel->setText(field("tenyeszet"));
    if (byMouse)
        m_supplierLabel->setVisible(true);
    m_placeEdit->setText(field("cim"));
    m_barnsEdit->setText(field("szallas"));
    m_contractEdit->setText(field("bervagas"));
    m_deliveredEdit->setText(field("db"));
    const int delivered = Text::toInt(field("db"));
    // Counted from the database by serial, not taken from the grid, so batches recorded since the
    // list was read are included.
    const int recorded = recordedHeads(sql(), field("sorsz_intra"));
    m_recordedEdit->setText(QString::number(recorded));
    m_deliveryId = field("ID");
    m_serial = field("sorsz_intra");
    m_delivered = delivered;

    // A delivery with nothing left to record (or recorded beyond its count by older
    // data) offers no batch.
    if (recorded >= delivered) {
        setBatchEnabled(false);
        return;
    }
    setBatchEnabled(true);
    // Offers the remainder: 12 delivered and 5 recorded gives 7.
    m_batchCountEdit->setText(QString::number(delivered - recorded));
    // Only a single-character barn is copied: "3" fills the batch barn, while "3,4" leaves it for
    // the user.
    if (byMouse && m_barnsEdit->text().trimmed().size() == 1)
        m_batchBarnEdit->setText(m_barnsEdit->text());
    m_batchCountEdit->setFocus();
}

void SlaughterWindow::recordBatch()
{
    if (m_deliveryId.isEmpty()) {
        dialogs().message(this, QStringLiteral("Előbb válasszon beszállítást a listából!"));
        return;
    }
    const QString countText = m_batchCountEdit->text();
    // Non-numeric text is thrown to the caller as an error. A number of zero or less only gets a
    // message.
    if (!Text::isInt(countText))
        throw AppError(
            QStringLiteral("A \"Kiadható:\" mezőbe egész darabszámot írjon (most: \"%1\").").arg(countText));
    const int n = Text::toInt(countText);
    if (n <= 0) {
        dialogs().message(this, QStringLiteral("A kiadható darabszám legalább 1 legyen!"));
        return;
    }
    // A first look for the usual case; the save counts again under the delivery's lock.
    const int open = m_delivered - recordedHeads(sql(), m_serial);
    // Example: 12 delivered with 9 recorded meanwhile leaves 3, so asking for 4 is refused. qMax
    // shows 0 instead of a negative remainder.
    if (n > open) {
        dialogs().message(
            this, QStringLiteral("Ebből a beszállításból már csak %1 db adható ki!").arg(qMax(0, open)));
        return;
    }

    SlaughterBatch batch;
    batch.deliveryId = m_deliveryId;
    batch.date = Text::dateToSql(m_datePicker->date());
    batch.barn = m_batchBarnEdit->text();
    batch.heads = n;
    // With the counter at 8 and 5 heads, the range is "8 - 12" and the next batch starts at 13.
    // The counter moves only after a successful save.
    const int last = m_batchCounter + n - 1;
    batch.range = QStringLiteral("%1 - %2").arg(m_batchCounter).arg(last);
    bool completes = false;
    try {
        // Returns whether this batch brings the delivery to its delivered count.
        completes = recordSlaughterBatch(sql(), batch);
    } catch (const DbError&) {
        throw;
    } catch (const AppError& refused) {
        // Another workstation recorded heads of this delivery meanwhile: nothing was saved;
        // the list and the totals are read again before the next try.
        dialogs().message(this, refused.message());
        clearDelivery();
        setBatchEnabled(false);
        m_grid->refresh();
        return;
    }
    m_rangeText = batch.range;
    // The daily count is read back from the label and increased by the recorded heads.
    m_dailyCount->setText(QString::number(Text::toInt(m_dailyCount->text()) + n));
    m_batchCounter = last + 1;
    clearDelivery();
    m_batchCountEdit->clear();
    m_batchBarnEdit->clear();
    // Nothing more is recorded until a delivery is chosen again.
    setBatchEnabled(false);
    // Only a completing batch removes the delivery from the open list, so only then is the grid
    // read again.
    if (completes)
        m_grid->refresh();
}

void SlaughterWindow::setBatchEnabled(bool enabled)
{
    // The three batch controls are always switched together.
    m_recordButton->setEnabled(enabled);
    m_batchCountEdit->setEnabled(enabled);
    m_batchBarnEdit->setEnabled(enabled);
}

void SlaughterWindow::clearDelivery()
{
    for (LabeledEdit* e : {m_arrivalEdit, m_codeEdit, m_serialEdit, m_barnsEdit, m_contractEdit, m_placeEdit})
        e->clear();
    m_deliveredEdit->clear();
    m_recordedEdit->clear();
    m_deliveryId.clear();
    m_serial.clear();
    m_delivered = 0;
    m_supplierLabel->setText(NoName);
    // Hidden again so a cleared delivery shows no supplier. A later keyboard move alone does not
    // show it.
    m_supplierLabel->setVisible(false);
}

void SlaughterWindow::onClosed()
{
    m_grid->clear();
    // Numbering of ranges starts again at 1 on the next opening.
    m_batchCounter = 1;
    m_rangeText.clear();
    m_dailyCount->setText(QStringLiteral("0"));
}
