#pragma once

#include "ui/Icons.h"

class QPushButton;
class QWidget;

// A named action button with one of the program's drawn pictures ("Nyomtat", "Adatlap"), as
// the plant's document windows show them.
QPushButton* glyphButton(const QString& name, const QString& caption, Icons::Glyph glyph, const QColor& color,
                         QWidget* parent);
