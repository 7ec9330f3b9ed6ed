/*
 * Lists the plant's own live-animal purchases for a date prefix and saves them to XLS. The
 * ListBrowser runs the statement that the lambda builds and shows it in the grid. search only
 * calls load, and the save button hands the loaded list to saveXls.
 */
#include "TurnoverListWindow.h"

#include "ListWindowSupport.h"
#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Own purchases are the rows with integrator "-" and an empty bervagas. The supplier column joins
// farm and address as "farm - address".
const QString Purchases = QStringLiteral(
    "Select datum,megye,CONCAT(tenyeszet,\" - \", cim) as beszallito,db,kg,ID from beszallitasok WHERE datum like "
    ":pdatum AND integrator = :pintegrator AND bervagas = :pbervagas");
} // namespace

TurnoverListWindow::TurnoverListWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form36"))
{
    setWindowTitle(QStringLiteral("Form36"));
    setFrame(Frame::OnTop);
    resize(900, 640);
    buildUi();

    on(m_searchButton, &QPushButton::clicked, [this] { search(); });
    on(m_period, &QLineEdit::returnPressed, [this] { search(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_list->saveXls(); });
}

void TurnoverListWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* hint = Controls::label(QStringLiteral("Label2"), QStringLiteral("* YYYY vagy YYYY-MM vagy YYYY-MM-DD"), this);
    hint->setStyleSheet(QStringLiteral("color:red; font-weight:bold;"));
    auto* caption = Controls::label(QStringLiteral("Label1"), QStringLiteral("Év és hónap: "), this);
    caption->setStyleSheet(QStringLiteral("font-size:20px;"));
    m_period = Controls::lineEdit(QStringLiteral("Edit1"), this);
    m_period->setStyleSheet(QStringLiteral("font-size:20px;"));
    m_period->setMaximumWidth(180);
    m_searchButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Lekérdez"), this);
    m_searchButton->setMinimumHeight(34);
    m_saveButton = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"), this);
    m_saveButton->setMinimumHeight(34);

    auto* line = new QHBoxLayout;
    line->addWidget(caption);
    line->addWidget(m_period);
    line->addWidget(m_searchButton);
    line->addStretch(1);
    line->addWidget(m_saveButton);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_list = new ListBrowser(*this, *m_grid);
    m_list->setXlsOptions({/*appendXls*/ true, /*namesFile*/ true});
    // The lambda reads the edit each time the statement is built, so a load uses the period as
    // typed at that moment. "2023" becomes "2023%" and covers the year, and an empty edit covers
    // every dated row.
    m_list->setStatement([this] {
        return ListQuery::paged(Purchases,
                                {{QStringLiteral("pdatum"), m_period->text() + QLatin1Char('%')},
                                 {QStringLiteral("pintegrator"), QStringLiteral("-")},
                                 {QStringLiteral("pbervagas"), QString()}},
                                QStringLiteral("megye ASC, datum ASC, ID ASC"))
            .hidingColumns({QStringLiteral("ID")});
    });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(hint);
    body->addLayout(line);
    body->addWidget(m_grid, 1);
    column->addLayout(body, 1);
}

void TurnoverListWindow::onActivated()
{
    m_period->setFocus();
}

void TurnoverListWindow::onClosed()
{
    // The grid is emptied and the period cleared, so the window starts blank when it is shown
    // again.
    m_grid->clear();
    m_period->clear();
}

void TurnoverListWindow::search()
{
    // Runs the statement built from the current period and fills the grid with its rows.
    m_list->load();
}
