#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tiles/inputs.h"
#include "tiles/options.h"
#include "tiles/sample_grid.h"

namespace tiles {

/// The heights of the inputs at the points of a grid.
struct Samples {
  std::vector<float> Values;           ///< NaN where no input has a height
  std::vector<unsigned char> Covered;  ///< 1 where the point lies on some input, void or not
  std::vector<char> Gave;              ///< for each input, whether it gave a height in the tile
  std::vector<Resampling> MethodOf;    ///< the resampling used for each input
  std::string Error;                   ///< a failure of GDAL, when there was one
};

/// Takes the heights at every point of `grid` from `inputs`. Where inputs overlap, the one
/// named first gives the height, and the others fill its voids. Inputs whose pixel centres hold
/// the grid's points are read as they are (their samples copied) unless `method` asks for
/// another resampling; the rest are warped on `warp_threads` threads, with the inputs of one
/// grid joined into one mosaic first so that a kernel spans their seams.
Samples TakeSamples(const std::vector<Input>& inputs, const SampleGrid& grid, Resampling method,
                    int warp_threads);

/// The way of the common tile that lies wholly on one input whose 16-bit samples are the
/// tile's own (a 3" .hgt): reads them with GDAL's plain reading straight into the tile's order
/// in `samples` (column c from the west at c * 1201, each from the south), with the heights of
/// inputs named before it that reach into the tile (the shared edges of neighbouring .hgt)
/// over them, as TakeSamples would take them; sets the lowest and highest sample and marks the
/// inputs that gave heights in `gave`. Returns false, with `samples` of no use, when the tile
/// is not of that kind or holds voids, which the general way (TakeSamples) then handles; sets
/// `error` when GDAL fails.
bool ReadTileDirectly(const std::vector<Input>& inputs, TileCorner tile, Resampling method,
                      std::vector<std::int16_t>& samples, int& lowest, int& highest,
                      std::vector<char>& gave, std::string& error);

/// How many points of `grid` lie outside every input.
long long CountOutside(const std::vector<Input>& inputs, const SampleGrid& grid);

/// Whether any point of `grid` lies on the pixels of `input`.
bool Covers(const Input& input, const SampleGrid& grid);

}  // namespace tiles
