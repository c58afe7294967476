#pragma once

#include <string>
#include <vector>

#include "tiles/sample_grid.h"

namespace tiles {

/// Fills the points of `values` that hold no height (NaN) from the heights around them, with
/// GDAL's no-data filling (an inverse-distance weighting), reaching as far as the farthest of
/// the voids on the inputs (`covered`) needs; points outside the inputs may be filled too.
/// Returns false, with `error` set, when GDAL fails.
bool FillVoids(const SampleGrid& grid, std::vector<float>& values,
               const std::vector<unsigned char>& covered, std::string& error);

}  // namespace tiles
