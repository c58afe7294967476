#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/run.h"

/// Where the sample under a point lies: which of the four tiles (0 the primary tile, 1 the
/// east, 2 the south, 3 the south-east tile) and the position of its first byte in the tile
/// file, counting from 1.
struct SamplePlace {
  int Tile = 0;
  long FilePos = 0;
};

/// The place of the sample under the point `Xpos` degrees east and `Ypos` degrees south of the
/// north-west corner of a cell whose corner lies `Xoffs`, `Yoffs` into the primary tile, among
/// the tiles that `open` says are open; nothing when it lies in no open tile.
std::optional<SamplePlace> LocateSample(float Xoffs, float Yoffs, float Xpos, float Ypos,
                                       const std::array<bool, 4>& open);

/// The bytes of the four tile files, primary, east, south and south-east; nothing for a tile
/// that is not open.
using TileFiles = std::array<std::optional<std::string_view>, 4>;

/// The height of the sample under the point, from tile files held in memory and read as the
/// converter reads them (bytes beyond a file's end read as 0); nothing when the point lies in
/// no open tile.
std::optional<float> SampleInTiles(const TileFiles& tiles, float Xoffs, float Yoffs, float Xpos,
                                   float Ypos);

/// The height of the tile sample under the point `Xpos` degrees east and `Ypos` degrees south
/// of the cell's north-west corner, read from the open tiles with one two-byte read. A point
/// whose sample lies in no open tile is failure 5.
float SampleHeight(Run& run, float Xpos, float Ypos);
