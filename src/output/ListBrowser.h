#pragma once

#include "TemplateReport.h"
#include "XlsExport.h"
#include "core/ListQuery.h"

#include <QObject>
#include <functional>

class DataGrid;
class FormBase;

// What every list window does, written once: run the window's statement into its grid
// (with the wait cursor), save the whole list as .xls, and preview or print a named
// template with the grid's list as its data set. The window supplies the statement (built
// at each search from its fields, e.g. a PeriodFilter's dates), the template, the data
// set's name and the variables, and wires its own buttons to the calls below.
//
//     m_list = new ListBrowser(*this, *m_grid);
//     m_list->setStatement([this] {
//         return ListQuery::paged(Select, m_period->params(QStringLiteral("pkezd"), QStringLiteral("pveg")),
//                                 QStringLiteral("datum DESC, ID DESC"));
//     });
//     m_list->setReport(QStringLiteral("lista.lrf"), QStringLiteral("frDBDataSet1"),
//                       [this](const QString& name) { return variable(name); });
//     on(m_searchButton, &QPushButton::clicked, [this] { m_list->load(); });
//     connect(m_xlsButton, &QPushButton::clicked, this, [this] { m_list->saveXls(); });
//     on(m_printButton, &QPushButton::clicked, [this] { m_list->preview(); });
class ListBrowser : public QObject {
    Q_OBJECT
public:
    using Statement = std::function<ListQuery()>;

    ListBrowser(FormBase& window, DataGrid& grid);

    // Builds the list statement; may throw AppError to refuse the search (a reversed period).
    void setStatement(Statement statement) { m_statement = std::move(statement); }
    void setReport(const QString& templateName, const QString& dataSet, TemplateReport::Variables variables);
    void setXlsOptions(const SaveXlsOptions& options) { m_xlsOptions = options; }

    // Runs the statement into the grid; throws AppError. For handlers under the window's
    // guard (a button through on(), onActivated()).
    void load();
    // load() under the window's guard; false when it failed.
    bool search();

    // "XLS mentés": every row of the list searched last (see saveGridAsXls).
    bool saveXls();
    // The template over the list searched last; throw AppError (nothing searched yet, a
    // missing template, a database error). More than 500 pages on paper are asked first.
    void preview();
    void print();
    bool printWithDialog();

    DataGrid& grid() const { return m_grid; }

private:
    std::unique_ptr<TemplateReport> report() const;

    FormBase& m_window;
    DataGrid& m_grid;
    Statement m_statement;
    QString m_template;
    QString m_dataSet;
    TemplateReport::Variables m_variables;
    SaveXlsOptions m_xlsOptions;
};
