/*
 * Searches the deliveries by a criterion from a fixed table, the typed text, a year and a
 * direction, and shows the matching rows, a grouped summary, and the delivery count and head
 * total. Each control change only sets a flag and restarts a zero-interval single-shot timer. On
 * timeout, prepareSearch builds the statements into m_search and a BackgroundRead runs them;
 * showSearch spreads the results over the two grids and the totals. Printing and export first call
 * searchNow, which runs any pending search and waits for it.
 */
#include "DeliveryStatsWindow.h"

#include "ListWindowSupport.h"
#include "core/AppError.h"
#include "output/TemplateReport.h"
#include "output/XlsExport.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One criterion of the query line. The lists carry ID last: it keeps the pages in order
// and is hidden in the grid.
struct Criterion {
    // Text shown in the criterion combo; the table's order is the combo's item order.
    const char* name;
    const char* column;      // searched column
    bool contains;           // text anywhere ("%" + text + "%") or at the start
    const char* listColumns;
    // Columns of the grouped summary; the date criterion builds its summary in code instead.
    const char* summaryColumns;
    // Column the summary groups and sorts by; tenyeszet also makes prepareSearch bypass the
    // supplier index.
    const char* groupColumn;
    bool household;          // only deliveries marked household (`ht` "I")
    const char* templateName;
};

const char* const SupplierSummary = "tenyeszet, cim, COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb, bervagas";
const char* const PlaceList = "datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas";
const char* const ContractSummary = "COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb, bervagas";

// Indexed by the combo's current index, so inserting a row shifts DateCriterion, ContractCriterion
// and the template used for printing. Háztáji searches bervagas the same way as Bérvágás and adds
// the household condition.
const Criterion Criteria[] = {
    {"Dátum", "datum", false, "datum,ora,kod,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,szallas,integrator",
     "", "", false, "beszall_datum.lrf"},
    {"Tenyésztő", "tenyeszet", true, PlaceList, SupplierSummary, "tenyeszet", false, "beszall_tenyeszto.lrf"},
    {"Rendszám", "rendszam", false, "datum,ora,rendszam,pot,tenyeszet,cim,db,bervagas",
     "rendszam, pot, COUNT(tenyeszet) as beszallitas, SUM(db) as beszallitottdb", "rendszam", false,
     "beszall_rendszam.lrf"},
    {"Sorszám/Intra", "sorsz_intra", false, PlaceList, SupplierSummary, "tenyeszet", false,
     "sor-int_beszall.lrf"},
    {"Integrátor", "integrator", true,
     "datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,kod,szallas,integrator", SupplierSummary,
     "tenyeszet", false, "integrator.lrf"},
    {"Helység", "cim", true, PlaceList, "cim, COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb, bervagas", "cim",
     false, "beszall_cim.lrf"},
    {"Bérvágás", "bervagas", true, PlaceList, ContractSummary, "bervagas", false, "beszall_ber.lrf"},
    {"Háztáji", "bervagas", true, PlaceList, ContractSummary, "bervagas", true, "beszall_ber.lrf"},
};
constexpr int DateCriterion = 0;
// Items from this index on, Bérvágás and Háztáji, start with the text Bérvágás.
constexpr int ContractCriterion = 6;

QString text(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

DeliveryStatsWindow::DeliveryStatsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form15"))
{
    setWindowTitle(QStringLiteral("Form15"));
    setFrame(Frame::OnTop);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 780);
    buildUi();

    // Descending is the direction at start.
    m_direction->setItemIndex(1);
    for (const Criterion& c : Criteria)
        m_criterion->addItem(text(c.name));
    // With no criterion chosen, prepareSearch returns false, so no search runs until the user
    // picks one.
    m_criterion->setCurrentIndex(-1);
    // Index 0, Teljes, means every year; prepareSearch turns it into the prefix 20.
    m_year->addItem(QStringLiteral("Teljes"));
    m_year->addItems(ListWindows::yearItems());
    m_year->setCurrentIndex(0);
    // With no delay, all changes made in one pass of the event loop end in a single search, for
    // example the text criterionChosen sets plus its own request.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(0);

    // activated is emitted only on a user's choice, so the -1 set above does not call
    // criterionChosen.
    connect(m_criterion, &QComboBox::activated, this, [this] { guard([this] { criterionChosen(); }); });
    connect(m_text, &QLineEdit::textChanged, this, &DeliveryStatsWindow::requestSearch);
    connect(m_year, &QComboBox::currentIndexChanged, this, &DeliveryStatsWindow::requestSearch);
    connect(m_direction, &RadioGroup::selectionChanged, this, &DeliveryStatsWindow::requestSearch);
    connect(m_searchTimer, &QTimer::timeout, this, &DeliveryStatsWindow::runRequestedSearch);
    connect(m_read, &BackgroundRead::finished, this,
            [this](const QVector<ReadRows>& rows) { guard([&] { showSearch(rows); }); });
    // A failed read is thrown again as DbError inside guard, so it is handled like an error thrown
    // on the GUI thread.
    connect(m_read, &BackgroundRead::failed, this,
            [this](const QString& message, int code) { guard([&] { throw DbError(message, code); }); });
    on(m_printButton, &QPushButton::clicked, [this] { print(); });
    // The export runs only when guard returns true for searchNow, so the file holds the rows of
    // the current choices.
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (guard([this] { searchNow(); }))
            saveGridAsXls(*this, *m_list->queryModel());
    });
}

void DeliveryStatsWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* query = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Lekérdezés "), this);
    m_direction = new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral(" Rendezés "),
                                 {QStringLiteral("Növekvő"), QStringLiteral("Csökkenő")}, query, 2);
    m_criterion = Controls::comboBox(QStringLiteral("ComboBox1"), query);
    m_criterion->setMinimumWidth(150);
    m_year = Controls::comboBox(QStringLiteral("ComboBox2"), query);
    Controls::setShown(m_year, false);
    m_yearLabel = Controls::label(QStringLiteral("Label4"), QStringLiteral("dátumra"), query);
    m_yearLabel->setHidden(true);
    m_text = Controls::lineEdit(QStringLiteral("Edit1"), query);
    m_text->setMinimumWidth(220);
    m_dateHint = Controls::label(QStringLiteral("Label5"),
                                 QStringLiteral("* dátum formátum: YYYY-MM-DD vagy YYYY-MM vagy YYYY"), query);
    m_dateHint->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-style:italic;"));
    m_dateHint->setHidden(true);
    m_printButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"), query);
    m_printButton->setMinimumHeight(36);

    auto* line = new QHBoxLayout;
    line->addWidget(m_direction);
    line->addWidget(Controls::label(QStringLiteral("Label1"), QStringLiteral("Lekérdezés iránya: "), query));
    line->addWidget(m_criterion);
    line->addWidget(Controls::label(QStringLiteral("Label2"), QStringLiteral("szerint, "), query));
    line->addWidget(m_year);
    line->addWidget(m_yearLabel);
    line->addWidget(m_text, 1);
    line->addWidget(Controls::label(QStringLiteral("Label3"), QStringLiteral("adattal."), query));
    line->addSpacing(12);
    line->addWidget(m_printButton);
    auto* queryLayout = static_cast<QVBoxLayout*>(query->layout());
    queryLayout->addLayout(line);
    queryLayout->addWidget(m_dateHint);

    auto* results = Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Adatok "), this);
    m_summary = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), results);
    m_list = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), results);
    results->layout()->addWidget(m_summary);
    results->layout()->addWidget(m_list);
    // The summary gets two fifths of the results height and the list three fifths.
    static_cast<QVBoxLayout*>(results->layout())->setStretch(0, 2);
    static_cast<QVBoxLayout*>(results->layout())->setStretch(1, 3);

    auto* totals = Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral(" Összesen: "), this);
    m_deliveries = Controls::label(QStringLiteral("Label6"), QString(), totals);
    m_deliveries->setStyleSheet(QStringLiteral("font-size:20px; font-weight:bold; color:palette(highlight);"));
    // The totals stay hidden until showSearch fills them for the first time.
    m_deliveries->setHidden(true);
    m_heads = Controls::label(QStringLiteral("Label8"), QString(), totals);
    m_heads->setStyleSheet(QStringLiteral("font-size:20px; font-weight:bold; color:red;"));
    m_heads->setHidden(true);
    auto* totalsLine = new QHBoxLayout;
    totalsLine->addWidget(m_deliveries);
    totalsLine->addWidget(Controls::label(QStringLiteral("Label7"), QStringLiteral("beszállítás"), totals));
    totalsLine->addSpacing(24);
    totalsLine->addWidget(m_heads);
    totalsLine->addWidget(Controls::label(QStringLiteral("Label9"), QStringLiteral("darab."), totals));
    totalsLine->addStretch(1);
    static_cast<QVBoxLayout*>(totals->layout())->addLayout(totalsLine);
    m_saveButton = Controls::glyphAboveButton(QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"),
                                              Icons::Glyph::Sheet, Icons::ActionBlue, this);
    m_saveButton->setMinimumWidth(110);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(totals, 1);
    bottom->addWidget(m_saveButton, 0, Qt::AlignVCenter);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(query);
    body->addWidget(results, 1);
    body->addLayout(bottom);
    column->addLayout(body, 1);
    // The constructor configures and connects these right after buildUi, so they must be created
    // here.
    m_searchTimer = new QTimer(this);
    m_read = new BackgroundRead(this);
}

