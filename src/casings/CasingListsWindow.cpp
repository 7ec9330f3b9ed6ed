/*
 * Lists shipped casings containers in three ways: by buyer, by shipping period, or by both. Each
 * search gives the shared ListBrowser a paged statement, loads the grid, and stores its filter
 * values in a table that lives for the whole run. The print buttons stay hidden until a search
 * runs, and then only the buttons of the group that searched are shown. Printing passes a template
 * name and a lookup into that table to the ListBrowser, then opens a preview. The combined search
 * also runs a totals query, whose results go into the same table.
 */
#include "CasingListsWindow.h"

#include "Casings.h"
#include "core/Text.h"
#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/PeriodFilter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Columns =
    QStringLiteral("Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito");
const QString ByBuyer = Columns + QStringLiteral(" FROM belsorsz WHERE cimzett=:pcimzett");
const QString ByPeriod = Columns + QStringLiteral(" FROM belsorsz WHERE kidatum BETWEEN :pkezd AND :pveg");
// Same filter as ByPeriod plus the buyer, with the quantity and a derived meter column appended
// before FROM, e.g. db 4 gives meter 38.
const QString ByPeriodAndBuyer =
    Columns + QStringLiteral(", db, db * 9.5 AS meter FROM belsorsz WHERE kidatum BETWEEN :pkezd AND :pveg "
                             "AND cimzett=:pcimzett");
// Takes exactly the three parameters of ByPeriodAndBuyer, so the combined search runs it with the
// same parameter list. Without GROUP BY it yields one row even when nothing matches.
const QString Totals =
    QStringLiteral("Select MIN(lezarva) as kicsi, MAX(lezarva) as nagy, SUM(db) as ossz FROM belsorsz "
                   "WHERE kidatum BETWEEN :pkezd AND :pveg AND cimzett=:pcimzett");
const QString Buyers = QStringLiteral("SELECT vneve FROM bvevo ORDER BY vneve ASC");
// Order clause of every paged list here: highest ID, so newest row, first.
const QString Newest = QStringLiteral("ID DESC");

// The function-local static is created on first use and is the one table shared by every
// CasingListsWindow and every print for the rest of the run.
QHash<QString, QString>& variables()
{
    static QHash<QString, QString> values;
    return values;
}
} // namespace

QString CasingListsWindow::variable(const QString& name)
{
    // An unknown or never-set name yields an empty string, as QHash::value does for a missing key.
    return variables().value(name);
}

void CasingListsWindow::resetVariables()
{
    variables().clear();
}

CasingListsWindow::CasingListsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form55"))
{
    setWindowTitle(QStringLiteral("Listák nyomtatása"));
    setFrame(Frame::OnTop);
    resize(1240, 640);
    buildUi();

    // Both period filters open on a single day, today to today.
    for (PeriodFilter* period : {m_period, m_bothPeriod})
        period->setPeriod(QDate::currentDate(), QDate::currentDate());
    // Hidden until showPrintButtons reveals the group that just searched.
    for (QPushButton* b : {m_buyerPrint, m_periodPrint, m_bothPrint, m_batchListButton, m_declarationButton})
        Controls::setShown(b, false);

    on(m_buyerSearch, &QPushButton::clicked, [this] { searchByBuyer(); });
    on(m_periodSearch, &QPushButton::clicked, [this] { searchByPeriod(); });
    on(m_bothSearch, &QPushButton::clicked, [this] { searchByPeriodAndBuyer(); });
    on(m_buyerPrint, &QPushButton::clicked, [this] { print(QStringLiteral("belvevo.lrf")); });
    on(m_periodPrint, &QPushButton::clicked, [this] { print(QStringLiteral("belvevodatumkozott.lrf")); });
    on(m_bothPrint, &QPushButton::clicked,
       [this] { print(QStringLiteral("belvevodatumkozottvevovel.lrf")); });
    on(m_batchListButton, &QPushButton::clicked, [this] { print(QStringLiteral("batchlist.lrf")); });
    on(m_declarationButton, &QPushButton::clicked, [this] { print(QStringLiteral("declaration.lrf")); });

    guard([this] {
        // Both buyer combos are filled from the same ordered buyer-name query.
        Casings::fillLookup(m_buyerBox, sql(), Buyers, QStringLiteral("vneve"));
        Casings::fillLookup(m_bothBuyerBox, sql(), Buyers, QStringLiteral("vneve"));
    });
}

