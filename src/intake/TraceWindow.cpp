/*
 * Traces one delivery to its slaughter batches and writes nothing. The delivery grid lists
 * beszallitasok rows through listDeliveries, either all of them or filtered by note number or by a
 * date prefix. Picking a row stores its arrival date, barns and head count, loads its vagas
 * batches into the batch grid and shows both totals. printBatches renders the batch grid's current
 * rows through vagas.lrf and fills the template variables from the stored delivery, so a delivery
 * must be chosen first.
 */
#include "TraceWindow.h"

#include "DeliveryHeads.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The base select. ByDate or ByNote appends its WHERE, and the full list appends nothing.
const QString Deliveries =
    QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas,ora,ID "
                   "from beszallitasok ");
const QString ByDate = QStringLiteral(" WHERE datum like :pdatum");
// An exact match on the note number, unlike the date search, which matches a prefix.
const QString ByNote = QStringLiteral(" WHERE sorsz_intra= :psorszi");
const QString DeliveryOrder = QStringLiteral("datum DESC, ora DESC, ID DESC");
// Batches are tied to their delivery by the same sorsz_intra value.
const QString Batches = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas,ID from vagas "
    "Where sorsz_intra= :psorszi");
const QString BatchOrder = QStringLiteral("datum DESC, ID DESC");

QPushButton* searchButton(const QString& name, QWidget* parent)
{
    return Controls::glyphButton(name, QStringLiteral("Keres"), Icons::Glyph::Search, Icons::ActionBlue,
                                 parent);
}
} // namespace

TraceWindow::TraceWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form17"))
{
    setFrame(Frame::OnTop);
    resize(1180, 800);
    buildUi();

    // Both a click and a key on a cell pick the current row.
    on(m_deliveryGrid, &DataGrid::cellClicked, [this] { deliveryChosen(); });
    on(m_deliveryGrid, &DataGrid::cellKeyed, [this] { deliveryChosen(); });
    on(m_noteSearchButton, &QPushButton::clicked, [this] { searchByNote(); });
    on(m_dateSearchButton, &QPushButton::clicked, [this] { searchByDate(); });
    on(m_allButton, &QPushButton::clicked, [this] { showAll(); });
    on(m_printButton, &QPushButton::clicked, [this] { printBatches(); });

    // The full list is loaded at opening, before anything is chosen.
    guard([this] { showAll(); });
}

void TraceWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* body = new QVBoxLayout;
    QGroupBox* group = Controls::groupBox(QStringLiteral("GroupBox1"),
                                          QStringLiteral("Vágási adatok részletezése: "), this, body);

    QGroupBox* noteGroup = Controls::groupBox(QStringLiteral("GroupBox2"),
                                              QStringLiteral("Keresés - szállítólevélszámra:"), group);
    m_noteEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Szállítólevél száma:"), noteGroup);
    m_noteSearchButton = searchButton(QStringLiteral("BitBtn3"), noteGroup);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(m_noteEdit, 1);
    noteRow->addWidget(m_noteSearchButton, 0, Qt::AlignBottom);
    // The cast relies on Controls::groupBox giving a QVBoxLayout when no layout is passed in.
    static_cast<QVBoxLayout*>(noteGroup->layout())->addLayout(noteRow);

    QGroupBox* dateGroup =
        Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral("Keresés - dátumra:"), group);
    m_dateEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Dátum:"), dateGroup);
    QLabel* hint = Controls::label(QStringLiteral("Label5"), QStringLiteral("YYYY-MM-DD"), dateGroup);
    hint->setStyleSheet(QStringLiteral("color:#c00000; font-size:8pt;"));
    m_dateSearchButton = searchButton(QStringLiteral("BitBtn2"), dateGroup);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dateEdit, 1);
    dateRow->addWidget(m_dateSearchButton, 0, Qt::AlignBottom);
    auto* dateLayout = static_cast<QVBoxLayout*>(dateGroup->layout());
    dateLayout->addLayout(dateRow);
    dateLayout->addWidget(hint);

    m_allButton = Controls::button(QStringLiteral("BitBtn4"), QStringLiteral("Töröl"), group);
    m_printButton = Controls::glyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"),
                                          Icons::Glyph::Print, Icons::ActionBlue, group);
    for (QPushButton* b : {m_allButton, m_printButton})
        b->setMinimumSize(110, 40);

    m_slaughteredLabel = Controls::label(QStringLiteral("Label1"), QString(), group);
    m_slaughteredLabel->setStyleSheet(QStringLiteral("color:#c00000; font-size:20pt; font-weight:bold;"));
    m_deliveredLabel = Controls::label(QStringLiteral("Label4"), QString(), group);
    m_deliveredLabel->setStyleSheet(QStringLiteral("font-size:20pt; font-weight:bold;"));
    for (QLabel* l : {m_slaughteredLabel, m_deliveredLabel}) {
        l->setMinimumWidth(90);
        QSizePolicy keepSpace = l->sizePolicy();
        // Hidden labels keep their room, so the row does not shift when showAll hides the totals
        // and deliveryChosen shows them again.
        keepSpace.setRetainSizeWhenHidden(true);
        l->setSizePolicy(keepSpace);
    }
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("Beérkezett összesen:"), group));
    counts->addWidget(m_deliveredLabel);
    counts->addSpacing(20);
    counts->addWidget(new QLabel(QStringLiteral("Levágott összesen:"), group));
    counts->addWidget(m_slaughteredLabel);
    counts->addStretch(1);
    counts->addWidget(m_allButton);
    counts->addWidget(m_printButton);

    auto* searches = new QHBoxLayout;
    searches->addWidget(noteGroup, 1);
    searches->addWidget(dateGroup, 1);

    m_batchGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), group);
    m_deliveryGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), group);

    body->addLayout(searches);
    body->addLayout(counts);
    body->addWidget(m_batchGrid, 1);
    // The delivery list gets twice the height of the batch list.
    body->addWidget(m_deliveryGrid, 2);

    auto* margins = new QVBoxLayout;
    margins->setContentsMargins(8, 0, 8, 0);
    margins->addWidget(group, 1);
    column->addLayout(margins, 1);
}

