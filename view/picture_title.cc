// The title block above the map: what the file is, its cell and tiles, its counts, heights
// and marks, and how the picture was drawn.
#include "view/picture_parts.h"
#include "view/svg_text.h"

namespace view {

namespace {

// Vertical distance between the baselines of neighbouring title lines. With kMargin at 24 the
// block's baselines fall at 38, 62, 82, 102, 122, 142 and 162.
constexpr double kLineStep = 20;

void TitleLine(SvgWriter& svg, const char* id, double y, const std::string& text,
               bool first = false) {
  svg.Open("text").Attribute("id", id).Attribute("x", kMargin).Attribute("y", y);
  if (first) svg.Attribute("font-size", "18").Attribute("font-weight", "bold");
  svg.Text(text).Close();
}

// Where a point is in the file: its line, its numbers and its area.
std::string PointAt(const Drawing& drawing, std::size_t i) {
  // `i` is not checked here, so it must index File.Points. HeightLines passes the lowest and
  // highest point only once it knows that the marks have heights.
  const companion::LwmPoint& p = drawing.File.Points[i];
  return "line " + std::to_string(p.Line) + " (Xp " + Shown(p.Xp) + ", Yp " + Shown(p.Yp) +
         ", area " + Shown(p.Xarea) + "/" + Shown(p.Yarea) + ")";
}

std::string KindOf(companion::LwmForm form) {
  switch (form) {
    case companion::LwmForm::Source:
      return "an LWM2 source, no heights yet";
    case companion::LwmForm::Temporary:
      return "a temporary file, heights in metres";
    case companion::LwmForm::Output:
      // Leaves the switch for the return below it, which also serves as the function's ending for
      // the compiler.
      break;
  }
  return "an output, heights scaled to 0..255";
}

std::string CellLine(const Drawing& drawing) {
  const companion::LwmFile& file = drawing.File;
  // The primary tile is named without asking Needed; the other three places are added only where
  // the cell needs them.
  std::string tiles = drawing.Tiles[0];
  for (std::size_t place = 1; place < 4; ++place)
    if (drawing.Needed[place]) tiles += ", " + drawing.Tiles[place];
  std::string cell = file.Located.Found
                         ? "cell " + CellText(file.Located.Cell) + ", north-west corner "
                         : "no usable cell line: the corner stays at ";
  return cell + Degrees(file.Corner.XGeo1, 'E', 'W') + ", " + Degrees(file.Corner.YGeo1, 'N', 'S') +
         "; tiles " + tiles;
}

// Writes two title lines in every case. Without usable heights the second one is empty but keeps
// its id and its place, so DrawTitleBlock can step over both without knowing which case applied.
void HeightLines(SvgWriter& svg, const Drawing& drawing, double y) {
  const Marks& marks = drawing.Marked;
  std::string range, extremes;
  if (!drawing.Heights) {
    range = "no heights: drawn flat";
  } else if (!marks.HasHeights) {
    range = "no heights: no point but voids";
  } else {
    range = "heights " + Shown(marks.Lowest) + " to " + Shown(marks.Highest) + drawing.Unit;
    // Only an output's heights carry the 0..255 scale, and only there is the metre range worth
    // naming. Heights 17 to 240 scaled over 112 to 980 read "heights 17 to 240 of 0..255, scaled
    // over 112 to 980 m (the headers' range)".
    if (marks.Form == companion::LwmForm::Output) {
      range += " of 0..255";
      if (marks.HasRange)
        range += ", scaled over " + Shown(marks.RangeLowest) + " to " + Shown(marks.RangeHighest) +
                 " m (the headers' range)";
    }
    if (marks.Voids > 0) range += ", voids left out";
    extremes = "lowest " + HeightText(drawing, marks.Lowest) + ": " +
               PointAt(drawing, marks.LowestPoint) + "; highest " +
               HeightText(drawing, marks.Highest) + ": " + PointAt(drawing, marks.HighestPoint);
  }
  TitleLine(svg, "title-heights", y, range);
  TitleLine(svg, "title-extremes", y + kLineStep, extremes);
}

// The noun for spread polygons follows WaterOnly, so the line says which polygons were tested. The
// clause on invented samples appears only when they were counted: leaving it out means "not
// known", while a zero means that none were found.
std::string MarksLine(const Drawing& drawing) {
  const Marks& marks = drawing.Marked;
  return "marked: " + Plural(marks.Voids, "void", "voids") + " (-32768), " +
         Plural(marks.Outside, "point", "points") + " outside the cell, " +
         Plural(marks.SpreadPolygons, marks.WaterOnly ? "polygon of water" : "polygon",
                marks.WaterOnly ? "polygons of water" : "polygons") +
         " whose heights differ by more than " +
         Shown(static_cast<float>(drawing.Options.SpreadMetres)) + " m" +
         (marks.InventedKnown
              ? ", " + Plural(marks.Invented.All(), "point", "points") + " on invented samples (" +
                    Plural(marks.Invented.Filled, "filled", "filled") + ", " +
                    Plural(marks.Invented.Outside, "set by --outside", "set by --outside") + ")"
              : std::string());
}

std::string DrawnLine(const Drawing& drawing) {
  const PictureOptions& options = drawing.Options;
  std::size_t points = drawing.File.Points.size();
  std::string drawn = options.Shading ? "relief from the tiles in " + options.TileFolder +
                                            ", lit from the north-west"
                                      : "no relief (--tiles DIR shades the terrain)";
  drawn += "; dots and tooltips: ";
  if (drawing.Dots) {
    drawn += points == 1 ? "the point" : "all " + Plural(points, "point", "points");
  } else {
    drawn += "marked points only, ";
    // A limit of 0 is worded as the option "none", since a comparison with 0 would explain little.
    // Otherwise 800 points under a limit of 500 read "800 points are more than --points 500".
    if (options.DotLimit == 0) {
      drawn += "--points none";
    } else {
      AppendCount(drawn, points);
      drawn += " points are more than --points ";
      AppendCount(drawn, options.DotLimit);
    }
  }
  std::size_t marked = 0;
  // Adds one for each nonzero entry, whatever its value, so a point is counted once however it is
  // marked.
  for (std::uint8_t mark : drawing.Marked.Points) marked += mark != 0;
  // Exactly kMarkLimit marked points need no remark; the note starts with one more.
  if (marked > kMarkLimit) {
    drawn += "; the first ";
    AppendCount(drawn, kMarkLimit);
    drawn += " marked points drawn";
  }
  return drawn;
}

}  // namespace

// `y` is the baseline of the next line and moves down after each one. The lines share one group,
// which the last Close ends, as TitleLine closes its own elements.
void DrawTitleBlock(SvgWriter& svg, const Drawing& drawing) {
  const companion::LwmFile& file = drawing.File;
  svg.Open("g", SvgWriter::Layout::Lines).Attribute("id", "title-block");
  double y = kMargin + 14;
  TitleLine(svg, "title-file", y, drawing.Options.FileName + ": " + KindOf(drawing.Marked.Form),
            true);
  y += kLineStep + 4;
  TitleLine(svg, "title-cell", y, CellLine(drawing));
  y += kLineStep;
  TitleLine(svg, "title-counts", y,
            Plural(file.Polygons.size(), "polygon", "polygons") + ", " +
                Plural(file.Points.size(), "point", "points"));
  y += kLineStep;
  HeightLines(svg, drawing, y);
  // Two steps, because HeightLines used this baseline and the one below it.
  y += 2 * kLineStep;
  TitleLine(svg, "title-marks", y, MarksLine(drawing));
  y += kLineStep;
  TitleLine(svg, "title-drawn", y, DrawnLine(drawing));
  svg.Close();
}

}  // namespace view
