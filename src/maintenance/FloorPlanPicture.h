#pragma once

#include <QPixmap>

// The plant's floor plan, drawn for the maintenance window: the slaughter hall with its line,
// the rooms and chillers around it, the offices and the yard. The points of FloorPlanPoints
// sit over it.
namespace FloorPlanPicture {

QSize size();
QPixmap draw();

} // namespace FloorPlanPicture
