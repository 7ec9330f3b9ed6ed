#include "InfectedAreaWindow.h"

#include "ListWindowSupport.h"
#include "core/Text.h"
#include "output/XlsExport.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InfectedAreaWindow::InfectedAreaWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form58"))
{
    setWindowTitle(QStringLiteral("Igazolással rendelkező beszállítások a fertőzött területekről"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(980, 640);
    buildUi();

    on(m_searchButton, &QPushButton::clicked, [this] { search(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        saveGridAsXls(*this, *m_grid->queryModel(), {/*appendXls*/ true, /*namesFile*/ true});
    });

    guard([this] { load(QString(), {}); });
}

void InfectedAreaWindow::buildUi()
{
    m_from = Controls::datePicker(QStringLiteral("DateTimePicker1"), this);
    m_to = Controls::datePicker(QStringLiteral("DateTimePicker2"), this);
    m_searchButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Keres"), this);
    m_searchButton->setMinimumHeight(34);
    auto* totalGroup = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Összesen:"), this);
    m_total = Controls::label(QStringLiteral("Label3"), QStringLiteral("0"), totalGroup);
    m_total->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-size:19px;"));
    m_total->setHidden(true);
    totalGroup->layout()->addWidget(m_total);
    totalGroup->setMinimumWidth(140);
    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("XLS mentés"), this);
    m_saveButton->setMinimumHeight(34);

    auto* line = new QHBoxLayout;
    line->addWidget(Controls::label(QStringLiteral("Label1"), QStringLiteral("-tól:"), this));
    line->addWidget(m_from);
    line->addWidget(Controls::label(QStringLiteral("Label2"), QStringLiteral("-ig: "), this));
    line->addWidget(m_to);
    line->addWidget(m_searchButton);
    line->addStretch(1);
    line->addWidget(totalGroup);
    line->addWidget(m_saveButton);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_grid->setStyleSheet(QStringLiteral("font-size:16px;"));

    auto* column = new QVBoxLayout(this);
    column->addLayout(line);
    column->addWidget(m_grid, 1);
}

void InfectedAreaWindow::load(const QString& range, const SqlParams& rangeParams)
{
    SqlParams params = {{QStringLiteral("pfert"), QStringLiteral("I")}};
    params += rangeParams;
    const QString where = QStringLiteral(" FROM beszallitasok WHERE fert=:pfert") + range;
    m_grid->setQuery(sql(), ListQuery::paged(QStringLiteral("SELECT datum,tenyeszet, cim, megye, db, fert, ID") + where,
                                             params, QStringLiteral("datum DESC, ID DESC")));
    ListWindows::hideKeyColumn(m_grid);
    m_total->setText(SqlQuery::scalar(sql(), QStringLiteral("SELECT SUM(db) as osszesdb") + where, params,
                                      QStringLiteral("osszesdb")));
    m_total->setVisible(true);
}

void InfectedAreaWindow::search()
{
    ListWindows::requireOrderedRange(m_from->date(), m_to->date());
    load(QStringLiteral(" AND datum BETWEEN :pkezd AND :pveg"),
         {{QStringLiteral("pkezd"), Text::dateToSql(m_from->date())},
          {QStringLiteral("pveg"), Text::dateToSql(m_to->date())}});
}
