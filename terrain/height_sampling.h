#pragma once

#include "base/run.h"

/// The height of the tile sample under the point `Xpos` degrees east and `Ypos` degrees south
/// of the cell's north-west corner, read from the open tiles with one two-byte read. A point
/// whose sample lies in no open tile is failure 5.
float SampleHeight(Run& run, float Xpos, float Ypos);
