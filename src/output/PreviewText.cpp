/*
 * Gathers the text a page draws and where it stands. The page is painted at 300 dpi onto a
 * PageDevice that drives TextRecorder, which draws nothing and keeps each non-blank text item with
 * its rectangle as fractions of the page. PreviewPane searches these runs and marks a match from
 * its rectangle.
 */
#include "PreviewText.h"

#include "PageDevice.h"
#include "Printable.h"

#include <QPaintEngine>
#include <QPainter>

#include <utility>

namespace {

constexpr int Dpi = 300;

// A paint engine that draws nothing and keeps the text items with their rectangles.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        // Blank items are skipped, so a search never lands on empty space.
        if (text.trimmed().isEmpty())
            return;
        // The rectangle runs from the baseline point up by the ascent and down by the descent, and
        // is as wide as the item.
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Mapped through the painter's whole transform into page pixels, then divided by the page
        // size: a run at x 1240 on a 2480-pixel page starts at 0.5.
        const QRectF onPage = painter()->combinedTransform().mapRect(local);
        runs.append({text, QRectF(onPage.x() / size.width(), onPage.y() / size.height(),
                                  onPage.width() / size.width(), onPage.height() / size.height())});
    }

    QSizeF size;
    PreviewPageText runs;
};

} // namespace

PreviewPageText previewPageText(const Printable& document, int page)
{
    // Painted at the same size the engine divides by, so the fractions are of the whole page.
    const QSize size = document.pageLayout().fullRectPixels(Dpi).size();
    TextRecorder engine;
    engine.size = size;
    PageDevice device(engine, size, Dpi, PageDevice::Keeps::TextsOnly);
    QPainter painter(&device);
    document.paintPage(painter, page, QRectF(QPointF(), QSizeF(size)));
    painter.end();
    return std::move(engine.runs);
}
