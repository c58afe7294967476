#include "view/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "terrain/cell_size.h"
#include "terrain/tile_opening.h"
#include "view/height_ramp.h"
#include "view/svg_text.h"

namespace view {

namespace {

constexpr double kMargin = 24;
constexpr double kTitleHeight = 170;
constexpr double kBand = 16;  ///< the band around the cell in which points outside it show
constexpr double kLegendWidth = 250;
constexpr double kLineStep = 20;
constexpr double kDotRadius = 1.6;
constexpr double kMarkRadius = 5;

// The colours of what needs a look, and of a relief's voids.
constexpr char kVoidColour[] = "#ff00ff";
constexpr char kOutsideColour[] = "#ff8000";
constexpr char kSpreadColour[] = "#d00000";
constexpr std::uint8_t kReliefVoid[3] = {240, 170, 240};
constexpr char kFlatFill[] = "#9a9a9a";
constexpr char kFlatDot[] = "#404040";

std::string Plural(std::size_t n, const char* one, const char* many) {
  std::string text;
  AppendCount(text, n);
  text += ' ';
  text += n == 1 ? one : many;
  return text;
}

// Degrees as exact decimals: the cell's corner is a multiple of 1/128 degree.
std::string Degrees(float v, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7f", std::fabs(static_cast<double>(v)));
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown + "\xC2\xB0 " + (v < 0 ? negative : positive);
}

class Painter {
 public:
  Painter(const companion::LwmFile& file, const Marks& marks, const PictureOptions& options)
      : file_(file), marks_(marks), options_(options), map_(PlaceMap(file.Corner.YGeo1)) {
    width_ = map_.Left + map_.Width + kBand + kMargin + kLegendWidth;
    height_ = std::max(map_.Top + map_.Height + kBand + kMargin, map_.Top + 470);
    heights_ = marks.Form != companion::LwmForm::Source;
    unit_ = marks.Form == companion::LwmForm::Temporary ? " m" : "";
    dots_ = file.Points.size() <= options.DotLimit;

    // The tiles as the converter names and needs them, and their borders in the cell: east of
    // the primary tile, and south of it.
    for (const NeededTile& tile : TilesOfCell(file.Corner)) {
      tiles_[tile.Place] = tile.FileName.substr(0, tile.FileName.size() - 4);  // without ".DEM"
      needed_[tile.Place] = true;
    }
    double east = needed_[1] ? 1.0 - file.Corner.Xoffs : kCellWidth;
    double south = needed_[2] ? static_cast<double>(file.Corner.Yoffs) : kCellHeight;
    border_x_ = map_.Left + east * (map_.Width / kCellWidth);
    border_y_ = map_.Top + south * (map_.Height / kCellHeight);
  }

