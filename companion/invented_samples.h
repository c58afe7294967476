#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terrain/tile_naming.h"

namespace companion {

/// What one sample of a tile is, as the mask file beside the tile (N49E007.INV) holds it: one
/// byte a sample, in the tile's own order of samples (column c from the west at c * 1201, each
/// from the south).
enum InventedSample : unsigned char {
  kMeasured = 0,    ///< a height of the inputs (or a void kept as -32768)
  kFilled = 1,      ///< a void of the inputs, filled from the heights around it
  kSetOutside = 2,  ///< outside every input, set to the --outside height
};

/// The length of a mask file: one byte for each of a tile's 1201 by 1201 samples.
constexpr std::size_t kMaskBytes = 1201u * 1201u;

/// The mark in `mask` (a mask file's bytes) of the sample whose first byte lies at `file_pos`
/// of its tile, counting from 1, as the height sampling places it: the sample of column c and
/// k from the south lies at 193 + 2402 c + 2 k, its mark at 1201 c + k.
inline InventedSample MarkOfSample(std::string_view mask, long file_pos) {
  auto mark = static_cast<unsigned char>(mask[static_cast<std::size_t>(file_pos - 193) / 2]);
  return mark == kFilled || mark == kSetOutside ? static_cast<InventedSample>(mark) : kMeasured;
}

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

}  // namespace companion
