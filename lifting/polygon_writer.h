#pragma once

#include "base/run.h"

/// Writes the header line of the polygon block: `PolyHeader` and the height range.
void WritePolyHeaderLine(Run& run);

/// Writes the polygon block in places 1 to `PointIndex`: its header line, a line of one blank,
/// the point lines and another line of one blank; then empties `CurrentLine` and `Comment`.
void WritePolygonLines(Run& run);

/// Writes the polygon read into places 1 to `PointIndex` of the point table in the LWM3 form
/// with its heights in metres, widening `HeightRange` by them; x and y of 0 are written as 1.
void WriteTempPolygon(Run& run);
