#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terrain/cell_corner.h"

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

/// Reads the tiles that the cell whose corner is `corner` touches, as the converter names them,
/// from `folder` (each found as the converter finds a file, without regard to letter case), and
/// samples every tile sample the cell reaches with the height sampling. A tile that cannot be
/// read ends the program (a Problem); none is ever created.
Relief MakeRelief(const CellCorner& corner, const std::string& folder);

/// The shades of a grid of heights, `columns` by `rows`, northmost row first, whose samples lie
/// `dx` metres apart from west to east and `dy` metres from north to south: a hillshade lit
/// from the north-west, 45 degrees above the horizon, stretched over the grey levels so that
/// gentle terrain shows too. A height of -32768 is a void: it gets kVoidShade and is left out
/// of the slopes of its neighbours.
std::vector<std::uint8_t> Hillshade(const std::vector<float>& heights, int columns, int rows,
                                    double dx, double dy);

}  // namespace view
