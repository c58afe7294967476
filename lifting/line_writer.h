#pragma once

#include "base/run.h"

/// Splits the comment off `CurrentLine`: from its first ";" on, into `Comment`. A line that
/// starts with ";" is a full-line comment: it is written to channel 6 at once and true is
/// returned; there is nothing more to do with it.
bool SplitComment(Run& run);

/// Writes `CurrentLine` with its comment put back to channel 6, unless it is exactly one blank,
/// and empties both.
void WritePendingLine(Run& run);
