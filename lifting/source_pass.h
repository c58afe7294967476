#pragma once

#include "base/run.h"

/// The lifting pass: copies the source on the read channel into the temporary file, rewriting
/// the file header, taking the area of each area line and turning every polygon block into an
/// LWM3 polygon with a height per point. Closes every channel at the end. The temporary file is
/// the run's unfinished file until its channel has closed: a run that ends before removes it.
void LiftHeights(Run& run);

/// Takes `Xarea` and `Yarea` from the area line in `CurrentLine`, whose keyword
/// "lwmdataareadrawpolygons" stands at position `p`: its fourth and fifth arguments. A line
/// with fewer than three commas behind the keyword leaves both as they were.
void ReadArea(Run& run, long p);
