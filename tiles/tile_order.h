#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tiles/tile_layout.h"

namespace tiles {

/// `rows`, a tile's values north-up as a grid holds them (row r from the north at r * 1201), in
/// the tile's order: column c from the west at c * 1201, each from the south; in blocks that
/// stay in the cache.
template <typename T>
std::vector<T> InTileOrder(const std::vector<T>& rows) {
  std::vector<T> tile(static_cast<std::size_t>(kTileSamples));
  constexpr int kBlock = 64;
  for (int c0 = 0; c0 < kTileSide; c0 += kBlock)
    for (int k0 = 0; k0 < kTileSide; k0 += kBlock)
      for (int c = c0; c < std::min(c0 + kBlock, kTileSide); ++c)
        for (int k = k0; k < std::min(k0 + kBlock, kTileSide); ++k)
          tile[static_cast<std::size_t>(c) * kTileSide + k] =
              rows[static_cast<std::size_t>(kTileSide - 1 - k) * kTileSide + c];
  return tile;
}

}  // namespace tiles
