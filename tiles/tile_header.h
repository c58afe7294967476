#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "companion/invented_samples.h"
#include "terrain/tile_naming.h"
#include "tiles/tile_layout.h"

namespace tiles {

// The mask of invented samples beside a tile, as every program reads it.
using companion::InventedCounts;
using companion::InventedSample;
using companion::kFilled;
using companion::kMeasured;
using companion::kSetOutside;
using companion::MaskFileName;

/// What the header of a tile records beyond its fixed layout.
struct HeaderFacts {
  TileCorner Tile;
  float Highest = 0;
  float Lowest = 0;
  std::string Sources;      ///< the names of the inputs, cut to what fits
  InventedCounts Invented;  ///< the samples not measured
};

/// The 192 bytes in front of the samples: the identifying lines of a MICRODEM v2 DEM, then its
/// packed record of the grid, whose last bytes, spare in that record, hold the counts of
/// invented samples: at 185 a 1, at 186 the samples filled and at 189 those set by --outside,
/// each in three bytes, the low byte first.
std::array<unsigned char, kHeaderBytes> MakeHeader(const HeaderFacts& facts);

/// True when `header` (at least 192 bytes) is one that MakeHeader wrote.
bool IsOwnHeader(std::span<const unsigned char> header);

/// The counts of invented samples that `header` holds, when MakeHeader wrote it with them (the
/// tiles of earlier versions have none).
std::optional<InventedCounts> RecordedInvented(std::span<const unsigned char> header);

/// The text that names this tool in the header.
constexpr const char* kHeaderMaker = "orolift-tiles";

}  // namespace tiles
