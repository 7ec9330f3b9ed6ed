/*
 * Shows one of two read-only traceability reports for a typed period of arrival dates. Kind picks
 * a Report record that names the form, the select, its paging order and the template. search binds
 * the period into a paged query on m_rows, builds a TemplateReport over those rows and hands it to
 * the preview pane. print reuses that prepared report, so a search must come first. The pane holds
 * the report while it is shown, so the pane is cleared before the report is reset or destroyed.
 */
#include "TraceReportWindow.h"

#include "core/PagedQueryModel.h"
#include "output/PreviewPane.h"
#include "output/Printing.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What differs between the two kinds: the form name given to FormBase, the select with its :pdatum
// parameter, the paging order and the template file.
struct Report {
    QString form;
    QString select;
    QString order;
    QString templateName;
};

const Report& reportOf(TraceReportWindow::Kind kind)
{
    static const Report intake{
        QStringLiteral("Form22"),
        QStringLiteral(
            "Select datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,kod,szallas,integrator,"
            "ID from beszallitasok WHERE datum like :pdatum"),
        QStringLiteral("datum DESC, ora DESC, ID DESC"), QStringLiteral("nyom_besz.lrf")};
    // Each batch beside its delivery; the key ends in both tables' IDs.
    static const Report slaughter{
        QStringLiteral("Form23"),
        QStringLiteral(
            "Select b.datum,b.ora,b.sorsz_intra,b.tenyeszet,b.cim,b.rendszam,b.pot,b.db,b.bervagas,b.kod,"
            "b.szallas,b.integrator, v.datum AS vdatum,v.sorsz_intra AS vsorsz_intra, v.db AS vdb,"
            "v.szallas AS vszallas, v.sorszam AS vsorszam, b.ID AS ID, v.ID AS vID "
            "FROM beszallitasok b, vagas v WHERE v.sorsz_intra = b.sorsz_intra AND b.datum like :pdatum"),
        QStringLiteral("datum DESC, ora DESC, ID DESC, vID DESC"), QStringLiteral("nyom_vagas.lrf")};
    // Any kind but Intake gives the slaughter report; both records are built once and live until
    // the program ends.
    return kind == TraceReportWindow::Kind::Intake ? intake : slaughter;
}
} // namespace

TraceReportWindow::TraceReportWindow(AppContext& ctx, Kind kind)
    : FormBase(ctx, reportOf(kind).form), m_kind(kind), m_rows(new PagedQueryModel(this))
{
    setFrame(Frame::OnTop);
    resize(1077, 760);
    buildUi();

    on(m_searchButton, &QPushButton::clicked, [this] { search(); });
    on(m_periodEdit, &QLineEdit::returnPressed, [this] { search(); });
    on(m_printButton, &QPushButton::clicked, [this] { print(); });
}

// m_report is a member and is destroyed right after this body, while the pane is a child widget
// and goes only when the base class deletes its children; clearing here keeps the pane from
// holding a deleted report.
TraceReportWindow::~TraceReportWindow()
{
    // The pane shows the report: it lets go of it first.
    m_preview->clear();
}

void TraceReportWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    addTitleBand(column);

    m_preview = new PreviewPane(this);
    m_preview->setObjectName(QStringLiteral("frPreview1"));
    // Fixed width; the side panel takes the rest of the row through its stretch of 1.
    m_preview->setFixedWidth(896);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* side = new QVBoxLayout(panel);
    side->addWidget(Controls::label(QStringLiteral("Label1"), QStringLiteral("Időszak:"), panel));
    m_periodEdit = Controls::lineEdit(QStringLiteral("Edit1"), panel);
    side->addWidget(m_periodEdit);
    m_searchButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Keres"),
                                                Icons::Glyph::Search, Icons::ActionBlue, panel);
    m_printButton = Controls::largeGlyphButton(QStringLiteral("BitBtn2"), QStringLiteral("Nyomtat"),
                                               Icons::Glyph::Print, Icons::ActionBlue, panel);
    side->addWidget(m_searchButton);
    side->addWidget(m_printButton);
    for (const auto& [name, text] :
         {std::pair{"Label2", "* formátum: YYYY, vagy YYYY-MM,"}, std::pair{"Label3", "vagy YYYY-MM-DD!"}}) {
        QLabel* hint = Controls::label(QLatin1String(name), QString::fromUtf8(text), panel);
        hint->setStyleSheet(QStringLiteral("color:#c00000; font-size:8pt;"));
        side->addWidget(hint);
    }
    side->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_preview);
    body->addWidget(panel, 1);
    column->addLayout(body, 1);
}

void TraceReportWindow::onActivated()
{
    m_periodEdit->setFocus();
}

void TraceReportWindow::search()
{
    const Report& r = reportOf(m_kind);
    // The old report reads from m_rows, which is requeried next, so it is taken off the pane and
    // dropped first.
    m_preview->clear();
    m_report.reset();
    // Kept apart from the edit so the idoszak variable names the period that was searched, even if
    // the edit is changed afterwards.
    m_period = m_periodEdit->text();
    // A trailing % makes a prefix match: "2023-06" becomes "2023-06%" and picks every date in
    // June, and an empty edit becomes "%" and picks every dated row.
    m_rows->setQuery(
        sql(),
        ListQuery::paged(r.select, {{QStringLiteral("pdatum"), m_period + QLatin1Char('%')}}, r.order));
    auto report = std::make_unique<TemplateReport>(context(), r.templateName);
    // Only idoszak is resolved; every other template variable comes out empty.
    report->setVariables(
        [this](const QString& name) { return name == QLatin1String("idoszak") ? m_period : QString(); });
    report->addDataSet(QStringLiteral("frDBDataSet1"), *m_rows);
    // Prepared before the pane gets it, and owned by m_report from here on.
    report->prepare();
    m_report = std::move(report);
    m_preview->setDocument(m_report.get());
}

void TraceReportWindow::print()
{
    if (!m_report) {
        dialogs().message(this, QStringLiteral("Előbb keressen egy időszakra!"));
        return;
    }
    // The report as it is shown, without reading it again.
    context().printing->printWithDialog(*m_report, this);
}

void TraceReportWindow::onClosed()
{
    // The same order as in search: the pane first, then the report, then the rows the report read.
    m_preview->clear();
    m_report.reset();
    m_rows->clear();
    m_periodEdit->clear();
}
