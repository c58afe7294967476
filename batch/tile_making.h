#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"

namespace batch {

/// The arguments (its name first) with which the tile maker `program` makes the tiles
/// `corners` ("N49E007") into `folder` from the elevation data of `options`, with its own
/// options among them.
std::vector<std::string> TileMakerArguments(const std::string& program, const Options& options,
                                            const std::string& folder,
                                            const std::vector<std::string>& corners);

/// Why the tile maker did not make tiles, in its own words.
struct TileReasons {
  std::map<std::string, std::string> ByTile;  ///< by the tile's file name ("N49E007.DEM")
  std::string Otherwise;  ///< for a tile it said nothing of: its last complaint, or its status

  /// Why `tile` (a file name) was not made; "" when nothing is known.
  std::string For(const std::string& tile) const;
};

/// Reads what the tile maker wrote on its standard error, `errors`, before it ended with exit
/// status `status`: a line "N49E007.DEM: why" for each tile it could not make (the same after
/// its name and a colon, or after the number of the tile, "[1/4] "), its complaints, and
/// warnings, which say nothing of a failure.
TileReasons ReadTileReasons(std::string_view errors, int status);

}  // namespace batch