// Drops any queued search and cancels a running read, so no result lands in the closed window. The
// chosen criterion, text and direction are kept.
void DeliveryStatsWindow::onClosed()
{
    m_searchTimer->stop();
    m_searchRequested = false;
    m_read->cancel();
    m_list->clear();
    m_summary->clear();
    Controls::setShown(m_year, false);
    m_yearLabel->setHidden(true);
    m_dateHint->setHidden(true);
}

// The date criterion takes its date from the typed text, so it shows the format hint and hides the
// year combo; the other criteria do the opposite.
void DeliveryStatsWindow::criterionChosen()
{
    const int item = m_criterion->currentIndex();
    if (item < 0)
        return;
    const bool byDate = item == DateCriterion;
    m_dateHint->setVisible(byDate);
    Controls::setShown(m_year, !byDate);
    m_yearLabel->setVisible(!byDate);
    // Contract slaughter and household pigs start from the contract mark itself.
    m_text->setText(item >= ContractCriterion ? QStringLiteral("Bérvágás") : QString());
    // Requested explicitly because setText signals textChanged only when the text really changes;
    // going from Bérvágás to Háztáji keeps the same text. Both requests fold into one search
    // through the timer.
    requestSearch();
}

// A burst of keystrokes before the timer fires yields one search with the latest choices.
void DeliveryStatsWindow::requestSearch()
{
    m_searchRequested = true;
    m_searchTimer->start();
}

void DeliveryStatsWindow::runRequestedSearch()
{
    // Stopped here as well, so a timeout still pending does not fire after searchNow has called
    // this directly.
    m_searchTimer->stop();
    if (!m_searchRequested)
        return;
    m_searchRequested = false;
    // Off the GUI thread: typing goes on while the server works, and a newer search takes
    // the place of one still running.
    guard([this] {
        // When prepareSearch returns false, nothing is started and the grids keep their rows.
        if (prepareSearch())
            m_read->start(sql(), m_search.statements());
    });
}

void DeliveryStatsWindow::searchNow()
{
    runRequestedSearch();
    // No read is running when the last search was already shown or nothing could be searched, so
    // there is nothing to wait for.
    if (!m_read->isRunning())
        return;
    const std::unique_ptr<Progress> progress = dialogs().readProgress(this);
    // Waits for the read while stepping the progress dialog, then shows the rows here so the
    // caller can print or export them.
    showSearch(m_read->wait([&] { return progress->step(0); }));
}

