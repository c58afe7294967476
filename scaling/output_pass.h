#pragma once

#include <string_view>

#include "base/run.h"

/// The output pass: copies the LWM3 file on channel 5 into `OutputName`, writing every polygon
/// block anew with the whole file's height range and its heights scaled to 0..255, then closes
/// every channel and names the output on the console.
void WriteOutput(Run& run);

/// The x, y and height of the LWM3 point line `line`, whose "lwmpoint" keyword stands at
/// position `q`: the texts around the first two commas behind the keyword. A line with fewer
/// than two commas behind the keyword, or with the first right behind it, is failure 5.
Point ReadPoint3Line(std::string_view line, long q);

/// The height `h` scaled into 0..255 over `HeightRange` by `ScaleFactor`.
float ScaledHeight(const Run& run, float h);
