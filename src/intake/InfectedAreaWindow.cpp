/*
 * Lists the deliveries whose fert column is "I" in a paged grid and shows the sum of their head
 * counts beside it. search builds one FROM/WHERE tail with its parameters and uses it for both the
 * list statement and the SUM query, so the total covers the same rows as the grid. The constructor
 * loads every such delivery, "Keres" narrows them to the chosen period, and "XLS mentés" saves the
 * grid through the ListBrowser.
 */
#include "InfectedAreaWindow.h"

#include "ListWindowSupport.h"
#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/PeriodFilter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InfectedAreaWindow::InfectedAreaWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form58"))
{
    setWindowTitle(QStringLiteral("Igazolással rendelkező beszállítások a fertőzött területekről"));
    setFrame(Frame::Plain);
    resize(980, 640);
    buildUi();
    m_list->setXlsOptions({/*appendXls*/ true, /*namesFile*/ true});

    on(m_searchButton, &QPushButton::clicked, [this] { search(true); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_list->saveXls(); });

    // The first load ignores the period pickers and lists every certified delivery.
    guard([this] { search(false); });
}

void InfectedAreaWindow::buildUi()
{
    m_period = new PeriodFilter(
        {QStringLiteral("DateTimePicker1"), QStringLiteral("-tól:"), QStringLiteral("Label1")},
        {QStringLiteral("DateTimePicker2"), QStringLiteral("-ig: "), QStringLiteral("Label2")}, this);
    m_searchButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Keres"), this);
    m_searchButton->setMinimumHeight(34);
    auto* totalGroup = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Összesen:"), this);
    m_total = Controls::label(QStringLiteral("Label3"), QStringLiteral("0"), totalGroup);
    m_total->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-size:19px;"));
    // Stays hidden until a search has written a total into it.
    m_total->setHidden(true);
    totalGroup->layout()->addWidget(m_total);
    totalGroup->setMinimumWidth(140);
    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("XLS mentés"), this);
    m_saveButton->setMinimumHeight(34);

    auto* line = new QHBoxLayout;
    line->addWidget(m_period);
    line->addWidget(m_searchButton);
    line->addStretch(1);
    line->addWidget(totalGroup);
    line->addWidget(m_saveButton);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_grid->setStyleSheet(QStringLiteral("font-size:16px;"));
    m_list = new ListBrowser(*this, *m_grid);

    auto* column = new QVBoxLayout(this);
    column->addLayout(line);
    column->addWidget(m_grid, 1);
}

// At opening every certified delivery; "Keres" those between the two days, both included.
void InfectedAreaWindow::search(bool byPeriod)
{
    // The fert filter is bound as a parameter like the period, so both queries share one parameter
    // list.
    SqlParams params = {{QStringLiteral("pfert"), QStringLiteral("I")}};
    QString where = QStringLiteral(" FROM beszallitasok WHERE fert=:pfert");
    if (byPeriod) {
        params += m_period->params(QStringLiteral("pkezd"), QStringLiteral("pveg"));
        where += QStringLiteral(" AND datum BETWEEN :pkezd AND :pveg");
    }
    // where and params are captured by value into the statement factory, so the list can build the
    // same query again later.
    m_list->setStatement([where, params] {
        // ID orders rows of the same day and is hidden from the grid.
        return ListQuery::paged(QStringLiteral("SELECT datum,tenyeszet, cim, megye, db, fert, ID") + where, params,
                                QStringLiteral("datum DESC, ID DESC"))
            .hidingColumns({QStringLiteral("ID")});
    });
    m_list->load();
    // Sums db over the same WHERE tail and parameters as the list, so a period search totals only
    // the listed rows.
    m_total->setText(SqlQuery::scalar(sql(), QStringLiteral("SELECT SUM(db) as osszesdb") + where, params,
                                      QStringLiteral("osszesdb")));
    m_total->setVisible(true);
}