void CasingListsWindow::buildUi()
{
    QGroupBox* byBuyer = Controls::groupBox(QString(), QStringLiteral("Vevőre keresés"), this);
    m_buyerBox = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), byBuyer);
    m_buyerSearch = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Keres"), byBuyer);
    m_buyerPrint = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("Nyomtat"), byBuyer);
    byBuyer->layout()->addWidget(Controls::captioned(QStringLiteral("Vevő:"), {m_buyerBox}, byBuyer));
    auto* buyerButtons = new QHBoxLayout;
    buyerButtons->addWidget(m_buyerSearch);
    buyerButtons->addWidget(m_buyerPrint);
    buyerButtons->addStretch(1);
    static_cast<QVBoxLayout*>(byBuyer->layout())->addLayout(buyerButtons);

    QGroupBox* byPeriod = Controls::groupBox(QString(), QStringLiteral("Kiadás dátumai"), this);
    m_period = new PeriodFilter(
        {QStringLiteral("DateTimePicker1"), QStringLiteral("Dátum (-tól):"), QStringLiteral("Label2")},
        {QStringLiteral("DateTimePicker2"), QStringLiteral("Dátum (-ig):"), QStringLiteral("Label3")}, byPeriod);
    m_periodSearch = Controls::button(QStringLiteral("BitBtn3"), QStringLiteral("Keres"), byPeriod);
    m_periodPrint = Controls::button(QStringLiteral("BitBtn4"), QStringLiteral("Nyomtat"), byPeriod);
    byPeriod->layout()->addWidget(m_period);
    auto* periodButtons = new QHBoxLayout;
    periodButtons->addWidget(m_periodSearch);
    periodButtons->addWidget(m_periodPrint);
    periodButtons->addStretch(1);
    static_cast<QVBoxLayout*>(byPeriod->layout())->addLayout(periodButtons);

    QGroupBox* both = Controls::groupBox(QString(), QStringLiteral("Kiadás dátumai és vevő"), this);
    m_bothPeriod = new PeriodFilter(
        {QStringLiteral("DateTimePicker3"), QStringLiteral("Dátum (-tól):"), QStringLiteral("Label4")},
        {QStringLiteral("DateTimePicker4"), QStringLiteral("Dátum (-ig):"), QStringLiteral("Label5")}, both);
    m_bothBuyerBox = Controls::comboBox(QStringLiteral("DBLookupComboBox2"), both);
    m_bothSearch = Controls::button(QStringLiteral("BitBtn5"), QStringLiteral("Keres"), both);
    m_bothPrint = Controls::button(QStringLiteral("BitBtn6"), QStringLiteral("Nyomtat"), both);
    m_batchListButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Batch list"), both);
    m_declarationButton = Controls::button(QStringLiteral("Button2"), QStringLiteral("Declaration"), both);
    both->layout()->addWidget(m_bothPeriod);
    both->layout()->addWidget(m_bothBuyerBox);
    auto* bothButtons = new QGridLayout;
    bothButtons->addWidget(m_bothSearch, 0, 0);
    bothButtons->addWidget(m_bothPrint, 0, 1);
    bothButtons->addWidget(m_batchListButton, 1, 0);
    bothButtons->addWidget(m_declarationButton, 1, 1);
    bothButtons->setColumnStretch(2, 1);
    static_cast<QVBoxLayout*>(both->layout())->addLayout(bothButtons);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_list = new ListBrowser(*this, *m_grid);

    auto* left = new QVBoxLayout;
    left->addWidget(byBuyer);
    left->addWidget(byPeriod);
    left->addWidget(both);
    left->addStretch(1);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addWidget(m_grid, 1);
}

