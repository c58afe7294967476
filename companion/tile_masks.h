#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "companion/invented_samples.h"
#include "companion/lwm_file.h"
#include "terrain/cell_corner.h"

namespace companion {

/// The tiles of a cell in a tile folder, found as the converter finds them, and the masks of
/// invented samples beside them.
struct CellMasks {
  CellCorner Corner;
  std::array<bool, 4> Found = {};    ///< primary, east, south, south-east
  std::array<std::string, 4> Masks;  ///< a mask's bytes; "" for a tile with none
  std::vector<std::string> Missing;  ///< the names of needed tiles not there
  bool Masked() const;               ///< some tile has a mask
};

/// Looks in `folder` for the tiles the cell of `corner` needs (each part of a name found
/// without regard to letter case, as the converter does) and reads the mask beside each one
/// found (N49E007.INV beside N49E007.DEM). False, with why in `error`, when a mask there cannot
/// be read or is not kMaskBytes long.
bool ReadCellMasks(const CellCorner& corner, const std::string& folder, CellMasks& masks,
                   std::string& error);

/// What the mask says of the sample under the point `Xpos` degrees east and `Ypos` degrees
/// south of the cell's north-west corner, which the height sampling reads for its height:
/// measured when the tile has no mask, or when the point lies in no tile found.
InventedSample InventedUnder(const CellMasks& masks, float Xpos, float Ypos);

/// How many points took their height from an invented sample.
struct InventedPoints {
  std::size_t Filled = 0;   ///< from a void of the inputs, filled
  std::size_t Outside = 0;  ///< from a place outside every input, set to the --outside height
  std::size_t All() const { return Filled + Outside; }
};

/// The points of `file` whose height sampling reads an invented sample of `masks`.
InventedPoints CountInventedPoints(const LwmFile& file, const CellMasks& masks);

}  // namespace companion
