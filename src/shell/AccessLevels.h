#pragma once

#include <QSet>
#include <QString>
#include <optional>

class Ribbon;

// The access table: which ribbon tabs and panes each level ("0" to "5") may use. Every
// route to a window (the ribbon, its keys and wheel, the tray, the popup, an opener) asks
// here, so a level reaches exactly what the table gives it.
namespace AccessLevels {

struct Hidden {
    QSet<QString> tabs;  // "SpkTab4"
    QSet<QString> panes; // "SpkPane20"
    // Other controls of the main window: "Button1"
    QSet<QString> controls;
};

// Hidden in the design: "Adatlap kitöltő", "Nyomonkövetés", the pane "Magyar" and the main
// window's buttons "Rendelések", "Atev" and "Telepítő indítása"; no level shows them.
Hidden hiddenInDesign();

// What a level hides, counted from the design; nothing for a level the table does not
// know, which may use nothing.
std::optional<Hidden> hiddenFor(const QString& level);

bool showsTab(const QString& level, const QString& tab);
// A button is usable when neither its tab nor its pane is hidden.
bool showsButton(const QString& level, const QString& tab, const QString& pane);
// One of the main window's other controls, by objectName.
bool showsControl(const QString& level, const QString& control);

// Shows exactly what the level may use and hides the rest, whatever an earlier login
// showed. Any other level changes nothing and returns false.
bool apply(const QString& level, Ribbon& ribbon);

} // namespace AccessLevels
