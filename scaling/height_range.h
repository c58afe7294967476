#pragma once

#include "base/run.h"

/// Settles `HeightRange` (scanning the named temporary file's point lines when converting one)
/// and `ScaleFactor`, and leaves channel 5 open at the first line of the file to convert.
void FindHeightRange(Run& run);

/// Widens a range narrower than 256 to exactly 256 upwards and sets `ScaleFactor` to 256 over
/// its width, or to 0 for an empty or flat range.
void SetScaleFactor(Run& run);
