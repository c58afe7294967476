#pragma once

#include <vector>

#include "companion/progress.h"
#include "terrain/tile_naming.h"
#include "tiles/inputs.h"
#include "tiles/options.h"

namespace tiles {

/// How many tiles came to each end.
struct Tally {
  int Made = 0;
  int Kept = 0;
  int Failed = 0;
  int Partial = 0;  ///< passed over, the inputs covering them in part
};

/// Makes `tiles` from `inputs` as MakeTile does, `jobs` at once, each on a thread of its own
/// that works on copies of `inputs` which it opens for itself. Tells each tile on `progress`
/// (its line, then its warnings on standard error) in the order of `tiles`, whatever the order
/// the threads end them in, so that the console reads as with one thread. A failure that ends
/// the program (a companion::Problem or any other exception) comes after the lines of the
/// tiles before it, once those are made; no tile after it is begun.
Tally MakeTiles(const std::vector<TileCorner>& tiles, const std::vector<Input>& inputs,
                const Options& options, bool whole_only, int jobs, companion::Progress& progress);

}  // namespace tiles
