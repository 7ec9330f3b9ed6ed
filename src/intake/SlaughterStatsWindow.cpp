/*
 * Lists slaughter batches in vagas whose serial matches a delivery of the chosen kind, for a
 * period given either as a typed date prefix or as a picked range, and shows their head total.
 * Both searches go through load. load joins the period condition with the filter's condition and
 * parameters, gives the list a paged statement and reads the sum over the same FROM and WHERE. The
 * total and the typed period are reset on closing and on each activation that is not a return from
 * the window's own dialog.
 */
#include "SlaughterStatsWindow.h"

#include "ListWindowSupport.h"
#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/PeriodFilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The kinds of delivery, in the order of the filter's items: the condition on the
// delivery and its parameters.
struct Filter {
    const char* name;
    const char* condition;
    SqlParams params;
};

// Built once on the first call. The item order here must match the combo box, since load picks the
// filter by the combo's current index.
const QList<Filter>& filters()
{
    const QString contract = QStringLiteral("Bérvágás");
    static const QList<Filter> list = {
        {"Csak SAJÁT vágás", "b.bervagas <> :pbervagas", {{QStringLiteral("pbervagas"), contract}}},
        {"Csak BÉR vágás", "b.bervagas = :pbervagas", {{QStringLiteral("pbervagas"), contract}}},
        {"Csak KÜLFÖLDI vágás", "b.orszag = :porszag", {{QStringLiteral("porszag"), QStringLiteral("K")}}},
        {"Csak BELFÖLDI vágás", "b.orszag = :porszag", {{QStringLiteral("porszag"), QStringLiteral("B")}}},
        {"Csak HÁZTÁJI vágás", "b.ht = :pht", {{QStringLiteral("pht"), QStringLiteral("I")}}},
        {"Csak NAGYBÉR vágás",
         "b.ht = :pht  AND b.bervagas = :pbervagas",
         {{QStringLiteral("pht"), QStringLiteral("N")}, {QStringLiteral("pbervagas"), contract}}},
    };
    return list;
}
} // namespace

SlaughterStatsWindow::SlaughterStatsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form37"))
{
    setWindowTitle(QStringLiteral("Form37"));
    setFrame(Frame::OnTop);
    resize(980, 700);
    buildUi();
    // Lets onActivated tell a return from one of the window's own dialogs apart from a real
    // activation.
    m_returnWatch = new ReturnWatch(this);

    // Items are added in list order, so index 0 is the first filter (own slaughter) and is
    // selected by default.
    for (const Filter& f : filters())
        m_filter->addItem(QString::fromUtf8(f.name));
    m_filter->setCurrentIndex(0);

    on(m_periodButton, &QPushButton::clicked, [this] { periodSearch(); });
    on(m_period, &LabeledEdit::enterPressed, [this] { periodSearch(); });
    on(m_rangeButton, &QPushButton::clicked, [this] { rangeSearch(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_list->saveXls(); });
}

void SlaughterStatsWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    m_range = new PeriodFilter(
        {QStringLiteral("DateTimePicker1"), QStringLiteral("Tól: "), QStringLiteral("Label3")},
        {QStringLiteral("DateTimePicker2"), QStringLiteral("-ig: "), QStringLiteral("Label4")}, this);
    m_rangeButton = Controls::button(QStringLiteral("Button2"), QStringLiteral("Keres"), this);
    m_filter = Controls::comboBox(QStringLiteral("ComboBox1"), this);
    m_filter->setStyleSheet(QStringLiteral("font-size:16px;"));
    m_period = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Időszak:"), this);
    m_period->edit()->setStyleSheet(QStringLiteral("font-size:16px; font-weight:bold;"));
    auto* hint = Controls::label(QStringLiteral("Label1"), QStringLiteral("* YYYY vagy YYYY-MM vagy YYYY-MM-DD"), this);
    hint->setStyleSheet(QStringLiteral("color:red; font-weight:bold;"));
    m_periodButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Keres"), this);

    auto* totalGroup = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Összesen: "), this);
    m_total = Controls::label(QStringLiteral("Label2"), QStringLiteral("0"), totalGroup);
    m_total->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-size:27px;"));
    m_total->setAlignment(Qt::AlignCenter);
    // Stays hidden until a search has set a total.
    m_total->setHidden(true);
    totalGroup->layout()->addWidget(m_total);
    totalGroup->setMinimumWidth(170);
    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("XLS mentés"), this);
    m_saveButton->setMinimumHeight(40);

    auto* fields = new QGridLayout;
    fields->addWidget(m_range, 0, 0, 1, 4);
    fields->addWidget(m_rangeButton, 0, 4);
    fields->addWidget(m_filter, 1, 0, 1, 5);
    fields->addWidget(m_period, 2, 0, 1, 4);
    fields->addWidget(m_periodButton, 2, 4, Qt::AlignBottom);
    fields->addWidget(hint, 3, 0, 1, 5);

    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addStretch(1);
    top->addWidget(totalGroup);
    top->addWidget(m_saveButton, 0, Qt::AlignVCenter);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_list = new ListBrowser(*this, *m_grid);
    m_list->setXlsOptions({/*appendXls*/ true, /*namesFile*/ true});

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(top);
    body->addWidget(m_grid, 1);
    column->addLayout(body, 1);
}

