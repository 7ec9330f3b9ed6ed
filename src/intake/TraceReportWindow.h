#pragma once

#include "ui/FormBase.h"

#include <memory>

class PagedQueryModel;
class PreviewPane;
class QLineEdit;
class QPushButton;
class TemplateReport;

// Form22 and Form23: traceability lists for a period of arrival dates ("2023", "2023-06" or
// "2023-06-14"), rendered from a template into the preview inside the window. Form22 lists
// the deliveries, Form23 every slaughter batch beside its delivery. They write nothing.
class TraceReportWindow : public FormBase {
    Q_OBJECT
public:
    enum class Kind { Intake, Slaughter };
    TraceReportWindow(AppContext& ctx, Kind kind);
    ~TraceReportWindow() override;

    PreviewPane* preview() const { return m_preview; }

protected:
    void onActivated() override;
    void onClosed() override;

private:
    void buildUi();
    void search();
    void print();

    Kind m_kind;
    PreviewPane* m_preview;
    QLineEdit* m_periodEdit;
    QPushButton* m_searchButton;
    QPushButton* m_printButton;
    PagedQueryModel* m_rows;
    std::unique_ptr<TemplateReport> m_report;
    // The period as typed for the report on show.
    QString m_period;
};
