#pragma once

// The parts of the picture, each drawn by a function of its own (picture_title.cc,
// picture_map.cc, picture_relief.cc, picture_legend.cc) from what they share here.

#include <array>
#include <cstddef>
#include <string>

#include "companion/lwm_file.h"
#include "view/marks.h"
#include "view/picture.h"
#include "view/svg_writer.h"

namespace view {

// The colours of what needs a look, and of a relief's voids.
constexpr char kVoidColour[] = "#ff00ff";
constexpr char kOutsideColour[] = "#ff8000";
constexpr char kSpreadColour[] = "#d00000";
// The fills of the kinds: water and land.
constexpr char kWaterFill[] = "#2b7bd6";
constexpr char kLandFill[] = "#b5894a";
constexpr char kReliefVoidColour[] = "#f0aaf0";
constexpr std::uint8_t kReliefVoid[3] = {240, 170, 240};
// The tints of a relief's invented samples: filled ones green, ones set by --outside blue.
constexpr char kReliefFilledColour[] = "#30c030";
constexpr std::uint8_t kReliefFilled[3] = {48, 192, 48};
constexpr char kReliefOutsideColour[] = "#3070e0";
constexpr std::uint8_t kReliefOutside[3] = {48, 112, 224};
constexpr char kTileBorderColour[] = "#303030";
constexpr char kTileBorderDashes[] = "9 5";

constexpr double kMargin = 24;
constexpr double kBand = 16;  ///< the band around the cell in which points outside it show
constexpr double kMarkRadius = 5;

/// What every part of the picture is drawn from: the file, its marks and the options, where
/// the map lies, and what follows from them.
struct Drawing {
  const companion::LwmFile& File;
  const Marks& Marked;
  const PictureOptions& Options;
  MapPlace Map;
  double Width = 0, Height = 0;  ///< of the whole picture
  bool Heights = false;          ///< the file has heights (it is no source)
  bool Dots = false;             ///< every point gets a dot and a tooltip
  std::string Unit = "";         ///< of the heights shown: " m" in a temporary file, else ""
  /// The tiles of the cell as the converter names them without ".DEM" (primary, east, south,
  /// south-east), and which of them it needs.
  std::array<std::string, 4> Tiles = {};
  std::array<bool, 4> Needed = {};
  /// The height ramp's colours as the picture writes them, "#rrggbb", lowest first.
  std::array<std::string, 256> Ramp = {};
  /// Where the tile borders run in the picture: east of the primary tile and south of it (the
  /// cell's east and south edges when the cell does not reach across them).
  double BorderX = 0, BorderY = 0;
};

/// The picture's horizontal place of a point `Xpos` degrees east of the cell's west edge.
double MapX(const Drawing& drawing, float Xpos);

/// The picture's vertical place of a point `Ypos` degrees south of the cell's north edge.
double MapY(const Drawing& drawing, float Ypos);

/// Appends the path data of a move to `x`, `y` and a line of `length` down (`direction` 'v')
/// or across ('h').
void AppendStroke(std::string& d, double x, double y, char direction, double length);

/// A height as the picture shows it: "512 m" in a temporary file, "17 of 0..255" in an output.
std::string HeightText(const Drawing& drawing, float height);

/// The colour of `height` on the height ramp from the file's lowest to its highest height.
const std::string& RampColourOf(const Drawing& drawing, float height);

/// "`n` `one`" or "`n` `many`", `n` with commas between thousands.
std::string Plural(std::size_t n, const char* one, const char* many);

/// Degrees as exact decimals with their hemisphere ("7.96875° E", "0.3515625° S"): the cell's
/// edges are multiples of 1/128 degree.
std::string Degrees(double v, char positive, char negative);

/// Appends a point's place on the Earth to five decimals of a degree ("7.98125° E, 49.20312°
/// N"): its longitude and latitude from the cell's corner and the point's place in the cell, as
/// the converter places it.
void AppendPlaceOnEarth(std::string& out, const companion::LwmFile& file,
                        const companion::LwmPoint& point);

/// The title block above the map: the file, its cell and tiles, its counts, heights and marks.
void DrawTitleBlock(SvgWriter& svg, const Drawing& drawing);

/// The map: the cell and its areas, the relief, the tile borders and names, the polygons, the
/// dots and marks, and the degrees at the cell's edges.
void DrawMap(SvgWriter& svg, const Drawing& drawing);

/// The shaded relief under the cell, when there is one.
void DrawRelief(SvgWriter& svg, const Drawing& drawing);

/// The legend beside the map: the height ramp and what the marks and lines mean.
void DrawLegend(SvgWriter& svg, const Drawing& drawing);

}  // namespace view
