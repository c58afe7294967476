#pragma once

#include <string>
#include <vector>

#include "terrain/tile_naming.h"

namespace tiles {

/// The tiles a scenery source needs, as the converter finds them.
struct SourceTiles {
  std::vector<TileCorner> Tiles;  ///< primary, then east, south and south-east when needed
  float XCell = 0, YCell = 0;     ///< the cell of the source's cell line
  bool CellFound = false;         ///< whether the source has a usable cell line
  std::string Error;              ///< why the source could not be read, or ""
};

/// Reads the cell line of the scenery source `path` and names the tiles its cell needs with
/// the converter's own cell locator, tile naming and test of the tiles needed.
SourceTiles TilesForSource(const std::string& path);

}  // namespace tiles
