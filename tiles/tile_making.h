#pragma once

#include <string>
#include <vector>

#include "terrain/tile_naming.h"
#include "tiles/inputs.h"
#include "tiles/options.h"

namespace tiles {

/// How making one tile went.
struct TileOutcome {
  enum Kind { Made, Kept, Failed, Partial } Result = Failed;
  std::string Line;                   ///< the progress line of the tile, or why it failed
  std::vector<std::string> Warnings;  ///< warnings to show beside it
};

/// Makes `tile` from `inputs` as `options` ask and writes it into the output folder, with the
/// mask of its invented samples (MaskFileName) beside it when it has any, and without one when
/// it has none; inputs that are warped are warped on `warp_threads` threads. With
/// `whole_only`, a tile that reaches beyond the inputs is passed over (Partial), not failed.
TileOutcome MakeTile(const std::vector<Input>& inputs, TileCorner tile, const Options& options,
                     bool whole_only, int warp_threads);

/// The tiles whose area the inputs reach into, from north to south and west to east: those
/// they cover wholly, and those they cover in part.
std::vector<TileCorner> TilesOfInputs(const std::vector<Input>& inputs);

}  // namespace tiles
