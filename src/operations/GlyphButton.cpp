/*
 * Builds a named push button carrying one of the program's ribbon pictures in the given colour,
 * with a 24 × 24 icon and a minimum height of 40 px.
 */
#include "GlyphButton.h"

#include "ui/Controls.h"

#include <QPushButton>

QPushButton* glyphButton(const QString& name, const QString& caption, Icons::Glyph glyph, const QColor& color,
                         QWidget* parent)
{
    QPushButton* button = Controls::button(name, caption, parent);
    button->setIcon(Icons::ribbon(glyph, color));
    button->setIconSize(QSize(24, 24));
    button->setMinimumHeight(40);
    return button;
}
