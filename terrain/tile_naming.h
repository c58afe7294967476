#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/run.h"
#include "terrain/cell_corner.h"

/// The converter's built-in tile folder, in its own form.
constexpr std::string_view kDefaultDemFolder = "C:\\mapdata\\DEMs\\";

/// The longitude piece of the tile whose west edge is `degree` ("E007", "W180"), or "" outside
/// -180 to 179.
std::string LongitudePiece(long double degree);

/// The latitude piece of the tile whose south edge is `degree` ("N47", "S01"), or "" outside
/// -89 to 89.
std::string LatitudePiece(long double degree);

/// The file names of the primary, east, south and south-east tiles of a cell whose corner is
/// `corner` ("N49E007.DEM"). At the poles the latitude pieces stay empty ("E007.DEM").
std::array<std::string, 4> TileFileNames(const CellCorner& corner);

/// Names the primary, east, south and south-east tiles of the cell corner in `DEM1` to `DEM4`,
/// in the default tile folder.
void NameTiles(Run& run);

/// A one-degree elevation tile, by the whole degrees of its west and south edges.
struct TileCorner {
  int West = 0;
  int South = 0;
  auto operator<=>(const TileCorner&) const = default;
};

/// The file name under which the converter looks for `tile` ("N49E007.DEM"); "" for a tile it
/// cannot name.
std::string TileFileName(TileCorner tile);

/// The name of `tile` without the file's extension ("N49E007"); "" for a tile the converter
/// cannot name.
std::string TileName(TileCorner tile);

/// The tile that `name` names ("N49E007", "n49e007.dem"), when it is one the converter can name
/// (no S00, W000, E180 and the like).
std::optional<TileCorner> ParseTileName(std::string_view name);