void SlaughterStatsWindow::onActivated()
{
    // A return from the window's own dialog keeps the shown list, the total and the typed period.
    if (m_returnWatch->backFromOwnDialog())
        return;
    resetPeriod();
    m_period->edit()->setFocus();
}

void SlaughterStatsWindow::onClosed()
{
    resetPeriod();
}

void SlaughterStatsWindow::resetPeriod()
{
    m_total->setText(QStringLiteral("0"));
    m_total->setHidden(true);
    m_period->clear();
}

void SlaughterStatsWindow::periodSearch()
{
    // A prefix match: "YYYY-MM" becomes "YYYY-MM%" and takes every day of that month. An empty
    // period becomes "%".
    load(QStringLiteral("v.datum LIKE :pdatum"), {{QStringLiteral("pdatum"), m_period->text() + QLatin1Char('%')}});
}

void SlaughterStatsWindow::rangeSearch()
{
    load(QStringLiteral("v.datum BETWEEN :pkezd AND :pveg"),
         m_range->params(QStringLiteral("pkezd"), QStringLiteral("pveg")));
}

void SlaughterStatsWindow::load(const QString& period, const SqlParams& periodParams)
{
    // qMax turns an index of -1 (no item selected) into the first filter.
    const Filter& filter = filters().at(qMax(0, m_filter->currentIndex()));
    SqlParams params = periodParams;
    // Period and filter parameters are merged into one set, used by both the list query and the
    // total query.
    params += filter.params;
    // A batch counts once even when its serial matches two deliveries.
    const QString where = QStringLiteral(" FROM vagas v WHERE ") + period +
                          QStringLiteral(" AND EXISTS (SELECT 1 FROM beszallitasok b WHERE "
                                         "b.sorsz_intra = v.sorsz_intra AND ") +
                          QString::fromUtf8(filter.condition) + QLatin1Char(')');
    // The lambda captures copies of the WHERE text and parameters, so each rebuild of the
    // statement uses this search's conditions, not the controls' current values.
    m_list->setStatement([where, params] {
        return ListQuery::paged(QStringLiteral("SELECT v.datum, v.db, v.tenyeszet,v.cim, v.sorsz_intra, v.ID") + where,
                                params, QStringLiteral("datum DESC, ID DESC"))
            .hidingColumns({QStringLiteral("ID")});
    });
    m_list->load();
    // The total uses the same FROM and WHERE as the list, so it sums exactly the batches listed,
    // across all pages.
    m_total->setText(
        SqlQuery::scalar(sql(), QStringLiteral("SELECT SUM(v.db) as osszesdb") + where, params, QStringLiteral("osszesdb")));
    m_total->setVisible(true);
    m_period->edit()->setFocus();
}
