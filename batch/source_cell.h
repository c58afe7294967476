#pragma once

#include <string>
#include <vector>

namespace batch {

/// The cell of a source and the elevation tiles its conversion reads, as the converter finds
/// them: by its own cell locator, tile naming and test of the tiles needed.
struct SourceCell {
  bool Read = false;  ///< false when the locator met a failure; then nothing else is known
  int Failure = 0;    ///< the number of that failure
  float XCell = 0, YCell = 0;
  std::string DefaultFolder;       ///< the converter's built-in tile folder, in its own form
  std::vector<std::string> Tiles;  ///< the file names of the tiles needed: primary tile first
};

/// Locates the cell of the source that the DOS-form name `name` opens, the way the converter
/// does before its lifting pass.
SourceCell LocateSourceCell(const std::string& name);

/// The cell as the summary shows it: column and row, "401/116".
std::string CellText(const SourceCell& cell);

/// The name of a tile for the tile maker, "N49E007" for "N49E007.DEM"; "" for a name that
/// the tile maker cannot make (that of a cell at a pole, which has no latitude piece).
std::string TileCorner(const std::string& file_name);

}  // namespace batch
