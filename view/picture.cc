/*
 * Draws a cell's file as one SVG document. LayOut first works out what the parts share: the place
 * of the map, the size of the picture, the ramp's colours as text, and the tile borders.
 * DrawPicture then hands this Drawing, read-only, to the head, the title block, the map and the
 * legend, which write to the same SvgWriter in that order. The head has to come first, because it
 * opens the svg element and defines the clip paths and the gradient that later parts name by id.
 * The other functions turn positions, heights and degrees into the coordinates, colours and text
 * that the parts write.
 */
#include "view/picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "companion/counted.h"
#include "terrain/cell_size.h"
#include "terrain/tile_opening.h"
#include "view/height_ramp.h"
#include "view/picture_parts.h"
#include "view/svg_text.h"

namespace view {

namespace {

constexpr double kTitleHeight = 170;
// Room for the degrees of the cell's edges: latitudes left of the map, longitudes below it.
constexpr double kLatitudeWidth = 92;
// The lower row of longitude labels has its baseline 31 below the band (17 + 14), so it fits in
// this height.
constexpr double kLongitudeHeight = 36;
constexpr double kLegendWidth = 250;

Drawing LayOut(const companion::LwmFile& file, const Marks& marks, const PictureOptions& options) {
  Drawing drawing{file, marks, options, PlaceMap(file.Corner.YGeo1)};
  const MapPlace& map = drawing.Map;
  drawing.Width = map.Left + map.Width + kBand + kMargin + kLegendWidth;
  // The legend can reach lower than a low map, hence the 470: in a file with heights its tile
  // border entry is centred 432 below map.Top.
  drawing.Height =
      std::max(map.Top + map.Height + kBand + kLongitudeHeight + kMargin, map.Top + 470);
  drawing.Heights = marks.Form != companion::LwmForm::Source;
  drawing.Unit = marks.Form == companion::LwmForm::Temporary ? " m" : "";
  // All or nothing: one point over the limit drops every plain dot, while marked points are drawn
  // apart from this.
  drawing.Dots = file.Points.size() <= options.DotLimit;
  for (std::size_t i = 0; i < 256; ++i)
    AppendColour(drawing.Ramp[i], kHeightRamp[i].Red, kHeightRamp[i].Green, kHeightRamp[i].Blue);

  // The tiles as the converter names and needs them, and their borders in the cell: east of
  // the primary tile, and south of it.
  for (const NeededTile& tile : TilesOfCell(file.Corner)) {
    // Place indexes Tiles and Needed: 0 is the primary tile, 1 the one east of it, 2 the one
    // south, 3 the one diagonally across.
    auto place = static_cast<std::size_t>(tile.Place);
    drawing.Tiles[place] = tile.FileName.substr(0, tile.FileName.size() - 4);  // no ".DEM"
    drawing.Needed[place] = true;
  }
  // Xoffs is how far the cell's west edge lies east of its tile's west edge, in degrees of a
  // one-degree tile: at 0.75 the border runs 0.25 degree into the cell. With no east tile the
  // border falls on the cell's own east edge.
  double east = drawing.Needed[1] ? 1.0 - file.Corner.Xoffs : kCellWidth;
  // Yoffs counts up from the tile's south edge, so it is also the distance from the cell's north
  // edge down to the border.
  double south = drawing.Needed[2] ? static_cast<double>(file.Corner.Yoffs) : kCellHeight;
  drawing.BorderX = map.Left + east * (map.Width / kCellWidth);
  drawing.BorderY = map.Top + south * (map.Height / kCellHeight);
  return drawing;
}

std::string Tenths(double v) {
  std::string text;
  AppendTenths(text, v);
  return text;
}

// The start of the document: its size, its tooltip, and what the parts refer to.
void DrawHead(SvgWriter& svg, const Drawing& drawing) {
  const MapPlace& map = drawing.Map;
  // Left open on return, so that everything drawn later goes inside it.
  svg.Open("svg", SvgWriter::Layout::Lines)
      .Attribute("xmlns", "http://www.w3.org/2000/svg")
      .Attribute("xmlns:xlink", "http://www.w3.org/1999/xlink")
      .Attribute("width", drawing.Width)
      .Attribute("height", drawing.Height)
      .Attribute("viewBox", "0 0 " + Tenths(drawing.Width) + " " + Tenths(drawing.Height))
      .Attribute("font-family", "DejaVu Sans, Verdana, sans-serif")
      .Attribute("font-size", "13");
  svg.Title(drawing.Options.FileName + " over cell " + CellText(drawing.File.Located.Cell));

  svg.Open("defs", SvgWriter::Layout::Lines);
  svg.Open("clipPath").Attribute("id", "cell-clip");
  svg.Open("rect")
      .Attribute("x", map.Left)
      .Attribute("y", map.Top)
      .Attribute("width", map.Width)
      .Attribute("height", map.Height)
      .Close();
  svg.Close();
  // Wider than the cell by the band on each side, so that polygons crossing the edge still show in
  // the band but not beyond it.
  svg.Open("clipPath").Attribute("id", "frame-clip");
  svg.Open("rect")
      .Attribute("x", map.Left - kBand)
      .Attribute("y", map.Top - kBand)
      .Attribute("width", map.Width + 2 * kBand)
      .Attribute("height", map.Height + 2 * kBand)
      .Close();
  svg.Close();
  // The legend fills its bar from this gradient under the same condition, so the two tests must
  // stay alike.
  if (drawing.Heights) {
    // Highest at the top of the legend's bar.
    svg.Open("linearGradient")
        .Attribute("id", "ramp")
        .Attribute("x1", "0")
        .Attribute("y1", "1")
        .Attribute("x2", "0")
        .Attribute("y2", "0");
    for (int i = 0; i <= 16; ++i) {
      // The last step gives 16 * 16 = 256, one past the ramp, and is held at 255 so that the
      // gradient ends on the highest colour at offset 1.
      int index = std::min(255, i * 16);
      char offset[16];
      std::snprintf(offset, sizeof offset, "%.4f", index / 255.0);
      svg.Open("stop")
          .Attribute("offset", offset)
          .Attribute("stop-color", drawing.Ramp[static_cast<std::size_t>(index)])
          .Close();
    }
    svg.Close();
  }
  svg.Close();
  svg.Open("rect")
      .Attribute("width", "100%")
      .Attribute("height", "100%")
      .Attribute("fill", "#ffffff")
      .Close();
}

}  // namespace

// The direction is 'h' or 'v', lower case for a length relative to the start. Each stroke begins
// with its own M, so many can share one path.
void AppendStroke(std::string& d, double x, double y, char direction, double length) {
  d += 'M';
  AppendTenths(d, x);
  d += ' ';
  AppendTenths(d, y);
  d += direction;
  AppendTenths(d, length);
}

// Xpos is in degrees east of the cell's west edge. Nothing is clamped: a point outside the cell
// gets a coordinate outside the map.
double MapX(const Drawing& drawing, float Xpos) {
  return drawing.Map.Left + Xpos * (drawing.Map.Width / kCellWidth);
}

// Ypos grows southwards, as y does in SVG, so nothing is flipped.
double MapY(const Drawing& drawing, float Ypos) {
  return drawing.Map.Top + Ypos * (drawing.Map.Height / kCellHeight);
}

std::string HeightText(const Drawing& drawing, float height) {
  if (drawing.Marked.Form == companion::LwmForm::Output) return Shown(height) + " of 0..255";
  return Shown(height) + drawing.Unit;
}

// The reference points into the drawing's own ramp and must not outlive it.
const std::string& RampColourOf(const Drawing& drawing, float height) {
  return drawing.Ramp[static_cast<std::size_t>(
      RampIndex(height, drawing.Marked.Lowest, drawing.Marked.Highest))];
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return companion::Counted(n, one, many);
}

std::string Degrees(double v, char positive, char negative) {
  char text[32];
  // Seven decimals write a multiple of 1/128 exactly (1/128 is 0.0078125). The sign is dropped
  // because the letter tells it.
  std::snprintf(text, sizeof text, "%.7f", std::fabs(v));
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  // The point stops the trimming of zeros, so 10 keeps its own: "10.0000000" becomes "10." and
  // then "10".
  if (shown.back() == '.') shown.pop_back();
  return shown + "\xC2\xB0 " + (v < 0 ? negative : positive);
}

void AppendPlaceOnEarth(std::string& out, const companion::LwmFile& file,
                        const companion::LwmPoint& point) {
  // Both sums are exact in double precision: the corner is a multiple of 1/128 degree, the
  // place a single-precision number below 1. Each is rounded to five decimals as printf would
  // round it, the exact value's nearest.
  double longitude = static_cast<double>(file.Corner.XGeo1) + point.Xpos;
  double latitude = static_cast<double>(file.Corner.YGeo1) - point.Ypos;
  auto degrees = [&out](double v, char positive, char negative) {
    char digits[32];
    auto end =
        std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::fixed, 5)
            .ptr;
    // to_chars writes no terminating zero, so the end it returns bounds the text.
    out.append(digits, end);
    out += "\xC2\xB0 ";
    out += v < 0 ? negative : positive;
  };
  degrees(longitude, 'E', 'W');
  out += ", ";
  degrees(latitude, 'N', 'S');
}

