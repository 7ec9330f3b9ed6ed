#pragma once

#include <QColor>
#include <QIcon>

// The program's own 32x32 pictures, drawn rather than shipped.
namespace Icons {

enum class Glyph {
    Form, Truck, Scale, List, Chart, Knife, Search, Calendar, Gate, Person, Print, Wrench,
    Gut, Shield, Box, Chat, Drop, Stats, Update, Sheet, ZoomIn, ZoomOut, FitWidth, FitPage
};

// The blue of the windows' action pictures: print, search, save.
inline constexpr QColor ActionBlue(0x2f, 0x5d, 0x8a);

QIcon ribbon(Glyph glyph, const QColor& color);
// The window and tray icon.
QIcon application();

} // namespace Icons
