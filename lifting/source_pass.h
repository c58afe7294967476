#pragma once

#include "base/run.h"

/// The lifting pass: copies the source on channel 5 into TEMP1.TMP, rewriting the file header,
/// taking the area of each area line and turning every polygon block into an LWM3 polygon with
/// a height per point. Closes every channel at the end. Does nothing for a temporary file.
void LiftHeights(Run& run);