  std::string Paint() {
    out_.reserve(4096 + file_.Points.size() * (dots_ ? 110 : 14) + file_.Polygons.size() * 120 +
                 options_.ReliefPng.size() * 4 / 3);
    Head();
    TitleBlock();
    Map();
    Legend();
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  double X(float Xpos) const { return map_.Left + Xpos * (map_.Width / kCellWidth); }
  double Y(float Ypos) const { return map_.Top + Ypos * (map_.Height / kCellHeight); }

  void Number(double v) { AppendTenths(out_, v); }
  void Text(std::string_view text) { AppendEscaped(out_, text); }

  // A point's place, kept inside the band around the cell so that one far outside still shows.
  void Place(const companion::LwmPoint& point, double& x, double& y) const {
    x = std::clamp(X(point.Xpos), map_.Left - kBand + 4, map_.Left + map_.Width + kBand - 4);
    y = std::clamp(Y(point.Ypos), map_.Top - kBand + 4, map_.Top + map_.Height + kBand - 4);
  }

  void Colour(float height) {
    const RampColour& c =
        kHeightRamp[static_cast<std::size_t>(RampIndex(height, marks_.Lowest, marks_.Highest))];
    AppendColour(out_, c.Red, c.Green, c.Blue);
  }

  std::string HeightText(float height) const {
    if (marks_.Form == companion::LwmForm::Output) return Shown(height) + " of 0..255";
    return Shown(height) + unit_;
  }

  void Head() {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"";
    Number(width_);
    out_ += "\" height=\"";
    Number(height_);
    out_ += "\" viewBox=\"0 0 ";
    Number(width_);
    out_ += ' ';
    Number(height_);
    out_ += "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"13\">\n<title>";
    Text(options_.FileName);
    out_ += " over cell ";
    out_ += Shown(file_.Located.Cell.XCell1) + "/" + Shown(file_.Located.Cell.YCell1);
    out_ += "</title>\n<defs>\n<clipPath id=\"cell-clip\">";
    Rect(map_.Left, map_.Top, map_.Width, map_.Height, "");
    out_ += "</clipPath>\n<clipPath id=\"frame-clip\">";
    Rect(map_.Left - kBand, map_.Top - kBand, map_.Width + 2 * kBand, map_.Height + 2 * kBand, "");
    out_ += "</clipPath>\n";
    if (heights_) {
      // Highest at the top of the legend's bar.
      out_ += "<linearGradient id=\"ramp\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
      for (int i = 0; i <= 16; ++i) {
        int index = std::min(255, i * 16);
        char offset[16];
        std::snprintf(offset, sizeof offset, "%.4f", index / 255.0);
        out_ += "<stop offset=\"";
        out_ += offset;
        out_ += "\" stop-color=\"";
        const RampColour& c = kHeightRamp[static_cast<std::size_t>(index)];
        AppendColour(out_, c.Red, c.Green, c.Blue);
        out_ += "\"/>";
      }
      out_ += "</linearGradient>\n";
    }
    out_ += "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  }

  void Rect(double x, double y, double w, double h, std::string_view rest) {
    out_ += "<rect x=\"";
    Number(x);
    out_ += "\" y=\"";
    Number(y);
    out_ += "\" width=\"";
    Number(w);
    out_ += "\" height=\"";
    Number(h);
    out_ += '"';
    out_ += rest;
    out_ += "/>";
  }

  void TitleLine(const char* id, double y, const std::string& text, bool first = false) {
    out_ += "<text id=\"";
    out_ += id;
    out_ += "\" x=\"";
    Number(kMargin);
    out_ += "\" y=\"";
    Number(y);
    out_ += first ? "\" font-size=\"18\" font-weight=\"bold\">" : "\">";
    Text(text);
    out_ += "</text>\n";
  }

  std::string PointAt(std::size_t i) const {
    const companion::LwmPoint& p = file_.Points[i];
    return "line " + std::to_string(p.Line) + " (Xp " + Shown(p.Xp) + ", Yp " + Shown(p.Yp) +
           ", area " + Shown(p.Xarea) + "/" + Shown(p.Yarea) + ")";
  }

  void TitleBlock() {
    out_ += "<g id=\"title-block\">\n";
    double y = kMargin + 14;
    std::string kind = marks_.Form == companion::LwmForm::Source ? "an LWM2 source, no heights yet"
                       : marks_.Form == companion::LwmForm::Temporary
                           ? "a temporary file, heights in metres"
                           : "an output, heights scaled to 0..255";
    TitleLine("title-file", y, options_.FileName + ": " + kind, true);
    y += kLineStep + 4;

    std::string tiles = tiles_[0];
    for (int place = 1; place < 4; ++place)
      if (needed_[place]) tiles += ", " + tiles_[place];
    std::string cell = !file_.Located.Found
                           ? "no usable cell line: the corner stays at "
                           : "cell " + Shown(file_.Located.Cell.XCell1) + "/" +
                                 Shown(file_.Located.Cell.YCell1) + ", north-west corner ";
    TitleLine("title-cell", y,
              cell + Degrees(file_.Corner.XGeo1, 'E', 'W') + ", " +
                  Degrees(file_.Corner.YGeo1, 'N', 'S') + "; tiles " + tiles);
    y += kLineStep;

    TitleLine("title-counts", y,
              Plural(file_.Polygons.size(), "polygon", "polygons") + ", " +
                  Plural(file_.Points.size(), "point", "points"));
    y += kLineStep;

    std::string range, extremes;
    if (!heights_) {
      range = "no heights: drawn flat";
    } else if (!marks_.HasHeights) {
      range = "no heights: no point but voids";
    } else {
      range = "heights " + Shown(marks_.Lowest) + " to " + Shown(marks_.Highest) + unit_;
      if (marks_.Form == companion::LwmForm::Output) {
        range += " of 0..255";
        if (marks_.HasRange)
          range += ", scaled over " + Shown(marks_.RangeLowest) + " to " +
                   Shown(marks_.RangeHighest) + " m (the headers' range)";
      }
      if (marks_.Voids > 0) range += ", voids left out";
      extremes = "lowest " + HeightText(marks_.Lowest) + ": " + PointAt(marks_.LowestPoint) +
                 "; highest " + HeightText(marks_.Highest) + ": " + PointAt(marks_.HighestPoint);
    }
    TitleLine("title-heights", y, range);
    y += kLineStep;
    TitleLine("title-extremes", y, extremes);
    y += kLineStep;

    std::string marked = "marked: " + Plural(marks_.Voids, "void", "voids") + " (-32768), " +
                         Plural(marks_.Outside, "point", "points") + " outside the cell, " +
                         Plural(marks_.SpreadPolygons, "polygon", "polygons") +
                         " whose heights differ by more than " +
                         Shown(static_cast<float>(options_.SpreadMetres)) + " m";
    TitleLine("title-marks", y, marked);
    y += kLineStep;

    std::string drawn = options_.Shading ? "relief from the tiles in " + options_.TileFolder +
                                               ", lit from the north-west"
                                         : "no relief (--tiles DIR shades the terrain)";
    drawn += "; dots and tooltips: ";
    if (dots_) {
      drawn += file_.Points.size() == 1 ? "the point"
                                        : "all " + Plural(file_.Points.size(), "point", "points");
    } else {
      drawn += "marked points only, ";
      if (options_.DotLimit == 0) {
        drawn += "--points none";
      } else {
        AppendCount(drawn, file_.Points.size());
        drawn += " points are more than --points ";
        AppendCount(drawn, options_.DotLimit);
      }
    }
    std::size_t marked_points = MarkedPoints();
    if (marked_points > kMarkLimit) {
      drawn += "; the first ";
      AppendCount(drawn, kMarkLimit);
      drawn += " marked points drawn";
    }
    TitleLine("title-drawn", y, drawn);
    out_ += "</g>\n";
  }

  std::size_t MarkedPoints() const {
    std::size_t n = 0;
    for (std::uint8_t mark : marks_.Points) n += mark != 0;
    return n;
  }

  void Map() {
    out_ += "<g id=\"map\">\n";
    Rect(map_.Left - kBand, map_.Top - kBand, map_.Width + 2 * kBand, map_.Height + 2 * kBand,
         " id=\"band\" fill=\"#eeeeee\"");
    out_ += '\n';
    Rect(map_.Left, map_.Top, map_.Width, map_.Height, " id=\"cell-ground\" fill=\"#ffffff\"");
    out_ += '\n';
    if (options_.Shading && !options_.ReliefPng.empty()) ReliefImage();
    AreaLines();
    TileBorders();
    Rect(map_.Left, map_.Top, map_.Width, map_.Height,
         " id=\"cell\" fill=\"none\" stroke=\"#202020\" stroke-width=\"1.5\"");
    out_ += '\n';
    Polygons();
    Dots();
    MarksOnTop();
    TileNames();
    out_ += "</g>\n";
  }

  void ReliefImage() {
    const Relief& relief = *options_.Shading;
    // Sample c covers c/1201 to (c+1)/1201 degrees east of the primary tile's west edge.
    double west = relief.FirstColumn / 1201.0 - file_.Corner.Xoffs;
    double north = file_.Corner.Yoffs - (relief.TopRow + 1) / 1201.0;
    out_ += "<image id=\"relief\" x=\"";
    double x = map_.Left + west * (map_.Width / kCellWidth);
    double y = map_.Top + north * (map_.Height / kCellHeight);
    char place[160];
    // The image's place to a thousandth of a pixel: it is one element, and its samples must
    // lie under the points that read them.
    std::snprintf(place, sizeof place, "%.3f\" y=\"%.3f\" width=\"%.3f\" height=\"%.3f\"", x, y,
                  relief.Columns / 1201.0 * (map_.Width / kCellWidth),
                  relief.Rows / 1201.0 * (map_.Height / kCellHeight));
    out_ += place;
    out_ +=
        " preserveAspectRatio=\"none\" clip-path=\"url(#cell-clip)\" "
        "xlink:href=\"data:image/png;base64,";
    out_ += options_.ReliefPng;
    out_ += "\"/>\n";
  }

  void AreaLines() {
    out_ +=
        "<path id=\"areas\" fill=\"none\" stroke=\"#000000\" stroke-opacity=\"0.14\" "
        "stroke-width=\"0.6\" d=\"";
    for (int i = 1; i < 32; ++i) {
      out_ += 'M';
      Number(map_.Left + map_.Width * i / 32);
      out_ += ' ';
      Number(map_.Top);
      out_ += 'v';
      Number(map_.Height);
      out_ += 'M';
      Number(map_.Left);
      out_ += ' ';
      Number(map_.Top + map_.Height * i / 32);
      out_ += 'h';
      Number(map_.Width);
    }
    out_ += "\"/>\n";
  }

  void TileBorders() {
    const double xb = border_x_, yb = border_y_;
    if (needed_[1] || needed_[2]) {
      out_ +=
          "<path id=\"tile-borders\" fill=\"none\" stroke=\"#303030\" stroke-width=\"1.4\" "
          "stroke-dasharray=\"9 5\" d=\"";
      if (needed_[1]) {
        out_ += 'M';
        Number(xb);
        out_ += ' ';
        Number(map_.Top);
        out_ += 'v';
        Number(map_.Height);
      }
      if (needed_[2]) {
        out_ += 'M';
        Number(map_.Left);
        out_ += ' ';
        Number(yb);
        out_ += 'h';
        Number(map_.Width);
      }
      out_ += "\"/>\n";
    }
  }

  // The names of the tiles in their corners of the cell, over everything else of the map.
  void TileNames() {
    const double xb = border_x_, yb = border_y_;
    struct Region {
      const std::string* Name;
      double X, Y;
      bool Shown;
    };
    // A tile whose part of the cell is only an edge of it gets no name there.
    double right = map_.Left + map_.Width, bottom = map_.Top + map_.Height;
    const Region regions[4] = {
        {&tiles_[0], map_.Left, map_.Top, xb > map_.Left && yb > map_.Top},
        {&tiles_[1], xb, map_.Top, needed_[1] && xb < right && yb > map_.Top},
        {&tiles_[2], map_.Left, yb, needed_[2] && yb < bottom && xb > map_.Left},
        {&tiles_[3], xb, yb, needed_[3] && xb < right && yb < bottom},
    };
    out_ +=
        "<g id=\"tile-names\" font-size=\"12\" fill=\"#202020\" stroke=\"#ffffff\" "
        "stroke-width=\"3\" stroke-opacity=\"0.8\" paint-order=\"stroke\">";
    for (const Region& region : regions) {
      if (!region.Shown) continue;
      out_ += "<text x=\"";
      Number(region.X + 6);
      out_ += "\" y=\"";
      Number(region.Y + 16);
      out_ += "\">";
      Text(*region.Name);
      out_ += "</text>";
    }
    out_ += "</g>\n";
  }

  void Polygons() {
    out_ +=
        "<g id=\"polygons\" clip-path=\"url(#frame-clip)\" stroke=\"#303030\" "
        "stroke-width=\"0.8\" stroke-linejoin=\"round\" fill-opacity=\"0.35\">\n";
    for (std::size_t p = 0; p < file_.Polygons.size(); ++p) {
      const companion::LwmPolygon& polygon = file_.Polygons[p];
      if (polygon.Count == 0) continue;
      // The fill: the ramp's colour of the mean height of its points that are no voids.
      double sum = 0;
      std::size_t counted = 0;
      float low = 0, high = 0;
      for (std::size_t i = polygon.First; i < polygon.First + polygon.Count; ++i) {
        float h = file_.Points[i].Height;
        if (i == polygon.First || h < low) low = h;
        if (i == polygon.First || h > high) high = h;
        if (marks_.Points[i] & kVoidMark) continue;
        sum += h;
        ++counted;
      }
      out_ += "<path fill=\"";
      if (!heights_) {
        out_ += kFlatFill;
      } else if (counted == 0) {
        out_ += "#c0c0c0";
      } else {
        Colour(static_cast<float>(sum / static_cast<double>(counted)));
      }
      out_ += '"';
      if (marks_.Spread[p]) {
        out_ += " class=\"spread\" stroke=\"";
        out_ += kSpreadColour;
        out_ += "\" stroke-width=\"2\" stroke-dasharray=\"5 3\"";
      }
      out_ += " d=\"M";
      for (std::size_t i = polygon.First; i < polygon.First + polygon.Count; ++i) {
        const companion::LwmPoint& point = file_.Points[i];
        if (i == polygon.First + 1)
          out_ += 'L';
        else if (i > polygon.First)
          out_ += ' ';
        Number(X(point.Xpos));
        out_ += ' ';
        Number(Y(point.Ypos));
      }
      out_ += "Z\"><title>polygon of line ";
      out_ += std::to_string(polygon.Line);
      out_ += ": ";
      out_ += Plural(polygon.Count, "point", "points");
      if (heights_) {
        out_ += ", heights ";
        out_ += Shown(low) + " to " + HeightText(high);
        if (marks_.Spread[p]) {
          out_ += ", more than ";
          out_ += Shown(static_cast<float>(options_.SpreadMetres));
          out_ += " m apart";
        }
      }
      out_ += "</title></path>\n";
    }
    out_ += "</g>\n";
  }

  void Tooltip(std::size_t i) {
    const companion::LwmPoint& point = file_.Points[i];
    out_ += "<title>line ";
    out_ += std::to_string(point.Line);
    out_ += ": Xp ";
    out_ += Shown(point.Xp);
    out_ += ", Yp ";
    out_ += Shown(point.Yp);
    out_ += ", area ";
    out_ += Shown(point.Xarea);
    out_ += '/';
    out_ += Shown(point.Yarea);
    if (heights_) {
      out_ += ", height ";
      out_ += HeightText(point.Height);
    }
    std::uint8_t mark = marks_.Points[i];
    if (mark & kVoidMark) out_ += ", a void of the elevation data";
    if (mark & kOutsideMark) {
      out_ += ", outside the cell (Xpos ";
      out_ += Shown(point.Xpos);
      out_ += ", Ypos ";
      out_ += Shown(point.Ypos);
      out_ += ')';
    }
    out_ += "</title>";
  }

  void Circle(double x, double y, double r) {
    out_ += "<circle cx=\"";
    Number(x);
    out_ += "\" cy=\"";
    Number(y);
    out_ += "\" r=\"";
    Number(r);
    out_ += '"';
  }

  void Dots() {
    if (!dots_) return;
    out_ += "<g id=\"dots\">\n";
    for (std::size_t i = 0; i < file_.Points.size(); ++i) {
      if (marks_.Points[i] != 0) continue;  // drawn as a mark
      double x, y;
      Place(file_.Points[i], x, y);
      Circle(x, y, kDotRadius);
      out_ += " fill=\"";
      if (heights_)
        Colour(file_.Points[i].Height);
      else
        out_ += kFlatDot;
      out_ += "\">";
      Tooltip(i);
      out_ += "</circle>\n";
    }
    out_ += "</g>\n";
  }

  void MarksOnTop() {
    out_ += "<g id=\"marks\" stroke=\"#ffffff\" stroke-width=\"1.5\">\n";
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < file_.Points.size() && drawn < kMarkLimit; ++i) {
      std::uint8_t mark = marks_.Points[i];
      if (mark == 0) continue;
      ++drawn;
      double x, y;
      Place(file_.Points[i], x, y);
      if (mark & kVoidMark) {
        Circle(x, y, kMarkRadius);
        out_ += " class=\"void\" fill=\"";
        out_ += kVoidColour;
        out_ += "\">";
        Tooltip(i);
        out_ += "</circle>\n";
      } else {
        out_ += "<rect class=\"outside\" x=\"";
        Number(x - kMarkRadius);
        out_ += "\" y=\"";
        Number(y - kMarkRadius);
        out_ += "\" width=\"";
        Number(2 * kMarkRadius);
        out_ += "\" height=\"";
        Number(2 * kMarkRadius);
        out_ += "\" fill=\"";
        out_ += kOutsideColour;
        out_ += "\">";
        Tooltip(i);
        out_ += "</rect>\n";
      }
    }
    out_ += "</g>\n";
  }

  void LegendText(double x, double y, const std::string& text) {
    out_ += "<text x=\"";
    Number(x);
    out_ += "\" y=\"";
    Number(y);
    out_ += "\">";
    Text(text);
    out_ += "</text>";
  }

  void Legend() {
    double x = map_.Left + map_.Width + kBand + kMargin;
    double y = map_.Top;
    out_ += "<g id=\"legend\">\n";
    if (heights_) {
      LegendText(x, y + 4,
                 marks_.Form == companion::LwmForm::Output ? "height, 0..255" : "height, metres");
      double top = y + 18, bar = 240;
      Rect(x, top, 24, bar, " fill=\"url(#ramp)\" stroke=\"#808080\" stroke-width=\"0.5\"");
      if (marks_.HasHeights) {
        float middle =
            static_cast<float>((static_cast<double>(marks_.Lowest) + marks_.Highest) / 2);
        LegendText(x + 32, top + 5, Shown(marks_.Highest) + unit_ + " highest");
        LegendText(x + 32, top + bar / 2 + 5, Shown(middle) + unit_);
        LegendText(x + 32, top + bar + 5, Shown(marks_.Lowest) + unit_ + " lowest");
      }
      y = top + bar + 30;
    } else {
      LegendText(x, y + 4, "no heights:");
      LegendText(x, y + 22, "an LWM2 source");
      y += 50;
    }
    out_ += '\n';

    // What the marks and lines mean.
    Circle(x + 12, y, kMarkRadius);
    out_ += " fill=\"";
    out_ += kVoidColour;
    out_ += "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>";
    LegendText(x + 32, y + 5, "a void (-32768)");
    y += 24;
    Rect(x + 12 - kMarkRadius, y - kMarkRadius, 2 * kMarkRadius, 2 * kMarkRadius,
         std::string(" fill=\"") + kOutsideColour + "\"");
    LegendText(x + 32, y + 5, "outside the cell");
    y += 24;
    out_ += "<path d=\"M";
    Number(x);
    out_ += ' ';
    Number(y);
    out_ += "h24\" stroke=\"";
    out_ += kSpreadColour;
    out_ += "\" stroke-width=\"2\" stroke-dasharray=\"5 3\"/>";
    LegendText(x + 32, y + 5,
               "heights over " + Shown(static_cast<float>(options_.SpreadMetres)) + " m apart");
    y += 24;
    out_ += "<path d=\"M";
    Number(x);
    out_ += ' ';
    Number(y);
    out_ += "h24\" stroke=\"#303030\" stroke-width=\"1.4\" stroke-dasharray=\"9 5\"/>";
    LegendText(x + 32, y + 5, "tile border");
    y += 24;
    if (options_.Shading) {
      char swatch[8];
      std::snprintf(swatch, sizeof swatch, "#%02x%02x%02x", kReliefVoid[0], kReliefVoid[1],
                    kReliefVoid[2]);
      Rect(x, y - 7, 24, 14, std::string(" fill=\"") + swatch + "\"");
      LegendText(x + 32, y + 5, "relief: a void of the data");
      y += 24;
    }
    out_ += "\n</g>\n";
  }

  const companion::LwmFile& file_;
  const Marks& marks_;
  const PictureOptions& options_;
  MapPlace map_;
  double width_ = 0, height_ = 0;
  bool heights_ = false;
  bool dots_ = false;
  std::string unit_;
  std::string tiles_[4];  ///< primary, east, south, south-east
  bool needed_[4] = {};
  double border_x_ = 0, border_y_ = 0;
  std::string out_;
};

}  // namespace

MapPlace PlaceMap(float YGeo1) {
  // True to shape at the middle latitude; near the poles no narrower than a fifth.
  double latitude = (YGeo1 - kCellHeight / 2.0) * 3.14159265358979323846 / 180;
  double squeeze = std::max(std::cos(latitude), 0.2);
  MapPlace map;
  map.Left = kMargin + kBand;
  map.Top = kTitleHeight + kBand;
  map.Width = kMapWidth;
  // Rounded to a tenth, as every coordinate of the picture is written.
  map.Height = std::round(kMapWidth * kCellHeight / (kCellWidth * squeeze) * 10) / 10;
  return map;
}

int RampIndex(float height, float lowest, float highest) {
  if (!(highest > lowest)) return 128;
  double f = (static_cast<double>(height) - lowest) / (static_cast<double>(highest) - lowest);
  return static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * 255));
}

std::string DrawPicture(const companion::LwmFile& file, const Marks& marks,
                        const PictureOptions& options) {
  return Painter(file, marks, options).Paint();
}

std::array<std::array<std::uint8_t, 3>, 256> ReliefPalette() {
  std::array<std::array<std::uint8_t, 3>, 256> palette;
  for (int i = 0; i < 256; ++i) {
    auto grey = static_cast<std::uint8_t>(i);
    palette[static_cast<std::size_t>(i)] = {grey, grey, grey};
  }
  palette[kVoidShade] = {kReliefVoid[0], kReliefVoid[1], kReliefVoid[2]};
  return palette;
}

}  // namespace view
