/*
 * Draws an analogue clock face scaled to the widget and repaints it once a second from a timer
 * owned by the widget.
 */
#include "AnalogClock.h"

#include <QPainter>
#include <QTime>
#include <QTimer>

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DTAnalogClock1"));
    auto* timer = new QTimer(this);
    // qOverload selects the argument-less update() slot, since QWidget also has update overloads
    // that take a rectangle.
    connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer->start(1000);
}

void AnalogClock::paintEvent(QPaintEvent*)
{
    const QTime now = QTime::currentTime();
    const int side = qMin(width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // Drawing happens in a 200-unit square centred on the widget, scaled to the shorter side, so
    // the face stays round when the widget is not square.
    p.scale(side / 200.0, side / 200.0);

    p.setPen(QPen(QColor(0x17, 0x35, 0x56), 4));
    p.setBrush(QColor(0xfb, 0xfc, 0xfe));
    p.drawEllipse(QPointF(0, 0), 94, 94);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(0x17, 0x35, 0x56), i % 5 == 0 ? 4 : 1));
        p.drawLine(QPointF(0, i % 5 == 0 ? -78 : -84), QPointF(0, -88));
        // Sixty turns of 6 degrees make a full circle, leaving the painter unrotated for the
        // hands; every fifth tick is longer and thicker.
        p.rotate(6.0);
    }
    auto hand = [&p](double angle, double length, double width, const QColor& color) {
        p.save();
        p.rotate(angle);
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        // Negative y points up to twelve o'clock; each hand starts 10 units past the centre as a
        // short tail.
        p.drawLine(QPointF(0, 10), QPointF(0, -length));
        p.restore();
    };
    // 30 degrees per hour plus the minute's share: at 3:30 the angle is 30 × (3 + 0.5) = 105
    // degrees.
    hand(30.0 * ((now.hour() % 12) + now.minute() / 60.0), 50, 7, QColor(0x17, 0x35, 0x56));
    hand(6.0 * (now.minute() + now.second() / 60.0), 72, 5, QColor(0x2f, 0x5d, 0x8a));
    hand(6.0 * now.second(), 80, 2, QColor(0xc0, 0x28, 0x28));
    p.setBrush(QColor(0xc0, 0x28, 0x28));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), 5, 5);
}
