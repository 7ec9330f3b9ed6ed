/*
 * Shows, for a chosen span of days, the summed weight per category from the atev table in
 * kilograms and tonnes, beside an editable list of every atev row. The constructor builds the
 * widgets, binds the list to the table newest first, installs checkRow as the list's row check,
 * and loads the list at once. The totals grid stays empty until the search button runs search(),
 * which binds the two picked dates into the grouped query.
 */
#include "AtevStatisticsWindow.h"

#include "ui/RecordTable.h"
#include "core/AppError.h"
#include "core/ListQuery.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// BETWEEN includes both bounds, so a row dated exactly on the end day counts. The second column is
// the raw sum in kilograms, and the third divides that sum by 1000 to give tonnes.
const QString Totals = QStringLiteral("Select kategoria as Kategoria, SUM(suly) as Ossz_suly, SUM(suly)/1000 "
                                      "as Tonna from atev WHERE datum BETWEEN "
                                      ":pkezd AND :pveg GROUP BY kategoria");

// A row typed into the full list must still count in the totals.
void checkRow(const QStringList& values)
{
    // The date must parse as SQL date text; anything that does not give a valid date throws, and
    // the message quotes what was typed.
    if (!Text::dateFromSql(values.value(0)).isValid())
        throw AppError(
            QStringLiteral("A dátum „%1” nem jó: ÉÉÉÉ-HH-NN formában kell megadni (például 2024-03-09).")
                .arg(values.value(0)));
    if (values.value(1).trimmed().isEmpty())
        throw AppError(QStringLiteral("A kategória nincs megadva."));
    // A weight that is not numeric is refused, because the totals query adds up this column.
    if (!Text::isNumber(values.value(2)))
        throw AppError(QStringLiteral("A súly „%1” nem szám.").arg(values.value(2)));
}

} // namespace

AtevStatisticsWindow::AtevStatisticsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form47"))
{
    setFrame(Frame::OnTop);
    setWindowTitle(QStringLiteral("ATEV statisztika"));
    resize(980, 620);
    buildUi();

    // Each pair is a database column and its caption. Rows sort by date descending and, on the
    // same date, by the higher id first.
    m_rows->setTable(sql(), QStringLiteral("atev"), QStringLiteral("id"),
                     {{QStringLiteral("datum"), QStringLiteral("Datum")},
                      {QStringLiteral("kategoria"), QStringLiteral("Kategoria")},
                      {QStringLiteral("suly"), QStringLiteral("Suly")}},
                     QStringLiteral("datum DESC, id DESC"));
    m_rows->setCheck(checkRow);

    on(m_searchButton, &QPushButton::clicked, [this] { search(); });

    // The first load runs inside guard, the wrapper this code also uses around reloadLists, which
    // throws AppError.
    guard([this] { m_rows->reload(); });
}

void AtevStatisticsWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    m_from = Controls::datePicker(QStringLiteral("DateTimePicker1"), this);
    m_to = Controls::datePicker(QStringLiteral("DateTimePicker2"), this);
    m_searchButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Keresés"),
                                                Icons::Glyph::Search, QColor(0x8a, 0x5a, 0x2b), this);
    auto* filter = new QHBoxLayout;
    filter->addWidget(Controls::captioned(QStringLiteral("Kezdő dátum:"), {m_from}, this));
    filter->addWidget(Controls::captioned(QStringLiteral("Vége dátum:"), {m_to}, this));
    filter->addWidget(m_searchButton, 0, Qt::AlignBottom);
    filter->addStretch(1);

    m_totals = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    QFont big = m_totals->font();
    big.setPixelSize(16);
    big.setBold(true);
    m_totals->setFont(big);

    auto* left = new QVBoxLayout;
    left->addLayout(filter);
    left->addWidget(m_totals, 1);

    auto* all = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Teljes lista"), this);
    m_rows = new RecordTable(QStringLiteral("DBGrid2"), QStringLiteral("DBNavigator1"), dialogs(), all,
                             Qt::Vertical);
    all->layout()->addWidget(m_rows);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(all, 1);
    column->addLayout(body, 1);
}

void AtevStatisticsWindow::search()
{
    // Both dates are converted with Text::dateToSql so they take the same form as the stored datum
    // values. If the start is after the end, BETWEEN matches nothing and the grid shows no
    // categories.
    m_totals->setQuery(sql(),
                       ListQuery::whole(Totals, {{QStringLiteral("pkezd"), Text::dateToSql(m_from->date())},
                                                 {QStringLiteral("pveg"), Text::dateToSql(m_to->date())}}));
}
