#pragma once

#include <string>

#include "companion/tile_masks.h"

namespace batch {

/// Counts the points of the temporary file `temp` (a path of this system), which the lifting
/// pass wrote with the heights it read from the tiles, whose heights came from invented samples
/// of those tiles: the masks beside the tiles the converter read, in its built-in folder
/// `built_in` (in its own form) when that holds the cell's primary tile, else in the tile
/// folder `tiles` ("" for none). A tile without a mask invents nothing. Returns "" or why they
/// cannot be counted: the file or a mask cannot be read.
std::string CountInventedHeights(const std::string& temp, const std::string& built_in,
                                 const std::string& tiles, companion::InventedPoints& counted);

/// Why --strict refuses a source with `counted` points on invented samples: "12 points on
/// invented samples of its tiles (3 filled, 9 set by --outside)".
std::string InventedRefusal(const companion::InventedPoints& counted);

/// What the table adds to the heights of a source with `counted` points on invented samples:
/// ", 12 invented", or "" for none.
std::string InventedText(const companion::InventedPoints& counted);

}  // namespace batch
