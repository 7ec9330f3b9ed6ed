#include "PreviewPane.h"

#include "Printable.h"
#include "Printing.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("PreviewView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewPane::paintDocument);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this,
            [this] { Q_EMIT pageChanged(currentPage(), pageCount()); });
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::setDocument(const Printable* document)
{
    m_document = document;
    m_text.clear();
    m_textCollected = false;
    m_match = {};
    if (document)
        Printing::setUp(*m_printer, *document);
    m_view->updatePreview();
    if (document)
        m_view->fitToWidth();
}

void PreviewPane::paintDocument(QPrinter* printer)
{
    if (!m_document)
        return;
    QPainter painter(printer);
    const QRectF page = Printing::fullPageRect(*printer);
    const int pages = m_document->pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            printer->newPage();
        painter.save();
        m_document->paintPage(painter, index, page);
        painter.restore();
        if (index == m_match.page) {
            const QRectF& r = m_text[index][m_match.run].rect;
            const QRectF mark(page.x() + r.x() * page.width(), page.y() + r.y() * page.height(),
                              r.width() * page.width(), r.height() * page.height());
            painter.fillRect(mark.adjusted(-mark.height() * 0.1, 0, mark.height() * 0.1, 0),
                             QColor(255, 200, 0, 110));
        }
    }
}

int PreviewPane::pageCount() const
{
    return m_document ? m_view->pageCount() : 0;
}

int PreviewPane::currentPage() const
{
    return m_document ? m_view->currentPage() : 0;
}

void PreviewPane::setCurrentPage(int page)
{
    m_view->setCurrentPage(page);
}

void PreviewPane::zoomIn()
{
    m_view->zoomIn();
}

void PreviewPane::zoomOut()
{
    m_view->zoomOut();
}

void PreviewPane::fitToWidth()
{
    m_view->fitToWidth();
}

void PreviewPane::fitInView()
{
    m_view->fitInView();
}

qreal PreviewPane::zoomFactor() const
{
    return m_view->zoomFactor();
}

bool PreviewPane::find(const QString& text)
{
    if (!m_document || text.isEmpty())
        return false;
    if (!m_textCollected) {
        m_text = collectPreviewText(*m_document);
        m_textCollected = true;
    }
    if (text.compare(m_findText, Qt::CaseInsensitive) != 0) {
        m_findText = text;
        m_match = {};
    }
    // Runs in reading order, starting after the current match and wrapping around once.
    QVector<Match> order;
    for (int page = 0; page < m_text.size(); ++page)
        for (int run = 0; run < m_text[page].size(); ++run)
            order.append({page, run});
    int start = 0;
    for (int i = 0; i < order.size(); ++i)
        if (order[i].page == m_match.page && order[i].run == m_match.run)
            start = i + 1;
    for (int step = 0; step < order.size(); ++step) {
        const Match candidate = order[(start + step) % order.size()];
        if (m_text[candidate.page][candidate.run].text.contains(text, Qt::CaseInsensitive)) {
            m_match = candidate;
            m_view->updatePreview();
            m_view->setCurrentPage(candidate.page + 1);
            return true;
        }
    }
    m_match = {};
    m_view->updatePreview();
    return false;
}
