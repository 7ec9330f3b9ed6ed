/*
 * Drives the day's slaughter posting. A background countdown re-reads the deliveries still marked
 * N. Choosing a delivery loads its batches and its delivered and slaughtered counts, and the heads
 * field proposes the heads that remain. Posting hands the chosen delivery and head count to
 * SlaughterPosting, which either refuses with current counts or returns a range; the posting list
 * and its total are then re-read. m_chosen is the shared state: a choice sets it, and a successful
 * post clears it. The list prints from one of two templates, depending on whether the total is
 * zero.
 */
#include "DailyPostingWindow.h"

#include "DeliveryHeads.h"
#include "SlaughterPosting.h"
#include "core/AppError.h"
#include "core/Text.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/CountdownTimer.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The deliveries awaiting slaughter and the batches of one, each with its paging key.
const QString AwaitingSlaughter =
    QStringLiteral("Select datum,db,kod,tenyeszet,cim,sorsz_intra,rendszam,pot,bervagas,szallas,ora,ID "
                   "from beszallitasok Where levagott= :plevagott");
// Newest day and hour come first; ID orders the rows that share both.
const QString AwaitingOrder = QStringLiteral("datum DESC, ora DESC, ID DESC");
// Batches belong to a delivery through its sorsz_intra, which is bound as :psorszi from the chosen
// row.
const QString BatchesOfDelivery =
    QStringLiteral("Select datum,db,tenyeszet,cim,ID from vagas Where sorsz_intra= :psorszi");
const QString BatchesOrder = QStringLiteral("datum DESC, ID DESC");

// Rows come in id order, and printList hands this same model to the report, so the printout keeps
// that order.
const QString PostingList =
    QStringLiteral("Select kdb,ktenyeszto,kcim,bervagas,sorsz_intra,kod,sorszam FROM temp_kiir ORDER BY id");

// Ticks between background re-reads. showCountdown and refreshNow compare against and display this
// value.
constexpr int RefreshTicks = 120;

// Builds a large right-aligned read-out in the given colour, fixed at 130 pixels wide. It is used
// for the heads field and for the read-only total.
QLineEdit* bigDigits(const QString& name, const QString& color, QWidget* parent)
{
    QLineEdit* edit = Controls::lineEdit(name, parent);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setStyleSheet(QStringLiteral("font-size:22pt; font-weight:bold; color:%1;").arg(color));
    edit->setFixedWidth(130);
    return edit;
}
} // namespace

DailyPostingWindow::DailyPostingWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form24"))
{
    setFrame(Frame::OnTop);
    resize(1180, 820);
    buildUi();
    // Three callbacks describe the background refresh: the connection to read on, the single
    // statement to run (the first read of the awaiting list), and how to show the result, which
    // goes to the delivery grid.
    CountdownTimer::BackgroundRefresh read;
    read.connection = [this] { return sql(); };
    read.statements = [] { return QVector<ReadStatement>{PagedQueryModel::firstRead(awaitingSlaughter())}; };
    read.show = [this](const QVector<ReadRows>& rows) {
        // QVector::value(0) gives an empty ReadRows when no result came back, instead of indexing
        // past the end.
        m_deliveryGrid->showRows(sql(), awaitingSlaughter(), rows.value(0));
    };
    m_countdown = new CountdownTimer(QStringLiteral("Timer1"), dialogs(), this, RefreshTicks, read);
    m_countdown->setParent(this);
    // While a re-read runs, the label shows "Frissítés" in place of the seconds.
    connect(m_countdown, &CountdownTimer::refreshing, this,
            [this] { m_countdownLabel->setText(QStringLiteral("Frissítés")); });


    // A clicked cell and a keyed cell both choose the delivery under the cursor.
    on(m_deliveryGrid, &DataGrid::cellClicked, [this] { deliveryChosen(); });
    on(m_deliveryGrid, &DataGrid::cellKeyed, [this] { deliveryChosen(); });
    connect(m_countdown, &CountdownTimer::ticked, this, &DailyPostingWindow::showCountdown);
    on(m_refreshButton, &QPushButton::clicked, [this] { refreshNow(); });
    on(m_postButton, &QPushButton::clicked, [this] { post(); });
    // Pressing Enter in the heads field posts, the same as the button.
    on(m_headsEdit, &QLineEdit::returnPressed, [this] { post(); });
    on(m_printButton, &QPushButton::clicked, [this] { printList(); });
    on(m_emptyButton, &QPushButton::clicked, [this] { emptyList(); });

    // The count labels stay hidden and posting stays disabled until a delivery is chosen. Both
    // lists load before the countdown starts.
    m_slaughteredLabel->setVisible(false);
    m_deliveredLabel->setVisible(false);
    setPostingEnabled(false);
    guard([this] { openDeliveries(); });
    guard([this] { refreshPostings(); });
    m_countdown->start();
}

void DailyPostingWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    header->addStretch(1);
    header->addWidget(Controls::label(QStringLiteral("Label7"), QStringLiteral("Frissítésig: "), this));
    m_countdownLabel = Controls::label(QStringLiteral("Label8"), QString(), this);
    m_countdownLabel->setMinimumWidth(80);
    m_countdownLabel->setStyleSheet(QStringLiteral("font-weight:bold;"));
    header->addWidget(m_countdownLabel);
    m_refreshButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Frissít..."), this);
    header->addWidget(m_refreshButton);
    column->addLayout(header);

    auto* body = new QVBoxLayout;
    QGroupBox* group = Controls::groupBox(QStringLiteral("GroupBox1"),
                                          QStringLiteral("Már kiadott vágási adatok:"), this, body);

    m_deliveryGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), group);
    m_batchGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), group);
    m_postingGrid = new DataGrid(QStringLiteral("DBGrid3"), dialogs(), group);
    m_postingGrid->setAlternatingRowColors(false);
    m_postingGrid->setShowGrid(false);
    m_postingGrid->verticalHeader()->setDefaultSectionSize(26);

    const QString countStyle = QStringLiteral("font-size:16pt; font-weight:bold;");
    m_slaughteredLabel = Controls::label(QStringLiteral("Label1"), QString(), group);
    m_slaughteredLabel->setStyleSheet(countStyle + QStringLiteral("color:#c00000;"));
    m_deliveredLabel = Controls::label(QStringLiteral("Label4"), QString(), group);
    m_deliveredLabel->setStyleSheet(countStyle);
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("Beérkezett összesen:"), group), 0, 0);
    counts->addWidget(m_deliveredLabel, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Levágott összesen:"), group), 1, 0);
    counts->addWidget(m_slaughteredLabel, 1, 1);
    counts->setColumnStretch(1, 1);

    auto* batches = new QVBoxLayout;
    batches->addWidget(m_batchGrid, 1);
    batches->addLayout(counts);

    auto* top = new QHBoxLayout;
    top->addWidget(m_deliveryGrid, 3);
    top->addLayout(batches, 1);

    m_headsEdit = bigDigits(QStringLiteral("Edit5"), QStringLiteral("#1e8c1e"), group);
    m_postButton = Controls::glyphButton(QStringLiteral("BitBtn2"), QStringLiteral("Rögzít"),
                                         Icons::Glyph::Calendar, QColor(0xb0, 0x6a, 0x1c), group);
    m_printButton = Controls::glyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"),
                                          Icons::Glyph::Print, Icons::ActionBlue, group);
    m_emptyButton = Controls::button(QStringLiteral("BitBtn3"), QStringLiteral("Törlés"), group);
    for (QPushButton* b : {m_postButton, m_printButton, m_emptyButton}) {
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(110, 40);
    }
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), group);
    m_totalEdit = bigDigits(QStringLiteral("Edit8"), QStringLiteral("#c00000"), group);
    m_totalEdit->setReadOnly(true);

    auto* actions = new QHBoxLayout;
    auto* headsCaption = new QLabel(QStringLiteral("Kiadható: "), group);
    headsCaption->setStyleSheet(QStringLiteral("font-size:14pt; font-weight:bold;"));
    actions->addWidget(headsCaption);
    actions->addWidget(m_headsEdit);
    actions->addWidget(m_postButton);
    actions->addSpacing(30);
    actions->addWidget(m_datePicker);
    actions->addWidget(m_printButton);
    actions->addWidget(m_emptyButton);
    actions->addStretch(1);
    actions->addWidget(m_totalEdit);
    auto* totalCaption = new QLabel(QStringLiteral("db összesen."), group);
    totalCaption->setStyleSheet(QStringLiteral("font-size:14pt; font-weight:bold;"));
    actions->addWidget(totalCaption);

    body->addLayout(top, 3);
    body->addLayout(actions);
    body->addWidget(m_postingGrid, 2);

    auto* margins = new QVBoxLayout;
    margins->setContentsMargins(8, 0, 8, 0);
    margins->addWidget(group, 1);
    column->addLayout(margins, 1);
}

