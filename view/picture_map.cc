// The map of the cell: its ground and areas, the relief under it, the tile borders and names,
// the polygons, a dot for every point and a mark for every point that needs a look, and the
// degrees of its edges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "terrain/cell_size.h"
#include "view/picture_parts.h"
#include "view/svg_text.h"

namespace view {

namespace {

constexpr double kDotRadius = 1.6;
constexpr char kFlatFill[] = "#9a9a9a";  // a polygon of neither kind
constexpr char kFlatDot[] = "#404040";

// Opens a rect element of that place and size; its other attributes follow.
void OpenRect(SvgWriter& svg, double x, double y, double width, double height) {
  svg.Open("rect")
      .Attribute("x", x)
      .Attribute("y", y)
      .Attribute("width", width)
      .Attribute("height", height);
}

// A point's place, kept inside the band around the cell so that one far outside still shows.
void Place(const Drawing& drawing, const companion::LwmPoint& point, double& x, double& y) {
  const MapPlace& map = drawing.Map;
  x = std::clamp(MapX(drawing, point.Xpos), map.Left - kBand + 4, map.Left + map.Width + kBand - 4);
  y = std::clamp(MapY(drawing, point.Ypos), map.Top - kBand + 4, map.Top + map.Height + kBand - 4);
}

void AreaLines(SvgWriter& svg, const Drawing& drawing) {
  const MapPlace& map = drawing.Map;
  std::string d;
  for (int i = 1; i < 32; ++i) {
    AppendStroke(d, map.Left + map.Width * i / 32, map.Top, 'v', map.Height);
    AppendStroke(d, map.Left, map.Top + map.Height * i / 32, 'h', map.Width);
  }
  svg.Open("path")
      .Attribute("id", "areas")
      .Attribute("fill", "none")
      .Attribute("stroke", "#000000")
      .Attribute("stroke-opacity", "0.14")
      .Attribute("stroke-width", "0.6")
      .Attribute("d", d)
      .Close();
}

void TileBorders(SvgWriter& svg, const Drawing& drawing) {
  if (!drawing.Needed[1] && !drawing.Needed[2]) return;
  const MapPlace& map = drawing.Map;
  std::string d;
  if (drawing.Needed[1]) AppendStroke(d, drawing.BorderX, map.Top, 'v', map.Height);
  if (drawing.Needed[2]) AppendStroke(d, map.Left, drawing.BorderY, 'h', map.Width);
  svg.Open("path")
      .Attribute("id", "tile-borders")
      .Attribute("fill", "none")
      .Attribute("stroke", kTileBorderColour)
      .Attribute("stroke-width", "1.4")
      .Attribute("stroke-dasharray", kTileBorderDashes)
      .Attribute("d", d)
      .Close();
}

// The names of the tiles in their corners of the cell, over everything else of the map.
void TileNames(SvgWriter& svg, const Drawing& drawing) {
  const MapPlace& map = drawing.Map;
  const double xb = drawing.BorderX, yb = drawing.BorderY;
  const double right = map.Left + map.Width, bottom = map.Top + map.Height;
  struct Region {
    double X, Y;
    bool Shown;
  };
  // A tile whose part of the cell is only an edge of it gets no name there.
  const Region regions[4] = {
      {map.Left, map.Top, xb > map.Left && yb > map.Top},
      {xb, map.Top, drawing.Needed[1] && xb < right && yb > map.Top},
      {map.Left, yb, drawing.Needed[2] && yb < bottom && xb > map.Left},
      {xb, yb, drawing.Needed[3] && xb < right && yb < bottom},
  };
  svg.Open("g")
      .Attribute("id", "tile-names")
      .Attribute("font-size", "12")
      .Attribute("fill", "#202020")
      .Attribute("stroke", "#ffffff")
      .Attribute("stroke-width", "3")
      .Attribute("stroke-opacity", "0.8")
      .Attribute("paint-order", "stroke");
  for (std::size_t place = 0; place < 4; ++place) {
    const Region& region = regions[place];
    if (!region.Shown) continue;
    svg.Open("text").Attribute("x", region.X + 6).Attribute("y", region.Y + 16);
    svg.Text(drawing.Tiles[place]).Close();
  }
  svg.Close();
}

// The tooltip of a polygon: its kind and name, its line, its points and its heights.
std::string PolygonTitle(const Drawing& drawing, std::size_t p, float low, float high) {
  const companion::LwmPolygon& polygon = drawing.File.Polygons[p];
  const int kind = KindOf(drawing.Marked, p);
  std::string title = kind == 1 ? "water " : kind == 0 ? "land " : "";
  if (p < drawing.Marked.Headers.size() && !drawing.Marked.Headers[p].Comment.empty())
    title += "\"" + drawing.Marked.Headers[p].Comment + "\", ";
  title += "polygon of line " + std::to_string(polygon.Line) + ": " +
           Plural(polygon.Count, "point", "points");
  if (drawing.Heights) {
    title += ", heights " + Shown(low) + " to " + HeightText(drawing, high);
    if (drawing.Marked.Spread[p])
      title +=
          ", more than " + Shown(static_cast<float>(drawing.Options.SpreadMetres)) + " m apart";
  }
  return title;
}

void Polygons(SvgWriter& svg, const Drawing& drawing) {
  const companion::LwmFile& file = drawing.File;
  const Marks& marks = drawing.Marked;
  svg.Open("g", SvgWriter::Layout::Lines)
      .Attribute("id", "polygons")
      .Attribute("clip-path", "url(#frame-clip)")
      .Attribute("stroke", "#303030")
      .Attribute("stroke-width", "0.8")
      .Attribute("stroke-linejoin", "round")
      .Attribute("fill-opacity", "0.5");
  std::string d;
  for (std::size_t p = 0; p < file.Polygons.size(); ++p) {
    const companion::LwmPolygon& polygon = file.Polygons[p];
    if (polygon.Count == 0) continue;
    // The fill: the ramp's colour of the mean height of its points that are no voids.
    double sum = 0;
    std::size_t counted = 0;
    float low = 0, high = 0;
    d = "M";
    for (std::size_t i = polygon.First; i < polygon.First + polygon.Count; ++i) {
      const companion::LwmPoint& point = file.Points[i];
      if (i == polygon.First || point.Height < low) low = point.Height;
      if (i == polygon.First || point.Height > high) high = point.Height;
      if (i == polygon.First + 1)
        d += 'L';
      else if (i > polygon.First)
        d += ' ';
      AppendTenths(d, MapX(drawing, point.Xpos));
      d += ' ';
      AppendTenths(d, MapY(drawing, point.Ypos));
      if (marks.Points[i] & kVoidMark) continue;
      sum += point.Height;
      ++counted;
    }
    d += 'Z';
    // The fill tells the kind; the outline, in a file with heights, the ramp's colour of the
    // mean height of its points that are no voids.
    const int kind = KindOf(marks, p);
    svg.Open("path").Attribute("fill", kind == 1 ? kWaterFill : kind == 0 ? kLandFill : kFlatFill);
    std::string kinds = kind == 1 ? "water" : kind == 0 ? "land" : "";
    if (marks.Spread[p]) kinds += kinds.empty() ? "spread" : " spread";
    if (!kinds.empty()) svg.Attribute("class", kinds);
    if (marks.Spread[p]) {
      svg.Attribute("stroke", kSpreadColour)
          .Attribute("stroke-width", "2")
          .Attribute("stroke-dasharray", "5 3");
    } else if (drawing.Heights) {
      svg.Attribute(
             "stroke",
             counted == 0
                 ? "#c0c0c0"
                 : RampColourOf(drawing, static_cast<float>(sum / static_cast<double>(counted))))
          .Attribute("stroke-width", "1.6");
    }
    svg.Attribute("d", d).Title(PolygonTitle(drawing, p, low, high)).Close();
  }
  svg.Close();
}

// The tooltip of a point, into `title`: its line, its numbers and area, where on Earth it
// lies, its height and its marks.
void PointTitle(const Drawing& drawing, std::size_t i, std::string& title) {
  const companion::LwmPoint& point = drawing.File.Points[i];
  title = "line ";
  title += std::to_string(point.Line);
  title += ": Xp ";
  title += Shown(point.Xp);
  title += ", Yp ";
  title += Shown(point.Yp);
  title += ", area ";
  title += Shown(point.Xarea);
  title += '/';
  title += Shown(point.Yarea);
  title += " at ";
  AppendPlaceOnEarth(title, drawing.File, point);
  if (drawing.Heights) {
    title += ", height ";
    title += HeightText(drawing, point.Height);
  }
  std::uint8_t mark = drawing.Marked.Points[i];
  if (mark & kVoidMark) title += ", a void of the elevation data";
  if (mark & kOutsideMark) {
    title += ", outside the cell (Xpos ";
    title += Shown(point.Xpos);
    title += ", Ypos ";
    title += Shown(point.Ypos);
    title += ')';
  }
}

void Dots(SvgWriter& svg, const Drawing& drawing) {
  if (!drawing.Dots) return;
  const companion::LwmFile& file = drawing.File;
  svg.Open("g", SvgWriter::Layout::Lines).Attribute("id", "dots");
  std::string title;
  for (std::size_t i = 0; i < file.Points.size(); ++i) {
    if (drawing.Marked.Points[i] != 0) continue;  // drawn as a mark
    double x, y;
    Place(drawing, file.Points[i], x, y);
    svg.Open("circle").Attribute("cx", x).Attribute("cy", y).Attribute("r", kDotRadius);
    svg.Attribute("fill",
                  drawing.Heights ? RampColourOf(drawing, file.Points[i].Height) : kFlatDot);
    PointTitle(drawing, i, title);
    svg.Title(title).Close();
  }
  svg.Close();
}

void MarksOnTop(SvgWriter& svg, const Drawing& drawing) {
  const companion::LwmFile& file = drawing.File;
  svg.Open("g", SvgWriter::Layout::Lines)
      .Attribute("id", "marks")
      .Attribute("stroke", "#ffffff")
      .Attribute("stroke-width", "1.5");
  std::size_t drawn = 0;
  std::string title;
  for (std::size_t i = 0; i < file.Points.size() && drawn < kMarkLimit; ++i) {
    std::uint8_t mark = drawing.Marked.Points[i];
    if (mark == 0) continue;
    ++drawn;
    double x, y;
    Place(drawing, file.Points[i], x, y);
    if (mark & kVoidMark) {
      svg.Open("circle").Attribute("cx", x).Attribute("cy", y).Attribute("r", kMarkRadius);
      svg.Attribute("class", "void").Attribute("fill", kVoidColour);
    } else {
      svg.Open("rect").Attribute("class", "outside");
      svg.Attribute("x", x - kMarkRadius)
          .Attribute("y", y - kMarkRadius)
          .Attribute("width", 2 * kMarkRadius)
          .Attribute("height", 2 * kMarkRadius)
          .Attribute("fill", kOutsideColour);
    }
    PointTitle(drawing, i, title);
    svg.Title(title).Close();
  }
  svg.Close();
}

// A degree at the edge of the map: a tick across the band and its label beyond it.
struct Degree {
  double At;  ///< where along the edge, in the picture
  std::string Label;
  int Row;  ///< 0 for the cell's edges, 1 for a whole degree inside (below, for longitudes)
};

// The degrees of the cell's edges, and the whole degrees inside it where a tile border runs:
// longitudes below the map, latitudes left of it.
void DegreeTicks(SvgWriter& svg, const Drawing& drawing) {
  const MapPlace& map = drawing.Map;
  const CellCorner& corner = drawing.File.Corner;
  const double right = map.Left + map.Width, bottom = map.Top + map.Height;
  std::vector<Degree> longitudes = {
      {map.Left, Degrees(corner.XGeo1, 'E', 'W'), 0},
      {right, Degrees(static_cast<double>(corner.XGeo1) + kCellWidth, 'E', 'W'), 0}};
  std::vector<Degree> latitudes = {
      {map.Top, Degrees(corner.YGeo1, 'N', 'S'), 0},
      {bottom, Degrees(static_cast<double>(corner.YGeo1) - kCellHeight, 'N', 'S'), 0}};
  // The east border is the primary tile's east edge, the south border its south edge.
  if (drawing.Needed[1] && drawing.BorderX > map.Left && drawing.BorderX < right)
    longitudes.push_back(
        {drawing.BorderX, Degrees(std::floor(static_cast<double>(corner.XGeo1)) + 1, 'E', 'W'), 1});
  if (drawing.Needed[2] && drawing.BorderY > map.Top && drawing.BorderY < bottom)
    latitudes.push_back(
        {drawing.BorderY, Degrees(std::floor(static_cast<double>(corner.YGeo1)), 'N', 'S'), 1});

  std::string d;
  for (const Degree& degree : longitudes)
    AppendStroke(d, degree.At, bottom, 'v', kBand + 5 + 14 * degree.Row);
  for (const Degree& degree : latitudes)
    AppendStroke(d, map.Left - kBand - 5, degree.At, 'h', kBand + 5);
  svg.Open("g", SvgWriter::Layout::Lines)
      .Attribute("id", "degrees")
      .Attribute("font-size", "12")
      .Attribute("fill", "#202020");
  svg.Open("path")
      .Attribute("fill", "none")
      .Attribute("stroke", "#202020")
      .Attribute("stroke-width", "1")
      .Attribute("d", d)
      .Close();
  for (const Degree& degree : longitudes)
    svg.Open("text")
        .Attribute("class", "longitude")
        .Attribute("x", degree.At)
        .Attribute("y", bottom + kBand + 17 + 14 * degree.Row)
        .Attribute("text-anchor", "middle")
        .Text(degree.Label)
        .Close();
  for (const Degree& degree : latitudes)
    svg.Open("text")
        .Attribute("class", "latitude")
        .Attribute("x", map.Left - kBand - 8)
        .Attribute("y", degree.At + 4)
        .Attribute("text-anchor", "end")
        .Text(degree.Label)
        .Close();
  svg.Close();
}

}  // namespace

void DrawMap(SvgWriter& svg, const Drawing& drawing) {
  const MapPlace& map = drawing.Map;
  svg.Open("g", SvgWriter::Layout::Lines).Attribute("id", "map");
  OpenRect(svg, map.Left - kBand, map.Top - kBand, map.Width + 2 * kBand, map.Height + 2 * kBand);
  svg.Attribute("id", "band").Attribute("fill", "#eeeeee").Close();
  OpenRect(svg, map.Left, map.Top, map.Width, map.Height);
  svg.Attribute("id", "cell-ground").Attribute("fill", "#ffffff").Close();
  DrawRelief(svg, drawing);
  AreaLines(svg, drawing);
  TileBorders(svg, drawing);
  OpenRect(svg, map.Left, map.Top, map.Width, map.Height);
  svg.Attribute("id", "cell")
      .Attribute("fill", "none")
      .Attribute("stroke", "#202020")
      .Attribute("stroke-width", "1.5")
      .Close();
  Polygons(svg, drawing);
  Dots(svg, drawing);
  MarksOnTop(svg, drawing);
  TileNames(svg, drawing);
  DegreeTicks(svg, drawing);
  svg.Close();
}

}  // namespace view
