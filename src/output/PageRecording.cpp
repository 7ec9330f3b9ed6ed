#include "PageRecording.h"

#include "PageDevice.h"
#include "Printable.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>


namespace {

enum class Op : quint8 { State = 1, Clip, ClipEnabled, Path, Polygon, Rects, Lines, Ellipse, Image, Tiled, Text };

constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

QDataStream& operator<<(QDataStream& out, Op op)
{
    return out << quint8(op);
}

// Keeps every call the painter makes, with the painter's state before it.
class Recorder : public QPaintEngine {
public:
    explicit Recorder(QDataStream& out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & ~(DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
            m_out << Op::State << state.transform() << state.pen() << state.brush() << state.brushOrigin()
                  << state.font() << qint32(state.renderHints()) << state.opacity() << state.backgroundBrush()
                  << qint32(state.backgroundMode()) << qint32(state.compositionMode());
        if (dirty & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath clip = state.clipPath();
            if (dirty & DirtyClipRegion) {
                clip = QPainterPath();
                clip.addRegion(state.clipRegion());
            }
            m_out << Op::Clip << state.transform() << clip << qint32(state.clipOperation());
        }
        if (dirty & DirtyClipEnabled)
            m_out << Op::ClipEnabled << state.isClipEnabled();
    }

    void drawPath(const QPainterPath& path) override { m_out << Op::Path << path; }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        m_out << Op::Polygon << QPolygonF(QList<QPointF>(points, points + count)) << qint32(mode);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        m_out << Op::Rects << QList<QRectF>(rects, rects + count);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        m_out << Op::Lines << QList<QLineF>(lines, lines + count);
    }
    void drawEllipse(const QRectF& rect) override { m_out << Op::Ellipse << rect; }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        m_out << Op::Image << rect << pixmap.toImage() << source << qint32(Qt::AutoColor);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        m_out << Op::Image << rect << image << source << qint32(flags);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        m_out << Op::Tiled << rect << pixmap.toImage() << offset;
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        m_out << Op::Text << at << item.text() << item.font();
    }

private:
    QDataStream& m_out;
};

// A font given in points was measured at the recording's resolution; on another device it
// needs the size that gives the same pixels before the page's scaling.
QFont forDevice(QFont font, int recordedDpi, const QPainter* painter)
{
    if (font.pointSizeF() > 0 && painter->device() && painter->device()->logicalDpiY() > 0)
        font.setPointSizeF(font.pointSizeF() * recordedDpi / painter->device()->logicalDpiY());
    return font;
}

template <class... Values>
bool read(QDataStream& in, Values&... values)
{
    (in >> ... >> values);
    return in.status() == QDataStream::Ok;
}

// Reads the recording op by op and, with a painter, plays each; false at the first damage.
bool walk(const QByteArray& recording, QPainter* painter, const QTransform& base, int dpi)
{
    QDataStream in(recording);
    in.setVersion(StreamVersion);
    while (!in.atEnd()) {
        quint8 op = 0;
        in >> op;
        switch (Op(op)) {
        case Op::State: {
            QTransform transform;
            QPen pen;
            QBrush brush, background;
            QPointF origin;
            QFont font;
            qint32 hints = 0, backgroundMode = 0, composition = 0;
            qreal opacity = 1;
            if (!read(in, transform, pen, brush, origin, font, hints, opacity, background, backgroundMode, composition))
                return false;
            if (painter) {
                painter->setTransform(transform * base);
                painter->setPen(pen);
                painter->setBrush(brush);
                painter->setBrushOrigin(origin);
                painter->setFont(forDevice(font, dpi, painter));
                painter->setRenderHints(painter->renderHints(), false);
                painter->setRenderHints(QPainter::RenderHints(hints));
                painter->setOpacity(opacity);
                painter->setBackground(background);
                painter->setBackgroundMode(Qt::BGMode(backgroundMode));
                if (painter->compositionMode() != QPainter::CompositionMode(composition))
                    painter->setCompositionMode(QPainter::CompositionMode(composition));
            }
            break;
        }
        case Op::Clip: {
            QTransform transform;
            QPainterPath clip;
            qint32 operation = 0;
            if (!read(in, transform, clip, operation) || operation < Qt::NoClip || operation > Qt::IntersectClip)
                return false;
            if (painter) {
                const QTransform current = painter->transform();
                painter->setTransform(transform * base);
                painter->setClipPath(clip, Qt::ClipOperation(operation));
                painter->setTransform(current);
            }
            break;
        }
        case Op::ClipEnabled: {
            bool enabled = false;
            if (!read(in, enabled))
                return false;
            if (painter)
                painter->setClipping(enabled);
            break;
        }
        case Op::Path: {
            QPainterPath path;
            if (!read(in, path))
                return false;
            if (painter)
                painter->drawPath(path);
            break;
        }
        case Op::Polygon: {
            QPolygonF polygon;
            qint32 mode = 0;
            if (!read(in, polygon, mode))
                return false;
            if (painter) {
                if (mode == QPaintEngine::PolylineMode)
                    painter->drawPolyline(polygon);
                else
                    painter->drawPolygon(polygon,
                                         mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            }
            break;
        }
        case Op::Rects: {
            QList<QRectF> rects;
            if (!read(in, rects))
                return false;
            if (painter)
                painter->drawRects(rects.constData(), int(rects.size()));
            break;
        }
        case Op::Lines: {
            QList<QLineF> lines;
            if (!read(in, lines))
                return false;
            if (painter)
                painter->drawLines(lines.constData(), int(lines.size()));
            break;
        }
        case Op::Ellipse: {
            QRectF rect;
            if (!read(in, rect))
                return false;
            if (painter)
                painter->drawEllipse(rect);
            break;
        }
        case Op::Image: {
            QRectF rect, source;
            QImage image;
            qint32 flags = 0;
            if (!read(in, rect, image, source, flags))
                return false;
            if (painter)
                painter->drawImage(rect, image, source, Qt::ImageConversionFlags(flags));
            break;
        }
        case Op::Tiled: {
            QRectF rect;
            QImage image;
            QPointF offset;
            if (!read(in, rect, image, offset))
                return false;
            if (painter)
                painter->drawTiledPixmap(rect, QPixmap::fromImage(image), offset);
            break;
        }
        case Op::Text: {
            QPointF at;
            QString text;
            QFont font;
            if (!read(in, at, text, font))
                return false;
            if (painter) {
                const QFont kept = painter->font();
                painter->setFont(forDevice(font, dpi, painter));
                painter->drawText(at, text);
                painter->setFont(kept);
            }
            break;
        }
        default:
            return false;
        }
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

namespace PageRecording {

QByteArray record(const Printable& document, int pageIndex, const QSize& pageSize, int dpi)
{
    QByteArray recording;
    QDataStream out(&recording, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    Recorder engine(out);
    PageDevice device(engine, pageSize, dpi);
    QPainter painter(&device);
    document.paintPage(painter, pageIndex, QRectF(QPointF(), QSizeF(pageSize)));
    painter.end();
    return recording;
}

void play(const QByteArray& recording, QPainter& painter, const QRectF& pageRect, const QSize& pageSize, int dpi)
{
    QTransform base;
    base.translate(pageRect.x(), pageRect.y());
    base.scale(pageRect.width() / pageSize.width(), pageRect.height() / pageSize.height());
    base = base * painter.transform();
    painter.save();
    walk(recording, &painter, base, dpi);
    painter.restore();
}

bool isWhole(const QByteArray& recording)
{
    return walk(recording, nullptr, QTransform(), 0);
}

} // namespace PageRecording
