#pragma once

#include <string>
#include <string_view>

#include "terrain/cell_corner.h"

// The lines of an LWM2 source in the form of the bundled example, each as the lifting pass
// reads it back (without indentation and without the line end).

/// The cell line of `cell`, whole numbers: "lwmcellid", eight blanks, "16, COLUMN, ROW". The
/// blanks put the first comma where the cell locator counts it (at least eight characters after
/// the keyword); "lwmcellid 16, 397, 114" would be passed over.
std::string CellLine(CellId cell);

/// The area line of area `Xarea`, `Yarea`: "lwmdataareadrawpolygons 1, 0, 0, XAREA, YAREA".
std::string AreaLine(int Xarea, int Yarea);

/// The polygon header of a polygon of `points` points and kind `kind` (1 water, 0 land):
/// "lwmpoly2 N, KIND, 0, 0", followed by " ; " and `comment` when that is not empty.
std::string PolygonHeaderLine(long points, int kind, std::string_view comment);

/// The point line of the point `Xp`, `Yp`: "lwmpoint XP, YP".
std::string PointLine(int Xp, int Yp);
