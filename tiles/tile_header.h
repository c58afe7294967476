#pragma once

#include <array>
#include <span>
#include <string>

#include "tiles/tile_layout.h"
#include "terrain/tile_naming.h"

namespace tiles {

/// What the header of a tile records beyond its fixed layout.
struct HeaderFacts {
  TileCorner Tile;
  float Highest = 0;
  float Lowest = 0;
  std::string Sources;  ///< the names of the inputs, cut to what fits
};

/// The 192 bytes in front of the samples: the identifying lines of a MICRODEM v2 DEM, then its
/// packed record of the grid.
std::array<unsigned char, kHeaderBytes> MakeHeader(const HeaderFacts& facts);

/// True when `header` (at least 192 bytes) is one that MakeHeader wrote.
bool IsOwnHeader(std::span<const unsigned char> header);

/// The text that names this tool in the header.
constexpr const char* kHeaderMaker = "orolift-tiles";

}  // namespace tiles