ListQuery DailyPostingWindow::awaitingSlaughter()
{
    // Only deliveries with levagott = N are listed. ora and ID are read but hidden; ID later
    // becomes the chosen delivery's id.
    return ListQuery::paged(AwaitingSlaughter, {{QStringLiteral("plevagott"), QStringLiteral("N")}}, AwaitingOrder)
        .hidingColumns({QStringLiteral("ora"), QStringLiteral("ID")});
}

void DailyPostingWindow::openDeliveries()
{
    m_deliveryGrid->setQuery(sql(), awaitingSlaughter());
}

void DailyPostingWindow::refreshNow()
{
    // The countdown starts again first: a failed re-read must not stop it.
    m_countdown->stop();
    m_countdown->start();
    // The label shows the full count at once instead of waiting for the first tick.
    m_countdownLabel->setText(QString::number(RefreshTicks));
    openDeliveries();
}

// For example, remaining 119 shows "120 mp" and remaining 0 shows "1 mp", while remaining 120
// shows a plain "120".
void DailyPostingWindow::showCountdown(int remaining)
{
    // A tick shows the seconds before it counted; the tick that re-read shows the new start.
    m_countdownLabel->setText(remaining == RefreshTicks ? QString::number(RefreshTicks)
                                                        : QStringLiteral("%1 mp").arg(remaining + 1));
}

void DailyPostingWindow::deliveryChosen()
{
    // With no current row there is nothing to read, so m_chosen keeps whatever delivery it held.
    if (m_deliveryGrid->currentRow() < 0)
        return;
    const auto field = [this](const char* name) { return m_deliveryGrid->currentField(QLatin1String(name)); };
    // m_chosen holds copies of the row's fields, so later background re-reads of the grid do not
    // alter what the next posting is for.
    m_chosen = SlaughterPosting::Delivery{field("ID"),  field("sorsz_intra"), field("tenyeszet"),
                                          field("cim"), field("bervagas"),    field("kod")};
    m_batchGrid->setQuery(
        sql(),
        ListQuery::paged(BatchesOfDelivery, {{QStringLiteral("psorszi"), m_chosen.serial}}, BatchesOrder)
            .hidingColumns({QStringLiteral("ID")}));
    // db is the delivered head count. An empty slaughtered text means no batch exists yet, and it
    // is shown as 0.
    const int delivered = Text::toInt(field("db"));
    const QString slaughtered = DeliveryHeads::slaughteredText(sql(), m_chosen.serial);
    showCounts(delivered, slaughtered.isEmpty() ? QStringLiteral("0") : slaughtered);

    // left is read back from the label just set, so the empty case counts as 0. For example, db 40
    // with 25 slaughtered puts 15 in the heads field, enables posting and focuses the field. With
    // 40 slaughtered the result is 0 and posting stays disabled.
    const int left = delivered - Text::toInt(m_slaughteredLabel->text());
    m_headsEdit->setText(QString::number(left));
    setPostingEnabled(left > 0);
    if (left > 0)
        m_headsEdit->setFocus();
}

void DailyPostingWindow::showCounts(int delivered, const QString& slaughteredText)
{
    // Both labels are visible from the first call on; no later code in this window hides them
    // again.
    m_deliveredLabel->setText(QString::number(delivered));
    m_slaughteredLabel->setText(slaughteredText);
    m_deliveredLabel->setVisible(true);
    m_slaughteredLabel->setVisible(true);
}

