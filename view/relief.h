#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terrain/cell_corner.h"

namespace view {

/// The shade of a void of the elevation data in a relief; every other shade is a grey level.
constexpr std::uint8_t kVoidShade = 255;

/// The darkest and lightest grey of a relief: the polygons and dots stay readable on both.
constexpr int kDarkestShade = 40;
constexpr int kLightestShade = 250;

/// What a tile's mask says of a sample: measured, filled from the heights around it, or set by
/// the tile maker's --outside.
enum class Invented : std::uint8_t { Measured = 0, Filled = 1, Outside = 2 };

/// How many tinted shades each kind of invented sample has, from dark to light: a filled
/// sample's shade is kFilledShades and up, one set by --outside kOutsideShades and up.
constexpr int kTintLevels = 20;
constexpr std::uint8_t kFilledShades = 0;
constexpr std::uint8_t kOutsideShades = kTintLevels;

/// The shade of a sample marked `kind`: a grey level of the relief as it is for a measured
/// sample (and a void), else the tinted shade of that kind nearest in lightness.
std::uint8_t TintedShade(std::uint8_t shade, Invented kind);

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
  /// What the masks beside the tiles (N49E007.INV beside N49E007.DEM) say of each sample, in
  /// the order of Heights; empty when no tile of the cell has a mask.
  std::vector<Invented> Marks;
  std::size_t FilledSamples = 0, OutsideSamples = 0;
};

/// Reads the tiles that the cell whose corner is `corner` touches, as the converter names them,
/// from `folder` (each found as the converter finds a file, without regard to letter case), and
/// samples every tile sample the cell reaches with the height sampling. A tile that cannot be
/// read ends the program (a Problem); none is ever created. A tile's mask of invented samples,
/// when there is one, tints them; a mask that is not 1,442,401 bytes ends the program too.
Relief MakeRelief(const CellCorner& corner, const std::string& folder);

/// The shades of a grid of heights, `columns` by `rows`, northmost row first, whose samples lie
/// `dx` metres apart from west to east and `dy` metres from north to south: a hillshade lit
/// from the north-west, 45 degrees above the horizon, stretched over the grey levels so that
/// gentle terrain shows too. A height of -32768 is a void: it gets kVoidShade and is left out
/// of the slopes of its neighbours.
std::vector<std::uint8_t> Hillshade(const std::vector<float>& heights, int columns, int rows,
                                    double dx, double dy);

}  // namespace view
