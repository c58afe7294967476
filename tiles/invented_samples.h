#pragma once

#include <string>

#include "terrain/tile_naming.h"

namespace tiles {

/// What one sample of a tile is, as the mask file beside the tile (N49E007.INV) holds it: one
/// byte a sample, in the tile's own order of samples (column c from the west at c * 1201, each
/// from the south).
enum InventedSample : unsigned char {
  kMeasured = 0,    ///< a height of the inputs (or a void kept as -32768)
  kFilled = 1,      ///< a void of the inputs, filled from the heights around it
  kSetOutside = 2,  ///< outside every input, set to the --outside height
};

/// How many samples of a tile were invented rather than measured.
struct InventedCounts {
  long Filled = 0;   ///< voids of the inputs, filled
  long Outside = 0;  ///< places outside every input, set to the --outside height
  auto operator<=>(const InventedCounts&) const = default;
};

/// The name of the mask file of `tile`, beside its tile file ("N49E007.INV").
inline std::string MaskFileName(TileCorner tile) {
  return TileName(tile) + ".INV";
}

}  // namespace tiles