void DailyPostingWindow::post()
{
    // An empty id means no delivery has been chosen since the window opened or since the last
    // successful post.
    if (m_chosen.id.isEmpty()) {
        dialogs().message(this, QStringLiteral("Előbb válasszon beszállítást a listából!"));
        return;
    }
    const QString headsText = m_headsEdit->text().trimmed();
    // Text that is not a whole number raises an AppError quoting that text, instead of showing a
    // plain message.
    if (!Text::isInt(headsText))
        throw AppError(
            QStringLiteral("A \"Kiadható: \" mezőbe egész darabszámot írjon (most: \"%1\").").arg(headsText));
    const int heads = Text::toInt(headsText);
    // Zero or a negative count is refused with a message, and the field takes focus for
    // correction.
    if (heads <= 0) {
        dialogs().message(this, QStringLiteral("A kiírt darabszám legalább 1 legyen!"));
        m_headsEdit->setFocus();
        return;
    }

    // post receives only the chosen delivery and the count; the counts shown on screen play no
    // part in its decision.
    const SlaughterPosting::Result outcome = SlaughterPosting::post(sql(), m_chosen, heads);
    if (!outcome.posted) {
        // The counts as they stand now, another workstation's batches included.
        showCounts(outcome.delivered, QString::number(outcome.slaughtered));
        // For example, 30 slaughtered, 15 asked and 40 delivered gives "30 + 15 = 45 Beérkezett:
        // 40", and the heads field is reset to 10.
        dialogs().message(
            this, QStringLiteral("A kiírás több, mint amennyi beérkezett: %1 + %2 = %3 Beérkezett: %4")
                      .arg(outcome.slaughtered)
                      .arg(heads)
                      .arg(outcome.slaughtered + heads)
                      .arg(outcome.delivered));
        const int left = outcome.delivered - outcome.slaughtered;
        m_headsEdit->setText(QString::number(left));
        setPostingEnabled(left > 0);
        if (left > 0)
            m_headsEdit->setFocus();
        return;
    }
    // The range is kept for rangeText until the next successful post or until the list is emptied.
    m_rangeText = outcome.range;
    // The next posting needs a delivery chosen again, so a second Enter posts nothing.
    m_chosen = SlaughterPosting::Delivery{};
    // The batch grid and the count labels keep their pre-posting values; only the posting list and
    // its total are re-read.
    setPostingEnabled(false);
    refreshPostings();
}

// The heads field and the post button are switched together, so Enter and the button are enabled
// or disabled as one.
void DailyPostingWindow::setPostingEnabled(bool enabled)
{
    m_headsEdit->setEnabled(enabled);
    m_postButton->setEnabled(enabled);
}

void DailyPostingWindow::refreshPostings()
{
    // The list and its total are read together, so they always agree, whoever posted.
    m_postingGrid->setQuery(sql(), ListQuery::whole(PostingList));
    m_totalEdit->setText(SlaughterPosting::total(sql()));
}

void DailyPostingWindow::printList()
{
    // Re-reading first makes the printed rows and total match the table as it is now.
    refreshPostings();
    // A total of exactly "0" picks the empty-list template; any other text picks the normal list
    // template.
    const bool empty = m_totalEdit->text() == QLatin1String("0");
    TemplateReport report(context(), empty ? QStringLiteral("ukobzas.lrf") : QStringLiteral("kobzas.lrf"));
    // variable() resolves the template variables. The rows come from the posting grid's own model,
    // registered under the name frDBDataSet1.
    report.setVariables([this](const QString& name) { return variable(name); });
    report.addDataSet(QStringLiteral("frDBDataSet1"), *m_postingGrid->queryModel());
    report.preview(this);
}

// bdatum is the picked date as a short date, and osszesen is the total as shown. Any other name
// yields an empty string.
QString DailyPostingWindow::variable(const QString& name) const
{
    if (name == QLatin1String("bdatum"))
        return Text::shortDate(m_datePicker->date());
    if (name == QLatin1String("osszesen"))
        return m_totalEdit->text();
    return QString();
}

void DailyPostingWindow::emptyList()
{
    // After the table is emptied, the kept range is cleared, so rangeText returns "" as it did
    // before the first posting. The list and total are then re-read.
    SlaughterPosting::empty(sql());
    m_rangeText.clear();
    refreshPostings();
}

void DailyPostingWindow::onClosed()
{
    // Stopping the countdown ends background re-reads once the window is closed. The grids and the
    // heads field are emptied, while m_chosen and the posting list are left as they are.
    m_countdown->stop();
    m_deliveryGrid->clear();
    m_batchGrid->clear();
    m_headsEdit->clear();
}
