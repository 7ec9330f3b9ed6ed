#include "PreviewText.h"

#include "Printable.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <climits>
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
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF onPage = painter()->combinedTransform().mapRect(local);
        runs.append({text, QRectF(onPage.x() / size.width(), onPage.y() / size.height(),
                                  onPage.width() / size.width(), onPage.height() / size.height())});
    }

    QSizeF size;
    PreviewPageText runs;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(const QSize& size) : m_size(size) { m_engine.size = size; }

    QPaintEngine* paintEngine() const override { return &m_engine; }
    PreviewPageText take() { return std::exchange(m_engine.runs, {}); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / Dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / Dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return Dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable TextRecorder m_engine;
};

} // namespace

PreviewPageText previewPageText(const Printable& document, int page)
{
    const QSize size = document.pageLayout().fullRectPixels(Dpi).size();
    TextDevice device(size);
    QPainter painter(&device);
    document.paintPage(painter, page, QRectF(QPointF(), QSizeF(size)));
    painter.end();
    return device.take();
}
