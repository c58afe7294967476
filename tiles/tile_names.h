#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiles {

/// A one-degree elevation tile, by the whole degrees of its west and south edges.
struct TileCorner {
  int West = 0;
  int South = 0;
  auto operator<=>(const TileCorner&) const = default;
};

/// The file name under which the converter looks for `tile` ("N49E007.DEM"), built by the
/// converter's own tile naming; "" for a tile it cannot name.
std::string TileFileName(TileCorner tile);

/// The tile that `name` names ("N49E007", "n49e007.dem"), when it is one the converter can name.
std::optional<TileCorner> ParseTileName(std::string_view name);

}  // namespace tiles
