/*
 * Runs a list window's statement into its grid and builds template reports over the grid's model.
 * Because the browser is a QObject child of the window, it is deleted together with the window.
 */
#include "ListBrowser.h"

#include "core/AppError.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"

ListBrowser::ListBrowser(FormBase& window, DataGrid& grid) : QObject(&window), m_window(window), m_grid(grid) {}

void ListBrowser::setReport(const QString& templateName, const QString& dataSet,
                            TemplateReport::Variables variables)
{
    m_template = templateName;
    m_dataSet = dataSet;
    m_variables = std::move(variables);
}

void ListBrowser::load()
{
    // Without a statement set, load refuses with AppError before touching the grid.
    if (!m_statement)
        throw AppError(QStringLiteral("A listának nincs lekérdezése."));
    // The statement is built before the wait cursor appears, so an AppError it throws (such as a
    // reversed period) leaves the grid's current list unchanged.
    const ListQuery query = m_statement();
    BusyCursor busy;
    m_grid.setQuery(m_window.sql(), query);
}

bool ListBrowser::search()
{
    return m_window.guard([this] { load(); });
}

bool ListBrowser::saveXls()
{
    return saveGridAsXls(m_window, *m_grid.queryModel(), m_xlsOptions);
}

std::unique_ptr<TemplateReport> ListBrowser::report() const
{
    // The model is inactive until the first search, so printing before any search is refused.
    if (!m_grid.queryModel()->isActive())
        throw AppError(QStringLiteral("Nincs mit nyomtatni: előbb kérdezze le a listát!"));
    // Each call creates a new report, so template, variables and data reflect the grid at that
    // moment; preview and print free it once their call returns.
    auto report = std::make_unique<TemplateReport>(m_window.context(), m_template);
    report->setVariables(m_variables);
    report->addDataSet(m_dataSet, *m_grid.queryModel());
    return report;
}

void ListBrowser::preview()
{
    report()->preview(&m_window);
}

void ListBrowser::print()
{
    report()->print();
}

bool ListBrowser::printWithDialog()
{
    return report()->printWithDialog(&m_window);
}
