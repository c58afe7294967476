#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "companion/lwm_file.h"
#include "view/marks.h"
#include "view/relief.h"

namespace view {

/// The size of the map of a cell, in pixels of the picture: the cell is this wide, and as
/// high as the ground it covers makes it.
constexpr double kMapWidth = 1024;

/// How the picture is drawn.
struct PictureOptions {
  std::string FileName;           ///< the file's name as shown
  std::size_t DotLimit = 100000;  ///< dots and tooltips for every point of files up to this size
  double SpreadMetres = 50;
  /// The relief (none without --tiles), and the tile folder it came from.
  const Relief* Shading = nullptr;
  std::string TileFolder;
};

/// The most marked points drawn, each with its tooltip; they are all counted.
constexpr std::size_t kMarkLimit = 100000;

/// Where the map of a cell lies in the picture, in pixels.
struct MapPlace {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

/// Where the map of a cell whose north edge lies at latitude `YGeo1` lies in the picture: the
/// map is true to shape at the cell's middle latitude.
MapPlace PlaceMap(float YGeo1);

/// The index in the height ramp of `height` on a ramp from `lowest` to `highest`; the middle
/// of the ramp when both are equal.
int RampIndex(float height, float lowest, float highest);

/// The colours of a relief's shades: grey levels, and a light magenta for kVoidShade; when
/// `tinted` (the relief has invented samples marked), the shades from kFilledShades and from
/// kOutsideShades are greys half mixed with the tints of filled samples and of those set by
/// --outside.
std::array<std::array<std::uint8_t, 3>, 256> ReliefPalette(bool tinted = false);

/// The SVG picture of `file`, read as `marks.Form` and marked by `marks`.
std::string DrawPicture(const companion::LwmFile& file, const Marks& marks,
                        const PictureOptions& options);

}  // namespace view
