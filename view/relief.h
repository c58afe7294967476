#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/run.h"

namespace view {

/// The shade of a void of the elevation data in a relief; every other shade is a grey level.
constexpr std::uint8_t kVoidShade = 255;

/// The terrain under a cell as a shaded relief, one shade per tile sample that the cell
/// reaches, northmost row first and westmost column first in each row. The sample of column c
/// and row r is the one that the height sampling reads for every point whose place lies from
/// c/1201 to (c+1)/1201 degrees east and from r/1201 to (r+1)/1201 degrees north of the primary
/// tile's south-west corner.
struct Relief {
  int Columns = 0, Rows = 0;
  long FirstColumn = 0;        ///< c of the westmost samples
  long TopRow = 0;             ///< r of the northmost samples (below 0 in the south tiles)
  std::vector<float> Heights;  ///< the samples as the height sampling read them
  std::vector<std::uint8_t> Shades;
  std::size_t VoidSamples = 0;
};

/// A tile that cannot be read: its path and the failure.
struct TileError {
  std::string Path;
  int Number = 0;
};

/// Names the tiles of the cell whose corner `run` holds (`XGeo1`, `YGeo1`, `Xoffs`, `Yoffs`),
/// proves that those it touches are in `folder`, opens them for byte reading on channels 1 to 4
/// as the converter does, and samples every tile sample the cell reaches with the height
/// sampling. The tiles are closed again. Throws TileError.
Relief MakeRelief(Run& run, const std::string& folder);

/// The shades of a grid of heights, `columns` by `rows`, northmost row first, whose samples lie
/// `dx` metres apart from west to east and `dy` metres from north to south: a hillshade lit
/// from the north-west, 45 degrees above the horizon, stretched over the grey levels so that
/// gentle terrain shows too. A height of -32768 is a void: it gets kVoidShade and is left out
/// of the slopes of its neighbours.
std::vector<std::uint8_t> Hillshade(const std::vector<float>& heights, int columns, int rows,
                                    double dx, double dy);

}  // namespace view
