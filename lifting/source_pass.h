#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/run.h"

/// The lifting pass: copies the source on the read channel into the temporary file, rewriting
/// the file header, taking the area of each area line and turning every polygon block into an
/// LWM3 polygon with a height per point. Closes every channel at the end. The temporary file is
/// the run's unfinished file until its channel has closed: a run that ends before removes it.
void LiftHeights(Run& run);

/// The texts of the fourth and fifth arguments of the area line `line`, whose
/// "lwmdataareadrawpolygons" keyword stands at position `p`, each with the comma that ends it;
/// nothing for a line with fewer than three commas behind the keyword. A line with a third comma
/// but no fourth is failure 5.
std::optional<std::array<std::string_view, 2>> AreaTexts(std::string_view line, long p);

/// Takes `Xarea` and `Yarea` from the area line in `CurrentLine`, whose keyword
/// "lwmdataareadrawpolygons" stands at position `p`: its fourth and fifth arguments. A line
/// with fewer than three commas behind the keyword leaves both as they were.
void ReadArea(Run& run, long p);

/// Takes the area of the area line `line` as ReadArea does, into `Xarea` and `Yarea`; a reader
/// that keeps no run calls it.
void TakeArea(std::string_view line, long p, float& Xarea, float& Yarea);
