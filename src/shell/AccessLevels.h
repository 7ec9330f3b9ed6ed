#pragma once

#include <QString>

class Ribbon;
class WindowRegistry;

namespace AccessLevels {

// Hides and shows the ribbon tabs and panes of a level ("0" to "5") and, for level "0",
// the supplier window's administration panel. Any other level changes nothing and
// returns false.
bool apply(const QString& level, Ribbon& ribbon, WindowRegistry* windows);

} // namespace AccessLevels