void TraceWindow::showAll()
{
    // The batches of the last chosen delivery stay in their grid.
    m_slaughteredLabel->setVisible(false);
    m_deliveredLabel->setVisible(false);
    // An empty condition and no parameters give the whole table. m_chosen is not reset, so the
    // last chosen delivery can still be printed.
    listDeliveries(QString(), {});
    m_noteEdit->clear();
    m_dateEdit->clear();
}

void TraceWindow::searchByNote()
{
    // An empty edit is bound as it is, so it lists only deliveries whose note number is empty.
    listDeliveries(ByNote, {{QStringLiteral("psorszi"), m_noteEdit->text()}});
}

void TraceWindow::searchByDate()
{
    // "2023-06-14" becomes "2023-06-14%", which picks one day. A shorter prefix such as "2023-06"
    // picks the whole month, and an empty edit lists every dated delivery.
    listDeliveries(ByDate, {{QStringLiteral("pdatum"), m_dateEdit->text() + QLatin1Char('%')}});
}

void TraceWindow::listDeliveries(const QString& condition, const SqlParams& params)
{
    // ora and ID are in the select only for the paging order, so they are kept out of view.
    m_deliveryGrid->setQuery(sql(), ListQuery::paged(Deliveries + condition, params, DeliveryOrder)
                                        .hidingColumns({QStringLiteral("ora"), QStringLiteral("ID")}));
}

void TraceWindow::deliveryChosen()
{
    // With no current row, as in an empty list, nothing changes and the previous choice stays.
    if (m_deliveryGrid->currentRow() < 0)
        return;
    // The fields are read before the batch grid is requeried, while the delivery row is still
    // current.
    const QString serial = m_deliveryGrid->currentField(QStringLiteral("sorsz_intra"));
    m_arrival = m_deliveryGrid->currentField(QStringLiteral("datum"));
    m_barns = m_deliveryGrid->currentField(QStringLiteral("szallas"));
    m_delivered = m_deliveryGrid->currentField(QStringLiteral("db"));
    m_batchGrid->setQuery(sql(), ListQuery::paged(Batches, {{QStringLiteral("psorszi"), serial}}, BatchOrder)
                                     .hidingColumns({QStringLiteral("ID")}));
    m_chosen = true;
    m_deliveredLabel->setText(m_delivered);
    m_deliveredLabel->setVisible(true);
    // A delivery without batches shows an empty total, not 0.
    m_slaughteredLabel->setText(DeliveryHeads::slaughteredText(sql(), serial));
    m_slaughteredLabel->setVisible(true);
}

void TraceWindow::printBatches()
{
    // Set only by deliveryChosen; until then the stored delivery values are empty.
    if (!m_chosen) {
        dialogs().message(this, QStringLiteral("Előbb válasszon beszállítást a listából!"));
        return;
    }
    TemplateReport report(context(), QStringLiteral("vagas.lrf"));
    report.setVariables([this](const QString& name) { return variable(name); });
    // Prints the rows the batch grid holds now, which belong to the last chosen delivery.
    report.addDataSet(QStringLiteral("frDBDataSet1"), *m_batchGrid->queryModel());
    report.preview(this);
}

// Answers the template's variables. osszesen is the slaughtered total as the label shows it, which
// is empty for a delivery without batches. The other three are the values stored at the choice,
// and any other name is empty.
QString TraceWindow::variable(const QString& name) const
{
    if (name == QLatin1String("osszesen"))
        return m_slaughteredLabel->text();
    if (name == QLatin1String("bdatum"))
        return m_arrival;
    if (name == QLatin1String("szallas"))
        return m_barns;
    if (name == QLatin1String("bedb"))
        return m_delivered;
    return QString();
}

void TraceWindow::onClosed()
{
    // Only the grids are emptied; the edits, the labels and the stored choice are kept.
    m_deliveryGrid->clear();
    m_batchGrid->clear();
}
