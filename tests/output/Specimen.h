#pragma once

#include "output/Printable.h"

#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

// Besides its usual calls, a specimen page may have more of a kind: clips intersected, short
// lines each a call of its own, fills of the whole page, strokes across it, texts each in a
// font family of its own.
struct SpecimenMore {
    int clips = 0;
    int lines = 0;
    int fills = 0;
    int strokes = 0;
    int families = 0;
};

// A page with every kind of call a saved preview records: state (transform, a dashed pen,
// gradient and texture brushes, opacity, a composition mode, fonts), clips of every kind,
// paths with curves, polygons, rectangles, lines, an ellipse, an image, a tiled picture and
// texts. Its values are marks of their own, so a test finds each in the file to change it.
class Specimen : public Printable {
public:
    // The marks, each written once or more where the value stands in the file.
    static constexpr double PageWidthMm = 123.25;
    static constexpr double Scale = 1.8125;
    static constexpr double Opacity = 0.8125;
    static constexpr double PenWidth = 3.0625;
    static constexpr double Dash = 3.5625;
    static constexpr double PathX = 101.125;     // the path's move, then line, curve, data, data
    static constexpr double ClipX = 211.375;     // the clip path's move
    static constexpr double PolygonX = 307.625;  // the polygon's first point
    static constexpr double RectX = 401.875;     // the rectangles' first
    static constexpr double PointSize = 13.0625; // the text font's size
    static const QColor brushColor() { return QColor(17, 34, 51); }

    using More = SpecimenMore;

    explicit Specimen(int pages = 1, More more = {}) : m_pages(pages), m_more(more) {}

    QString documentName() const override { return QStringLiteral("Minta"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QSizeF(PageWidthMm, 234.5), QPageSize::Millimeter),
                           QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    }
    int pageCount() const override { return m_pages; }
    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override
    {
        for (int i = 0; i < m_more.fills; ++i)
            painter.fillRect(pageRect, QColor(250, 250, 250 - i % 2));
        for (int i = 0; i < m_more.strokes; ++i)
            painter.drawLine(QLineF(pageRect.topLeft(), pageRect.bottomRight()).translated(i % 7, 0));
        for (int i = 0; i < m_more.families; ++i) {
            painter.setFont(QFont(QStringLiteral("Betűcsalád %1").arg(i)));
            painter.drawText(QPointF(20, 20 + i), QStringLiteral("x"));
        }
        painter.save();
        painter.scale(Scale, Scale);
        painter.setOpacity(Opacity);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        QPen dashed(QColor(200, 10, 10), PenWidth, Qt::CustomDashLine, Qt::RoundCap, Qt::BevelJoin);
        dashed.setDashPattern({Dash, 2});
        painter.setPen(dashed);
        painter.setBrush(QBrush(brushColor(), Qt::Dense4Pattern));
        QPainterPath path;
        path.moveTo(PathX, 20);
        path.lineTo(PathX + 1, 60);
        path.cubicTo(PathX + 2, 80, PathX + 3, 90, PathX + 4, 40);
        path.closeSubpath();
        painter.drawPath(path);
        painter.restore();

        painter.save();
        QPainterPath clip;
        clip.moveTo(ClipX, 10);
        clip.lineTo(ClipX + 400, 10);
        clip.quadTo(ClipX + 500, 300, ClipX + 200, 600);
        clip.closeSubpath();
        painter.setClipPath(clip);
        painter.setClipRect(QRectF(0, 0, pageRect.width() / 2, pageRect.height() / 2), Qt::IntersectClip);
        painter.setClipRegion(QRegion(0, 0, 900, 900) - QRegion(100, 100, 50, 50), Qt::IntersectClip);
        for (int i = 0; i < m_more.clips; ++i)
            painter.setClipRect(QRectF(i % 50, i % 70, pageRect.width() - i % 30, pageRect.height()),
                                Qt::IntersectClip);
        QLinearGradient linear(0, 0, 300, 300);
        linear.setColorAt(0, Qt::red);
        linear.setColorAt(1, Qt::blue);
        painter.setBrush(linear);
        painter.setPen(QPen(Qt::darkGreen, 4, Qt::DashDotLine));
        painter.drawPolygon(QPolygonF({{PolygonX, 100}, {PolygonX + 200, 150}, {PolygonX + 50, 400}}));
        painter.drawPolyline(QPolygonF({{10, 10}, {60, 90}, {120, 30}}));
        painter.setClipping(false);
        QRadialGradient radial(500, 500, 120, 520, 480);
        radial.setColorAt(0.3, Qt::yellow);
        radial.setColorAt(1, Qt::darkBlue);
        painter.setBrush(radial);
        painter.drawRects(
            QList<QRectF>{QRectF(RectX, 700, 200, 100), QRectF(RectX + 300, 700, 50, 60)}.constData(), 2);
        painter.drawEllipse(QRectF(900, 900, 300, 200));
        painter.setClipping(true);
        painter.restore();

        painter.setPen(QPen(Qt::black, 2));
        QLineF lines[] = {QLineF(20, 1500, 1400, 1500), QLineF(20, 1520, 1400, 1560)};
        painter.drawLines(lines, 2);
        for (int i = 0; i < m_more.lines; ++i)
            painter.drawLine(QLineF(20, 1600 + i % 100, 60, 1600 + i % 100));
        QImage picture(24, 16, QImage::Format_ARGB32);
        picture.fill(QColor(30, 120, 200, 180));
        painter.drawImage(QRectF(1000, 1200, 240, 160), picture);
        painter.drawTiledPixmap(QRectF(1000, 1400, 200, 100), QPixmap::fromImage(picture), QPointF(3, 4));
        painter.setBrush(QBrush(picture));
        painter.drawRect(QRectF(1300, 1400, 100, 100));

        QFont points;
        points.setPointSizeF(PointSize);
        painter.setFont(points);
        painter.drawText(QPointF(100, 1800), QStringLiteral("Árvíztűrő tükörfúrógép %1").arg(pageIndex + 1));
        QFont pixels(QStringLiteral("DejaVu Serif"));
        pixels.setPixelSize(60);
        pixels.setBold(true);
        pixels.setUnderline(true);
        painter.setFont(pixels);
        painter.drawText(QRectF(100, 1900, 1200, 200), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Nyomtatási kép, két sorban tördelve, ha kell"));
    }

private:
    int m_pages;
    More m_more;
};
