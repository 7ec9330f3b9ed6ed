/*
 * Draws the program's icons at run time. ribbon paints a rounded tile shaded from top to bottom in
 * the given colour, then drawGlyph strokes one white glyph over it in the same 32x32 pixel
 * coordinates. The glyphs keep to about 4 to 28, so they sit inside the tile, which covers 1 to
 * 31.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Icons {

namespace {
void drawGlyph(QPainter& p, Glyph g)
{
    // Every glyph is outline only: round caps and joins, and the brush is cleared so its shapes
    // are not filled with the tile's gradient still set on the painter.
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::Form:
        p.drawRect(QRectF(9, 6, 14, 20));
        p.drawLine(QPointF(12, 12), QPointF(20, 12));
        p.drawLine(QPointF(12, 16), QPointF(20, 16));
        p.drawLine(QPointF(12, 20), QPointF(17, 20));
        break;
    case Glyph::Truck:
        p.drawRect(QRectF(4, 10, 15, 11));
        p.drawPolyline(QPolygonF({{19, 13}, {24, 13}, {28, 17}, {28, 21}, {19, 21}}));
        p.drawEllipse(QPointF(9, 23), 2.5, 2.5);
        p.drawEllipse(QPointF(23, 23), 2.5, 2.5);
        break;
    case Glyph::Scale:
        p.drawLine(QPointF(16, 6), QPointF(16, 25));
        p.drawLine(QPointF(7, 10), QPointF(25, 10));
        // drawArc angles are in sixteenths of a degree, counted anticlockwise from three o'clock.
        // Starting at 180 and sweeping 180 draws the lower half, a hanging pan.
        p.drawArc(QRectF(4, 13, 8, 6), 180 * 16, 180 * 16);
        p.drawArc(QRectF(20, 13, 8, 6), 180 * 16, 180 * 16);
        p.drawLine(QPointF(11, 25), QPointF(21, 25));
        break;
    case Glyph::List:
        for (int i = 0; i < 4; ++i) {
            // With a round cap, a point is drawn as a dot the width of the pen, giving each row
            // its bullet; the rows are 5 pixels apart, from 9 to 24.
            p.drawPoint(QPointF(8, 9 + i * 5));
            p.drawLine(QPointF(12, 9 + i * 5), QPointF(25, 9 + i * 5));
        }
        break;
    case Glyph::Chart:
    // Chart and Stats share one drawing.
    case Glyph::Stats:
        p.drawLine(QPointF(6, 26), QPointF(26, 26));
        p.drawRect(QRectF(8, 17, 4, 9));
        p.drawRect(QRectF(14, 11, 4, 15));
        p.drawRect(QRectF(20, 7, 4, 19));
        break;
    case Glyph::Knife:
        p.drawPolygon(QPolygonF({{6, 20}, {22, 8}, {25, 10}, {12, 22}}));
        p.drawLine(QPointF(12, 22), QPointF(8, 26));
        break;
    case Glyph::Search:
        p.drawEllipse(QPointF(14, 14), 7, 7);
        p.drawLine(QPointF(19, 19), QPointF(26, 26));
        break;
    case Glyph::Calendar:
        p.drawRect(QRectF(6, 8, 20, 18));
        p.drawLine(QPointF(6, 13), QPointF(26, 13));
        p.drawLine(QPointF(11, 5), QPointF(11, 10));
        p.drawLine(QPointF(21, 5), QPointF(21, 10));
        break;
    case Glyph::Gate:
        p.drawLine(QPointF(7, 26), QPointF(7, 8));
        p.drawLine(QPointF(25, 26), QPointF(25, 8));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(7, 12 + i * 5), QPointF(25, 12 + i * 5));
        break;
    case Glyph::Person:
        p.drawEllipse(QPointF(16, 11), 4.5, 4.5);
        // Starting at 0 and sweeping 180 draws the upper half: the shoulders below the head.
        p.drawArc(QRectF(7, 18, 18, 14), 0, 180 * 16);
        break;
    case Glyph::Print:
        p.drawRect(QRectF(10, 5, 12, 7));
        p.drawRect(QRectF(5, 12, 22, 10));
        p.drawRect(QRectF(10, 19, 12, 8));
        break;
    case Glyph::Wrench:
        p.drawLine(QPointF(8, 24), QPointF(19, 13));
        // Sweeping 280 of 360 degrees leaves an 80-degree gap, the open jaw of the wrench.
        p.drawArc(QRectF(16, 5, 11, 11), -60 * 16, 280 * 16);
        break;
    case Glyph::Gut:
        p.drawArc(QRectF(6, 6, 10, 10), 90 * 16, 270 * 16);
        p.drawArc(QRectF(16, 16, 10, 10), 270 * 16, 270 * 16);
        p.drawLine(QPointF(16, 11), QPointF(21, 16));
        break;
    case Glyph::Shield: {
        QPainterPath path;
        path.moveTo(16, 5);
        path.lineTo(26, 9);
        path.cubicTo(26, 18, 22, 24, 16, 27);
        path.cubicTo(10, 24, 6, 18, 6, 9);
        path.closeSubpath();
        p.drawPath(path);
        p.drawPolyline(QPolygonF({{11, 16}, {15, 20}, {21, 12}}));
        break;
    }
    case Glyph::Box:
        p.drawPolygon(QPolygonF({{16, 5}, {27, 10}, {27, 22}, {16, 27}, {5, 22}, {5, 10}}));
        p.drawPolyline(QPolygonF({{5, 10}, {16, 15}, {27, 10}}));
        p.drawLine(QPointF(16, 15), QPointF(16, 27));
        break;
    case Glyph::Chat:
        p.drawRoundedRect(QRectF(5, 6, 22, 15), 4, 4);
        p.drawPolyline(QPolygonF({{10, 21}, {9, 27}, {15, 21}}));
        break;
    case Glyph::Drop: {
        QPainterPath path;
        path.moveTo(16, 5);
        path.cubicTo(22, 13, 25, 17, 25, 20);
        // QPainterPath angles are whole degrees, unlike drawArc. From three o'clock, a negative
        // sweep of 180 runs clockwise through the bottom, so the drop's round base goes from (25,
        // 19.5) to (7, 19.5).
        path.arcTo(QRectF(7, 11, 18, 17), 0, -180);
        path.cubicTo(7, 17, 10, 13, 16, 5);
        p.drawPath(path);
        break;
    }
    case Glyph::Update:
        // Starting at 30 and sweeping 300 leaves a 60-degree gap centred on three o'clock; the
        // arrowhead sits at the arc's upper end, near (23.8, 11.5).
        p.drawArc(QRectF(7, 7, 18, 18), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({{22, 5}, {23, 11}, {17, 11}}));
        break;
    case Glyph::Sheet:
        p.drawRect(QRectF(6, 7, 20, 18));
        p.drawLine(QPointF(6, 13), QPointF(26, 13));
        p.drawLine(QPointF(6, 19), QPointF(26, 19));
        p.drawLine(QPointF(13, 7), QPointF(13, 25));
        break;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
        p.drawEllipse(QPointF(14, 14), 7, 7);
        p.drawLine(QPointF(19, 19), QPointF(26, 26));
        p.drawLine(QPointF(10.5, 14), QPointF(17.5, 14));
        // ZoomIn and ZoomOut share the lens of Search and its minus stroke; only ZoomIn adds the
        // vertical stroke that makes a plus.
        if (g == Glyph::ZoomIn)
            p.drawLine(QPointF(14, 10.5), QPointF(14, 17.5));
        break;
    case Glyph::FitWidth:
        p.drawRect(QRectF(9, 5, 14, 22));
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        p.drawPolyline(QPolygonF({{7, 13}, {4, 16}, {7, 19}}));
        p.drawPolyline(QPolygonF({{25, 13}, {28, 16}, {25, 19}}));
        break;
    case Glyph::FitPage:
        p.drawRect(QRectF(9, 5, 14, 22));
        p.drawLine(QPointF(12, 11), QPointF(20, 11));
        p.drawLine(QPointF(12, 16), QPointF(20, 16));
        p.drawLine(QPointF(12, 21), QPointF(17, 21));
        break;
    }
}
} // namespace

QIcon ribbon(Glyph glyph, const QColor& color)
{
    QPixmap pm(32, 32);
    // Filled transparent first, so the corners outside the rounded tile stay see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    // The top is the colour's brightness times 1.25 and the bottom its brightness divided by 1.15.
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color.darker(115));
    // No pen, so the tile has no outline; drawGlyph sets its own pen afterwards.
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    drawGlyph(p, glyph);
    return QIcon(pm);
}

QIcon application()
{
    // The same colour values as ActionBlue, under the shield glyph.
    return ribbon(Glyph::Shield, QColor(0x2f, 0x5d, 0x8a));
}

} // namespace Icons
