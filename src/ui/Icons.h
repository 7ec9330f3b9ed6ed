#pragma once

#include <QColor>
#include <QIcon>

// The program's own 32x32 pictures, drawn rather than shipped.
namespace Icons {

enum class Glyph {
    Form, Truck, Scale, List, Chart, Knife, Search, Calendar, Gate, Person, Print, Wrench,
    Gut, Shield, Box, Chat, Drop, Stats, Update
};

QIcon ribbon(Glyph glyph, const QColor& color);
// The window and tray icon.
QIcon application();

} // namespace Icons
