/*
 * Paints a fixed-height header band: a vertical blue gradient, a dark line along the bottom edge,
 * and the stored text centred in bold white. Setting the text also sets the accessible name and
 * schedules a repaint.
 */
#include "TitleBand.h"

#include <QLinearGradient>
#include <QPainter>

TitleBand::TitleBand(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BGRAPanel1"));
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TitleBand::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

QSize TitleBand::sizeHint() const
{
    return {600, 56};
}

void TitleBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0x2f, 0x5d, 0x8a));
    g.setColorAt(1.0, QColor(0x17, 0x35, 0x56));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x0e, 0x22, 0x38));
    p.drawLine(0, height() - 1, width(), height() - 1);
    QFont f = font();
    // The text is drawn at 1.6 times the widget's own font size, so a 9 pt font gives 14.4 pt.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
