#pragma once

#include "base/run.h"

/// Reads channel 5 down to the first usable `lwmcellid` line, sets the cell and its corner
/// (`XCell1`, `YCell1`, `XGeo1`, `YGeo1`, `Xoffs`, `Yoffs`) from it, and closes channel 5.
/// Without such a line every value stays 0.
void LocateCell(Run& run);

/// Sets `XGeo1`, `YGeo1`, `Xoffs` and `Yoffs` from `XCell1` and `YCell1`.
void PlaceCell(Run& run);
