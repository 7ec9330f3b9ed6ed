#pragma once

#include <QString>

class Ribbon;

namespace AccessLevels {

// Hides and shows the ribbon tabs and panes of a level ("0" to "5"). Any other level
// changes nothing and returns false.
bool apply(const QString& level, Ribbon& ribbon);

} // namespace AccessLevels