void CasingListsWindow::searchByBuyer()
{
    const QString buyer = m_buyerBox->currentText();
    // The lambda copies the buyer, so later reloads of the list repeat this search even after the
    // combo changes.
    m_list->setStatement([buyer] {
        return ListQuery::paged(ByBuyer, {{QStringLiteral("pcimzett"), buyer}}, Newest).hidingColumns({QStringLiteral("ID")});
    });
    m_list->load();
    // Stored only after load, for the buyer template to read.
    variables().insert(QStringLiteral("vevo"), buyer);
    showPrintButtons(Search::Buyer);
}

void CasingListsWindow::searchByPeriod()
{
    const SqlParams params = m_period->params(QStringLiteral("pkezd"), QStringLiteral("pveg"));
    m_list->setStatement(
        [params] { return ListQuery::paged(ByPeriod, params, Newest).hidingColumns({QStringLiteral("ID")}); });
    m_list->load();
    // Index 0 is taken as the start and index 1 as the end, following the argument order passed to
    // params().
    const QString from = params[0].second;
    const QString to = params[1].second;
    variables().insert(QStringLiteral("adatum"), from);
    variables().insert(QStringLiteral("adatum1"), to);
    showPrintButtons(Search::Period);
}

void CasingListsWindow::searchByPeriodAndBuyer()
{
    // Not const: the buyer is appended to it, and the same list then feeds both the grid statement
    // and the totals query.
    SqlParams params = m_bothPeriod->params(QStringLiteral("pkezd"), QStringLiteral("pveg"));
    const QString from = params[0].second;
    const QString to = params[1].second;
    const QString buyer = m_bothBuyerBox->currentText();
    params.append({QStringLiteral("pcimzett"), buyer});
    // Blanked first, so until the totals below are stored these names read empty rather than an
    // earlier search's totals.
    for (const char* name : {"min", "max", "ossz"})
        variables().insert(QLatin1String(name), QString());
    showPrintButtons(Search::PeriodAndBuyer);
    m_list->setStatement([params] { return ListQuery::paged(ByPeriodAndBuyer, params, Newest).hidingColumns({QStringLiteral("ID")}); });
    m_list->load();
    variables().insert(QStringLiteral("bdatum"), from);
    variables().insert(QStringLiteral("bdatum1"), to);
    variables().insert(QStringLiteral("bvevo"), buyer);

    // The totals run outside the ListBrowser, on this window's own connection. When nothing
    // matches, MIN, MAX and SUM return SQL NULL.
    SqlQuery totals(sql());
    totals.exec(Totals, params);
    totals.next();
    // The table names differ from the column names: kicsi is stored as "min" and nagy as "max".
    variables().insert(QStringLiteral("min"), totals.value(QStringLiteral("kicsi")));
    variables().insert(QStringLiteral("max"), totals.value(QStringLiteral("nagy")));
    variables().insert(QStringLiteral("ossz"), totals.value(QStringLiteral("ossz")));
}

void CasingListsWindow::showPrintButtons(Search search)
{
    // Exactly one group's print buttons end up visible; the other groups' are hidden again.
    Controls::setShown(m_buyerPrint, search == Search::Buyer);
    Controls::setShown(m_periodPrint, search == Search::Period);
    for (QPushButton* b : {m_bothPrint, m_batchListButton, m_declarationButton})
        Controls::setShown(b, search == Search::PeriodAndBuyer);
}

void CasingListsWindow::print(const QString& templateName)
{
    m_list->setReport(templateName, QStringLiteral("frDBDataSet1"),
                      [](const QString& name) { return variable(name); });
    m_list->preview();
}