MapPlace PlaceMap(float YGeo1) {
  // True to shape at the middle latitude; near the poles no narrower than a fifth.
  double latitude = (YGeo1 - kCellHeight / 2.0) * 3.14159265358979323846 / 180;
  // At 60 degrees the cosine is 0.5 and the map becomes twice as high for its width. The floor
  // takes over from about 78.5 degrees, where the height would otherwise grow without bound
  // towards the pole.
  double squeeze = std::max(std::cos(latitude), 0.2);
  MapPlace map;
  map.Left = kMargin + kLatitudeWidth + kBand;
  map.Top = kTitleHeight + kBand;
  map.Width = kMapWidth;
  // Rounded to a tenth, as every coordinate of the picture is written.
  map.Height = std::round(kMapWidth * kCellHeight / (kCellWidth * squeeze) * 10) / 10;
  return map;
}

int RampIndex(float height, float lowest, float highest) {
  // Written as a negation so that a range with a NaN end takes the middle too, and the division
  // below never has a zero divisor.
  if (!(highest > lowest)) return 128;
  double f = (static_cast<double>(height) - lowest) / (static_cast<double>(highest) - lowest);
  // With a range of 100 to 300, a height of 150 gives 0.25 * 255 = 63.75, so index 64. Heights
  // beyond the range take the colour at its nearer end.
  return static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * 255));
}

std::string DrawPicture(const companion::LwmFile& file, const Marks& marks,
                        const PictureOptions& options) {
  Drawing drawing = LayOut(file, marks, options);
  SvgWriter svg;
  std::size_t relief =
      options.Shading ? static_cast<std::size_t>(options.Shading->Columns) * options.Shading->Rows
                      : 0;
  // An estimate in bytes, not a limit: 200 for a point with a dot and tooltip, 14 for one that is
  // only part of an outline. 1000 points without dots in 10 polygons give 4096 + 14000 + 1200 =
  // 19296 before the relief.
  svg.Reserve(4096 + file.Points.size() * (drawing.Dots ? 200 : 14) + file.Polygons.size() * 120 +
              relief);
  DrawHead(svg, drawing);
  DrawTitleBlock(svg, drawing);
  DrawMap(svg, drawing);
  DrawLegend(svg, drawing);
  return svg.Finish();
}

}  // namespace view
