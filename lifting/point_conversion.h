#pragma once

#include <string_view>

#include "base/run.h"

/// Reads the lines of a polygon block after its header into the point table until
/// `PointCount` points are taken, giving each its height (sampled, or 0 without heights).
/// Full-line comments are written at once; other lines are dropped.
void ConvertPoints(Run& run);

/// Takes `Xp` and `Yp` from the LWM2 point line `line`, whose "lwmpoint" keyword stands at
/// position `p`: the texts before and after the first comma behind the keyword. A line without
/// that comma, or with it right behind the keyword, is failure 5.
void ReadPointLine(std::string_view line, long p, float& Xp, float& Yp);

/// The place of a point `Xp`, `Yp` of area `Xarea`, `Yarea` in degrees east (`Xpos`) and south
/// (`Ypos`) of the cell's north-west corner.
void PlacePoint(float Xp, float Yp, float Xarea, float Yarea, float& Xpos, float& Ypos);