bool DeliveryStatsWindow::prepareSearch()
{
    // Set before the early return below. Teljes gives 20, which becomes the pattern 20% and
    // matches every date from 2000 through 2099.
    m_yearFilter = m_year->currentIndex() == 0 ? QStringLiteral("20") : m_year->currentText();
    const int direction = m_direction->itemIndex();
    const int item = m_criterion->currentIndex();
    if (direction < 0 || item < 0)
        return false;
    const QString dir = direction == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const Criterion& c = Criteria[item];
    const QString typed = m_text->text();

    // The typed text is a date prefix and the year is ignored: 2021-03 becomes 2021-03% and
    // matches every day of March 2021.
    if (item == DateCriterion) {
        const SqlParams params = {{QStringLiteral("pdatum"), typed + QLatin1Char('%')}};
        const QString where = QStringLiteral(" from beszallitasok WHERE datum like :pdatum");
        m_search.list = ListQuery::paged(QStringLiteral("Select ") + text(c.listColumns) + QStringLiteral(",ID") + where,
                                         params, QStringLiteral("datum %1, ora %1, ID %1").arg(dir))
                            .hidingColumns({QStringLiteral("ID")});
        // The summary is the totals themselves.
        m_search.summary = ListQuery::whole(
            QStringLiteral("Select COUNT(tenyeszet) as beszallitas , SUM(db) as osszesen") + where, params);
        // No third statement, so showSearch reads the totals from the summary result.
        m_search.totals = {};
        return true;
    }
    // A contains criterion wraps the text on both sides, so Kis becomes %Kis%; the others match
    // from the start, Kis%.
    SqlParams params = {
        {QStringLiteral("pdatum"), c.contains ? QLatin1Char('%') + typed + QLatin1Char('%') : typed + QLatin1Char('%')},
        // The year is a prefix of the yyyy-MM-dd date; "20" stands for every year.
        {QStringLiteral("pdatum1"), m_yearFilter + QLatin1Char('%')}};
    QString where = QStringLiteral(" from beszallitasok WHERE ") + text(c.column) +
                    QStringLiteral(" like :pdatum AND datum like :pdatum1");
    if (c.household) {
        where += QStringLiteral(" AND ht=:pht");
        params.append({QStringLiteral("pht"), QStringLiteral("I")});
    }
    const QString group = text(c.groupColumn);
    // Whatever the criterion, the list is ordered by date, time and ID in the chosen direction.
    m_search.list = ListQuery::paged(QStringLiteral("Select ") + text(c.listColumns) + QStringLiteral(",ID") + where,
                                     params, QStringLiteral("datum %1, ora %1, ID %1").arg(dir))
                        .hidingColumns({QStringLiteral("ID")});
    // Grouping along the supplier index would read the whole table row by row in its
    // order; one pass over the table and a sort is many times faster.
    QString summaryFrom = where;
    // Supplier, serial and integrator group by tenyeszet. The replacement relies on where
    // containing exactly the text " from beszallitasok " built above.
    if (group == QLatin1String("tenyeszet"))
        summaryFrom.replace(QStringLiteral(" from beszallitasok "),
                            QStringLiteral(" from beszallitasok IGNORE INDEX (beszallitasok_tenyeszet) "));
    m_search.summary = ListQuery::whole(QStringLiteral("Select ") + text(c.summaryColumns) + summaryFrom +
                                            QStringLiteral(" GROUP BY ") + group + QStringLiteral(" ORDER BY ") +
                                            group + QLatin1Char(' ') + dir,
                                        params);
    // The count and heads under the same filter and parameters as the list.
    m_search.totals = {QStringLiteral("Select COUNT(tenyeszet) as beszallitas,SUM(db) as osszesen") + where, params};
    return true;
}

// Returns the statements in the order showSearch reads them: the list's first read, the summary's,
// then the totals if there are any.
QVector<ReadStatement> DeliveryStatsWindow::Search::statements() const
{
    QVector<ReadStatement> read{PagedQueryModel::firstRead(list), PagedQueryModel::firstRead(summary)};
    if (!totals.sql.isEmpty())
        read.append(totals);
    return read;
}

void DeliveryStatsWindow::showSearch(const QVector<ReadRows>& rows)
{
    // rows.value gives an empty ReadRows for a missing index instead of reading out of range.
    m_list->showRows(sql(), m_search.list, rows.value(0));
    m_summary->showRows(sql(), m_search.summary, rows.value(1));
    // With no totals statement, the totals come from index 1, the date summary, whose aliases
    // beszallitas and osszesen match those of the totals query; otherwise they come from index 2.
    const ReadRows& totals = rows.value(m_search.totals.sql.isEmpty() ? 1 : 2);
    m_deliveries->setText(columnTexts(totals, QStringLiteral("beszallitas")).value(0));
    m_heads->setText(columnTexts(totals, QStringLiteral("osszesen")).value(0));
    m_deliveries->setVisible(true);
    m_heads->setVisible(true);
}

void DeliveryStatsWindow::print()
{
    // A change not searched yet must not leave the print on the previous choice's rows.
    searchNow();
    // With no criterion there is no template, so nothing is printed.
    const int item = m_criterion->currentIndex();
    if (item < 0)
        return;
    // The list is bound as frDBDataSet1, the summary as frDBDataSet2, and variable() answers the
    // template's variables.
    TemplateReport report(context(), text(Criteria[item].templateName));
    report.setVariables([this](const QString& name) { return variable(name); });
    report.addDataSet(QStringLiteral("frDBDataSet1"), *m_list->queryModel());
    report.addDataSet(QStringLiteral("frDBDataSet2"), *m_summary->queryModel());
    report.preview(this);
}

// datum gives the whole-period text when the last search covered every year, otherwise the year
// shown in the combo. idoszak and integrator give the typed text; any other name gives an empty
// string.
QString DeliveryStatsWindow::variable(const QString& name) const
{
    if (name == QLatin1String("datum"))
        return m_yearFilter == QLatin1String("20") ? QStringLiteral("Teljes indőintervallum") : m_year->currentText();
    if (name == QLatin1String("idoszak") || name == QLatin1String("integrator"))
        return m_text->text();
    return {};
}
