#pragma once

#include "Printable.h"
#include "ReportTemplate.h"
#include "core/Database.h"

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
    // The rows of a statement of the report's own.
    void addDataSet(const QString& name, const QSqlDatabase& db, const QString& sql,
                    const SqlParams& params = {});

    // Loads the template and reads the data sets; throws AppError (DbError).
    void prepare();

    void preview(QWidget* parent);
    void print();
    bool printWithDialog(QWidget* parent);
    void exportPdf(const QString& fileName);

    QString templateFile() const;
    QString documentName() const override;
    QPageLayout pageLayout() const override;
    int pageCount() const override;
    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override;

private:
    struct DataSet {
        QString name;
        std::function<void(DataSet&)> read;
        QStringList columns;
        QVector<QStringList> rows;
        int column(const QString& field) const;
    };
    // One band as placed on a page: which row it prints and where every data set stands.
    struct Placed {
        int band;
        qreal top;
        int dataSet;
        int row;
        QVector<int> current;
    };

    void ensurePrepared() const;
    void layOut();
    int dataSetIndex(const ReportBand& band) const;
    QString resolve(const QString& name, const Placed& placed, int page) const;
    QString textOf(const ReportText& text, const Placed& placed, int page) const;
    void paintBand(QPainter& painter, const Placed& placed, int page, const QRectF& pageRect,
                   qreal scale) const;

    AppContext& m_ctx;
    QString m_templateName;
    Variables m_variables;
    std::vector<DataSet> m_dataSets;

    bool m_prepared = false;
    ReportTemplate m_template;
    QHash<QString, QString> m_values;
    QDateTime m_printedAt;
    QVector<QVector<Placed>> m_pages;
};
