/*
 * Draws and drives the small widgets of the floor plan: a painted round lamp in one colour, a 24 ×
 * 24 picture that remembers which icon file it shows, and a frame that emits clicked when the left
 * button is released over it. Each widget takes its objectName when it is constructed.
 */
#include "PlanMarkers.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

StatusLed::StatusLed(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    setFixedSize(24, 24);
    // Only the painted circle is drawn, so the corners of the 24 × 24 square show whatever lies
    // beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void StatusLed::setColor(const QColor& color)
{
    m_color = color;
    repaint();
}

void StatusLed::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the 1.2-wide outline inside the widget; on 24 × 24 the lamp is a
    // 21 × 21 circle centred at (12, 12).
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The centre is shifted 2 px up and left, and the radius is 0.6 of the width (12.6 px here),
    // so the lamp looks lit from the top left and darkens towards its lower right edge.
    QRadialGradient body(r.center() + QPointF(-2, -2), r.width() * 0.6);
    body.setColorAt(0, m_color.lighter(150));
    body.setColorAt(0.6, m_color);
    body.setColorAt(1, m_color.darker(170));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(body);
    p.drawEllipse(r);
    // The reflection of a bright lamp.
    QRadialGradient shine(QPointF(r.center().x(), r.top() + r.height() * 0.3), r.width() * 0.35);
    shine.setColorAt(0, QColor(255, 255, 255, 200));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(
        QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.08, r.width() * 0.6, r.height() * 0.45));
}

StatusImage::StatusImage(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
    setFixedSize(24, 24);
    setScaledContents(true);
}

bool StatusImage::load(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    // An unreadable file empties both the picture and the remembered name, so iconFile() never
    // names a file that is not shown.
    if (image.isNull()) {
        clear();
        m_file.clear();
        return false;
    }
    setPixmap(QPixmap::fromImage(image));
    // Only the file name is kept, so "…/icons/Apply.ico" is stored as "Apply.ico".
    m_file = QFileInfo(path).fileName();
    return true;
}

ClickablePanel::ClickablePanel(const QString& objectName, QWidget* parent) : QFrame(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void ClickablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the panel: pressing on it and releasing outside emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}
