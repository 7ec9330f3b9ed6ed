#pragma once

#include <QPoint>
#include <QString>
#include <QVector>

// The maintenance points of the floor plan, in the order every marking pass visits them.
struct PlanPoint {
    enum class Kind {
        SpeedButton, // a flat button captioned with the code
        Button,      // a push button named after the code, captioned with a short word
        Panel,       // an area: a panel holding a label named after the code
    };
    // Where the arrow icon points, from the status image towards the LED; None: no arrow.
    enum class Arrow { None, Left, Right, Up, Down };

    QString code;
    QString name; // shown as the point's hint
    Kind kind;
    QString control; // objectName of the speed button, push button or panel
    QString caption; // of the button, or of the panel's label
    QString led;     // objectName of the LED
    QString image;   // objectName of the status image
    Arrow arrow;
    bool hidden;
    QPoint place; // top-left corner on the plan

    // "Left.ico"…; empty for None.
    QString arrowFile() const;
};

namespace FloorPlanPoints {

const QVector<PlanPoint>& all();
// The point with exactly this code (case counts), or nullptr.
const PlanPoint* find(const QString& code);

// The status icons, files in the executable's folder.
QString okIcon();
QString faultIcon();

// The name of the point that offers sub-locations on the ticket window.
QString otherPlacesName();

} // namespace FloorPlanPoints
