#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/run.h"
#include "terrain/cell_corner.h"
#include "terrain/tile_naming.h"

/// Which of the four tiles the cell touches.
struct NeededTiles {
  bool East = false;
  bool South = false;
  bool SouthEast = false;
};

/// The tiles that a cell whose corner lies `Xoffs`, `Yoffs` into the primary tile reaches.
NeededTiles TilesNeeded(float Xoffs, float Yoffs);

/// One tile that a cell needs: its place among the four (0 the primary tile, 1 the east, 2 the
/// south, 3 the south-east tile), its file name, and the tile itself, which a cell at a pole
/// lacks (its name has no latitude piece).
struct NeededTile {
  int Place = 0;
  std::string FileName;
  std::optional<TileCorner> Corner;
};

/// The tiles that the cell whose corner is `corner` needs, as the converter picks and names
/// them: the primary tile first.
std::vector<NeededTile> TilesOfCell(const CellCorner& corner);

/// Proves that every needed tile is there, asking for another tile folder while the primary
/// tile is missing, then opens them for byte reading on channels 1 to 4. Returns false, after
/// saying which, when another needed tile is missing: the run then ends.
bool OpenTiles(Run& run);
