#pragma once

#include "base/run.h"

/// Which of the four tiles the cell touches.
struct NeededTiles {
  bool East = false;
  bool South = false;
  bool SouthEast = false;
};

/// The tiles that a cell whose corner lies `Xoffs`, `Yoffs` into the primary tile reaches.
NeededTiles TilesNeeded(float Xoffs, float Yoffs);

/// Proves that every needed tile is there, asking for another tile folder while the primary
/// tile is missing, then opens them for byte reading on channels 1 to 4. Returns false, after
/// saying which, when another needed tile is missing: the run then ends.
bool OpenTiles(Run& run);
