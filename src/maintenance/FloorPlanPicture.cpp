#include "FloorPlanPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor Wall(0x4a, 0x4f, 0x57);
const QColor Hall(0xf3, 0xee, 0xe4);
const QColor Wet(0xe6, 0xe9, 0xee);
const QColor Cold(0xdc, 0xec, 0xf8);
const QColor Office(0xf7, 0xf1, 0xd4);
const QColor Corridor(0xe9, 0xe6, 0xdf);
const QColor Yard(0xd6, 0xdd, 0xcf);

void room(QPainter& p, const QRect& r, const QColor& fill)
{
    p.setPen(QPen(Wall, 3));
    p.setBrush(fill);
    p.drawRect(r);
}

// A gap in a wall: a door.
void door(QPainter& p, const QPoint& at, bool vertical, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(vertical ? QRect(at.x() - 2, at.y(), 5, 26) : QRect(at.x(), at.y() - 2, 26, 5));
}

// The overhead rail of the slaughter line with its hooks.
void rail(QPainter& p, int y, int from, int to)
{
    p.setPen(QPen(QColor(0x9a, 0x8f, 0x7e), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, y, to, y);
    p.setPen(QPen(QColor(0x9a, 0x8f, 0x7e), 1.5));
    for (int x = from + 10; x < to; x += 22)
        p.drawLine(x, y, x, y + 7);
}

void caption(QPainter& p, const QRect& r, const QString& text, int size = 10)
{
    QFont f = p.font();
    f.setPointSize(size);
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(f);
    p.setPen(QColor(0x8a, 0x85, 0x7a));
    p.drawText(r, Qt::AlignCenter, text);
}
} // namespace

namespace FloorPlanPicture {

QSize size()
{
    return {1040, 712};
}

QPixmap draw()
{
    QPixmap picture(size());
    picture.fill(QColor(0xfa, 0xfa, 0xf7));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // The yard along the bottom, with the vehicles' bays.
    const QRect yard(12, 614, 1016, 86);
    p.setPen(Qt::NoPen);
    p.setBrush(Yard);
    p.drawRoundedRect(yard, 6, 6);
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    for (int x = 60; x < 1000; x += 90)
        if (x < 400 || x > 640)
            p.drawLine(x, 624, x, 690);

    // The sticking, scalding and dehairing rooms where the line begins.
    room(p, QRect(12, 12, 200, 150), Wet);
    room(p, QRect(12, 162, 200, 150), Wet);
    room(p, QRect(12, 312, 200, 150), Wet);
    // Offices.
    for (int i = 0; i < 4; ++i)
        room(p, QRect(12, 462 + i * 37, 200, 37), Office);

    // The slaughter hall with the line: four rows of stations between the rails.
    const QRect hall(212, 12, 468, 450);
    room(p, hall, Hall);
    rail(p, 96, 212, 668);
    rail(p, 166, 224, 668);
    rail(p, 236, 224, 668);
    rail(p, 316, 224, 668);
    caption(p, QRect(212, 370, 468, 40), QStringLiteral("VÁGÓVONAL"), 9);

    room(p, QRect(212, 462, 468, 62), Corridor);
    room(p, QRect(212, 524, 170, 90), Wet);
    room(p, QRect(382, 524, 150, 90), Wet);
    room(p, QRect(532, 524, 148, 90), Corridor);

    // Chillers on the right, then the other places.
    room(p, QRect(680, 12, 348, 130), Cold);
    room(p, QRect(680, 142, 348, 130), Cold);
    room(p, QRect(680, 272, 174, 110), Cold);
    room(p, QRect(854, 272, 174, 110), Cold);
    room(p, QRect(680, 382, 174, 110), Cold);
    room(p, QRect(854, 382, 174, 110), Cold);
    room(p, QRect(680, 492, 348, 122), Office);

    // Doors along the line and to the yard.
    door(p, QPoint(212, 60), true, Hall);
    door(p, QPoint(212, 200), true, Hall);
    door(p, QPoint(680, 60), true, Cold);
    door(p, QPoint(680, 190), true, Cold);
    door(p, QPoint(420, 462), false, Corridor);
    door(p, QPoint(600, 524), false, Corridor);
    door(p, QPoint(620, 614), false, Yard);
    door(p, QPoint(280, 614), false, Yard);

    // The building's outer wall, heavier than the inner ones.
    p.setPen(QPen(Wall, 5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(12, 12, 1016, 602));
    p.end();
    return picture;
}

} // namespace FloorPlanPicture
