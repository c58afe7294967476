#pragma once

#include <cstddef>

#include "tiles/tile_layout.h"
#include "terrain/tile_naming.h"

namespace tiles {

/// A square lattice of points in longitude and latitude, stored north-up as GDAL stores
/// rasters: point (x, r) lies at longitude West + x * Spacing and latitude North - r * Spacing.
struct SampleGrid {
  double West = 0;
  double North = 0;
  double Spacing = 1.0 / kPerDegree;
  int Side = kTileSide;
  int Margin = 0;  ///< the points on each side that lie around the tile, not in it

  /// The place of point (x, r) in a buffer of the grid.
  std::size_t Index(int x, int r) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(Side) +
           static_cast<std::size_t>(x);
  }
  /// Whether point (x, r) lies in the tile rather than around it.
  bool InTile(int x, int r) const {
    return x >= Margin && r >= Margin && x < Side - Margin && r < Side - Margin;
  }
  /// The points of the grid.
  std::size_t Size() const {
    return static_cast<std::size_t>(Side) * static_cast<std::size_t>(Side);
  }
};

/// The lattice of `tile` with `margin` more points on every side, which belong to its
/// neighbours: column c, row k of the tile is point (c + margin, 1200 + margin - k).
inline SampleGrid TileGrid(TileCorner tile, int margin) {
  SampleGrid grid;
  grid.West = tile.West - static_cast<double>(margin) / kPerDegree;
  grid.North = tile.South + 1 + static_cast<double>(margin) / kPerDegree;
  grid.Side = kTileSide + 2 * margin;
  grid.Margin = margin;
  return grid;
}

}  // namespace tiles
