#pragma once

#include "Printable.h"
#include "ReportTemplate.h"
#include "core/Database.h"
#include "core/ListQuery.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class PagedQueryModel;
class QWidget;
struct AppContext;

// A report printed from a template file in the templates folder beside the program:
//
//     TemplateReport report(context(), QStringLiteral("vagas.lrf"));
//     report.setVariables([this](const QString& name) { return variable(name); });
//     report.addDataSet(QStringLiteral("ZQuery10"), *m_model);
//     report.preview(this);
//
// The template is loaded and the data sets are read each time the report is prepared
// (every preview, print or PDF through the calls below), so an edited template or new rows
// show at the next print. A missing or broken template throws AppError with its file name.
//
// Lists of any length print in constant memory: preparing counts the rows of each data set
// and lays the pages out from the counts alone (band heights do not depend on the data), so
// the page total is known, and keeps where each page starts (its band and row). Print and PDF
// then read the rows in one forward pass by key (ListReader) as the pages go out, holding one
// page; the preview paints any page alone, reading only that page's rows (by the key of the
// row the page starts at). Print and PDF show progress with "Mégse" (see Printing); a print
// or preview of more than 500 pages is asked first.
class TemplateReport : public Printable {
public:
    // Answers a variable by its exact name (case counts); "" for a name it does not know.
    using Variables = std::function<QString(const QString& name)>;

    TemplateReport(AppContext& ctx, const QString& templateName);
    ~TemplateReport() override;

    void setVariables(Variables variables) { m_variables = std::move(variables); }
    // The rows of a grid's statement, read again from its first row at every preparation;
    // the model must outlive the report.
    void addDataSet(const QString& name, const PagedQueryModel& model);
    // The rows of a statement of the report's own, read whole.
    void addDataSet(const QString& name, const QSqlDatabase& db, const QString& sql,
                    const SqlParams& params = {});
    // The rows of a list of the report's own (a paged list streams by key).
    void addDataSet(const QString& name, const QSqlDatabase& db, const ListQuery& query);

    // Loads the template and reads the data sets; throws AppError (DbError).
    void prepare();

    // print(), printWithDialog() and preview() ask Yes/No above this many pages; No prints
    // or shows nothing (printWithDialog then returns false).
    static constexpr int AskAbovePages = 500;
    static QString manyPagesQuestion(int pages);

    void preview(QWidget* parent);
    void print();
    bool printWithDialog(QWidget* parent);
    void exportPdf(const QString& fileName);

    QString templateFile() const;
    QString documentName() const override;
    QPageLayout pageLayout() const override;
    int pageCount() const override;
    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override;
    void setPaintingInOrder(bool inOrder) const override;

private:
    struct DataSet {
        QString name;
        QSqlDatabase db;
        ListQuery query;
        QStringList columns;
        qint64 rows = 0;
        QVector<int> keyColumns; // a paged list's order columns in its rows
        QVector<bool> keyNullable;
        QVector<QVector<QVariant>> whole; // a whole statement's rows, read when counted
        int column(const QString& field) const;
    };
    // One band as placed on a page: which row it prints, and every data set's row as it
    // stood there (the band's own row for its data set).
    struct Placed {
        int band;
        qreal top;
        int dataSet;
        qint64 row;
        QVector<QStringList> current;
    };
    struct PageStart;
    class Pager;
    class Rows;
    class StreamedRows;
    class RowsByKey;

    void ensurePrepared() const;
    bool confirmPages(QWidget* parent);
    int dataSetIndex(const ReportBand& band) const;
    QString resolve(const QString& name, const Placed& placed, int page) const;
    QString textOf(const ReportText& text, const Placed& placed, int page) const;
    void paintBand(QPainter& painter, const Placed& placed, int page, const QRectF& pageRect,
                   qreal scale) const;
    void addSet(const QString& name, const QSqlDatabase& db, const ListQuery& query);

    AppContext& m_ctx;
    QString m_templateName;
    Variables m_variables;
    std::vector<DataSet> m_dataSets;

    bool m_prepared = false;
    ReportTemplate m_template;
    QHash<QString, QString> m_values;
    QDateTime m_printedAt;
    int m_pageCount = 0;
    // Where each page's layout starts, from the counting pass.
    std::vector<PageStart> m_pageStarts;
    // The painting pass: pages come out in order from the page it started at; a page before
    // it, or far after it, starts another pass there.
    mutable std::unique_ptr<Pager> m_pager;
    mutable int m_pagerNext = 0;
    mutable QVector<Placed> m_page;
    mutable int m_pageIndex = -1;
    mutable bool m_inOrder = false;
    mutable std::unique_ptr<Rows> m_streamed; // print and PDF: one forward pass
    mutable std::unique_ptr<Rows> m_byKey;    // preview: the rows of any page
};
