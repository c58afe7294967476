#pragma once

#include <string_view>

#include "base/run.h"

/// The lifting pass: copies the source on the read channel into the temporary file, rewriting
/// the file header, taking the area of each area line and turning every polygon block into an
/// LWM3 polygon with a height per point. Closes every channel at the end.
void LiftHeights(Run& run);

/// Takes `Xarea` and `Yarea` from the area line in `CurrentLine`, whose keyword
/// "lwmdataareadrawpolygons" stands at position `p`: its fourth and fifth arguments. A line
/// with fewer than three commas behind the keyword leaves both as they were.
void ReadArea(Run& run, long p);

/// Takes the area of the area line `line` as ReadArea does, into `Xarea` and `Yarea`; a reader
/// that keeps no run calls it.
void TakeArea(std::string_view line, long p, float& Xarea, float& Yarea);
