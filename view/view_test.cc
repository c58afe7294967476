// Unit tests of the viewer's rules: how a file is read and marked, the command line, the
// texts of the picture and the shading of a relief.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "companion/command_line.h"
#include "companion/lwm_file.h"
#include "lifting/point_conversion.h"
#include "terrain/cell_corner.h"
#include "tests/scratch_folder.h"
#include "view/marks.h"
#include "view/options.h"
#include "view/picture.h"
#include "view/picture_parts.h"
#include "view/relief.h"
#include "view/svg_text.h"
#include "view/svg_writer.h"

namespace {

using companion::LwmFile;
using companion::LwmForm;

companion::LwmPoint PointAt(float Xpos, float Ypos, float height) {
  companion::LwmPoint point;
  point.Xpos = Xpos;
  point.Ypos = Ypos;
  point.Height = height;
  return point;
}

companion::LwmFile Polygons(const std::vector<std::vector<companion::LwmPoint>>& polygons) {
  companion::LwmFile file;
  for (const auto& points : polygons) {
    companion::LwmPolygon polygon;
    polygon.First = file.Points.size();
    polygon.Count = points.size();
    file.Points.insert(file.Points.end(), points.begin(), points.end());
    file.Polygons.push_back(polygon);
  }
  return file;
}

TEST(MarkFile, VoidsPointsOutsideAndSpreadPolygonsOfATemporaryFile) {
  companion::LwmFile file = Polygons({
      {PointAt(0, 0, 500), PointAt(0.46875f, 0.3515625f, 550)},   // corners: inside; 50 apart
      {PointAt(-0.0001f, 0.1f, 500), PointAt(0.1f, 0.36f, 551)},  // both outside; 51 apart
      {PointAt(0.1f, 0.1f, -32768), PointAt(0.2f, 0.2f, 300)},    // a void; spread
  });
  view::Marks marks = view::MarkFile(file, companion::LwmForm::Temporary, 50);
  EXPECT_EQ(marks.Points, (std::vector<std::uint8_t>{0, 0, view::kOutsideMark, view::kOutsideMark,
                                                     view::kVoidMark, 0}));
  EXPECT_EQ(marks.Voids, 1u);
  EXPECT_EQ(marks.Outside, 2u);
  EXPECT_EQ(marks.Spread, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(marks.SpreadPolygons, 2u);
  EXPECT_TRUE(marks.HasHeights);
  EXPECT_EQ(marks.Lowest, 300);  // the void left out
  EXPECT_EQ(marks.LowestPoint, 5u);
  EXPECT_EQ(marks.Highest, 551);
  EXPECT_EQ(marks.HighestPoint, 3u);
}

// In an output the heights are steps of the headers' range: a spread is counted in metres,
// and a point at 0 of a range that starts at -32768 is a void.
TEST(MarkFile, AnOutputCountsInStepsOfTheHeadersRange) {
  companion::LwmFile file = Polygons({{PointAt(0.1f, 0.1f, 0), PointAt(0.1f, 0.1f, 250)},
                                      {PointAt(0.1f, 0.1f, 250), PointAt(0.1f, 0.1f, 255)}});
  file.Polygons[0].HasRange = file.Polygons[1].HasRange = true;
  file.Polygons[0].RangeLowest = file.Polygons[1].RangeLowest = -32768;
  file.Polygons[0].RangeHighest = file.Polygons[1].RangeHighest = 1000;
  view::Marks marks = view::MarkFile(file, companion::LwmForm::Output, 600);
  EXPECT_DOUBLE_EQ(marks.MetresPerStep, 33768.0 / 256);
  EXPECT_EQ(marks.Voids, 1u);
  EXPECT_EQ(marks.Points[0], view::kVoidMark);
  EXPECT_EQ(marks.Spread, (std::vector<bool>{true, true}));  // 250 and 5 steps of 131.9 m

  file.Polygons[0].RangeLowest = file.Polygons[1].RangeLowest = 0;
  file.Polygons[0].RangeHighest = file.Polygons[1].RangeHighest = 256;  // a metre a step
  marks = view::MarkFile(file, companion::LwmForm::Output, 50);
  EXPECT_EQ(marks.Voids, 0u);
  EXPECT_EQ(marks.Spread, (std::vector<bool>{true, false}));

  marks = view::MarkFile(file, companion::LwmForm::Source, 50);  // no heights: nothing but places
  EXPECT_EQ(marks.Voids, 0u);
  EXPECT_EQ(marks.SpreadPolygons, 0u);
  EXPECT_FALSE(marks.HasHeights);
}

TEST(RampIndex, LowestToHighestOverTheWholeRamp) {
  EXPECT_EQ(view::RampIndex(100, 100, 300), 0);
  EXPECT_EQ(view::RampIndex(300, 100, 300), 255);
  EXPECT_EQ(view::RampIndex(200, 100, 300), 128);  // 127.5 rounded away from zero
  EXPECT_EQ(view::RampIndex(50, 100, 300), 0);
  EXPECT_EQ(view::RampIndex(400, 100, 300), 255);
  EXPECT_EQ(view::RampIndex(7, 7, 7), 128);  // one height: the middle
}

// A point's longitude and latitude: the cell's corner, east by Xpos and south by Ypos, as the
// point conversion places it; on the corners of the cell, across the prime meridian and the
// equator.
TEST(AppendPlaceOnEarth, FromTheCellsCornerAndThePointsPlace) {
  const struct {
    CellId Cell;
    float Xp, Yp, Xarea, Yarea;
    const char* Place;
  } rows[] = {
      {{401, 116}, 0, 0, 0, 0, "7.96875\xC2\xB0 E, 49.21875\xC2\xB0 N"},
      {{401, 116}, 256, 256, 31, 31, "8.43750\xC2\xB0 E, 48.86719\xC2\xB0 N"},
      {{383, 256}, 256, 256, 31, 31, "0.00000\xC2\xB0 E, 0.35156\xC2\xB0 S"},
      {{383, 255}, 0, 128, 0, 15, "0.46875\xC2\xB0 W, 0.18127\xC2\xB0 N"},
      {{0, 0}, 0, 0, 0, 0, "180.00000\xC2\xB0 W, 90.00000\xC2\xB0 N"},
  };
  for (const auto& row : rows) {
    LwmFile file;
    file.Corner = CornerOfCell(row.Cell);
    companion::LwmPoint point;
    PlacePoint(row.Xp, row.Yp, row.Xarea, row.Yarea, point.Xpos, point.Ypos);
    std::string place;
    view::AppendPlaceOnEarth(place, file, point);
    EXPECT_EQ(place, row.Place) << CellText(row.Cell);
  }
}

// Reads `arguments` as orolift-view's command line into `options`; the status when the program
// ends there, and what it wrote on standard error.
std::optional<int> ReadArguments(const std::vector<std::string>& arguments, view::Options& options,
                                 std::string& err) {
  std::unique_ptr<CLI::App> app = view::CommandLine(options);
  std::ostringstream out, complaint;
  std::optional<int> status = companion::ReadCommandLine(*app, arguments, out, complaint);
  err = complaint.str();
  return status;
}

TEST(CommandLine, WhatTheCommandLineAsksFor) {
  view::Options options;
  std::string err;
  EXPECT_EQ(ReadArguments({"TEMP1.TMP", "--tiles", "dems", "-o", "x.png", "--points", "none",
                           "--flag-spread=12.5", "--heights", "scaled"},
                          options, err),
            std::nullopt)
      << err;
  EXPECT_EQ(options.File, "TEMP1.TMP");
  EXPECT_EQ(options.TileFolder, "dems");
  EXPECT_EQ(options.Picture, "x.png");
  EXPECT_EQ(options.DotLimit, 0u);
  EXPECT_EQ(options.SpreadMetres, 12.5);
  EXPECT_EQ(options.Heights, view::HeightsRule::Scaled);

  view::Options defaults;
  EXPECT_EQ(ReadArguments({"F"}, defaults, err), std::nullopt);
  EXPECT_EQ(defaults.TileFolder, "");
  EXPECT_EQ(defaults.Picture, "");
  EXPECT_EQ(defaults.DotLimit, 100000u);
  EXPECT_EQ(defaults.SpreadMetres, 50);
  EXPECT_EQ(defaults.Heights, view::HeightsRule::ByName);

  view::Options all;
  EXPECT_EQ(ReadArguments({"--points=all", "--heights=metres", "--", "-odd.tmp"}, all, err),
            std::nullopt)
      << err;
  EXPECT_EQ(all.DotLimit, std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(all.Heights, view::HeightsRule::Metres);
  EXPECT_EQ(all.File, "-odd.tmp");
  view::Options some;
  EXPECT_EQ(ReadArguments({"--points", "250", "F"}, some, err), std::nullopt);
  EXPECT_EQ(some.DotLimit, 250u);
}

// Wrong usage ends the program with status 2: what is wrong, the usage line, and a hint.
TEST(CommandLine, WrongUsageSaysWhatIsWrong) {
  const struct {
    std::vector<std::string> Arguments;
    const char* Complaint;
  } wrong[] = {
      {{}, "FILE is required"},
      {{"A", "B"}, "the following argument was not expected: B"},
      {{"A", "--tiles"}, "--tiles: 1 required DIR missing"},
      {{"A", "--points", "many"}, "--points: many is not all, none or a whole number"},
      {{"A", "--points", "-3"}, "--points: -3 is not all, none or a whole number"},
      {{"A", "--flag-spread", "-1"}, "--flag-spread: -1 is not a number of metres, 0 or more"},
      {{"A", "--flag-spread", "5m"}, "--flag-spread: 5m is not a number of metres, 0 or more"},
      {{"A", "--heights", "feet"}, "--heights: feet is not one of metres, scaled"},
      {{"A", "--colour"}, "the following argument was not expected: --colour"},
  };
  for (const auto& row : wrong) {
    SCOPED_TRACE(row.Complaint);
    view::Options ignored;
    std::string err;
    EXPECT_EQ(ReadArguments(row.Arguments, ignored, err), 2);
    EXPECT_EQ(err, std::string("orolift-view: ") + row.Complaint +
                       "\nUsage: orolift-view [OPTIONS] FILE\nTry 'orolift-view --help'.\n");
  }
}

TEST(PictureKindOf, SvgOrPngInAnyLetterCase) {
  EXPECT_EQ(view::PictureKindOf("a.svg"), view::PictureKind::Svg);
  EXPECT_EQ(view::PictureKindOf("dir.png/A.SVG"), view::PictureKind::Svg);
  EXPECT_EQ(view::PictureKindOf("pictures/a.Png"), view::PictureKind::Png);
  for (const char* name : {"a.jpg", "a", "svg", ".svg", "dir/.png", "a.svg/", "a.svgz"})
    EXPECT_EQ(view::PictureKindOf(name), std::nullopt) << name;
}

TEST(PictureNameFor, TheFilesNameWithSvg) {
  EXPECT_EQ(view::PictureNameFor("TEMP1.TMP"), "TEMP1.svg");
  EXPECT_EQ(view::PictureNameFor("runs/OUTPUT3.ASM"), "runs/OUTPUT3.svg");
  EXPECT_EQ(view::PictureNameFor("a.b/SOURCE"), "a.b/SOURCE.svg");
  EXPECT_EQ(view::PictureNameFor(".hidden"), ".hidden.svg");
}

TEST(SvgText, EscapedAndWellFormedUtf8) {
  std::string out;
  view::AppendEscaped(out, "a&b<c>\"d'\x01\t\xC3\xA9\xE9\xED\xA0\x80\xF0\x9F\x97\xBA");
  EXPECT_EQ(
      out,
      "a&amp;b&lt;c&gt;&quot;d&apos;\xEF\xBF\xBD\t\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
      "\xEF\xBF\xBD\xF0\x9F\x97\xBA");
  std::string numbers;
  for (double v : {0.0, -0.04, 12.0, -3.5, 1023.96, 1e300}) {
    view::AppendTenths(numbers, v);
    numbers += ' ';
  }
  EXPECT_EQ(numbers, "0 0 12 -3.5 1024 1000000000 ");
  std::string counts;
  for (std::size_t n : {0, 999, 1000, 1234567}) {
    view::AppendCount(counts, n);
    counts += ' ';
  }
  EXPECT_EQ(counts, "0 999 1,000 1,234,567 ");
  EXPECT_EQ(view::Shown(-12), "-12");
  EXPECT_EQ(view::Shown(450), "450");
}

// Elements close themselves only when they got no content; every text and attribute value is
// escaped; a tooltip is a title element; an element laid out in lines ends a line after its
// start tag and after each element in it.
TEST(SvgWriter, ElementsAttributesAndTooltips) {
  view::SvgWriter svg;
  svg.Open("svg", view::SvgWriter::Layout::Lines).Attribute("width", 12.34);
  svg.Open("rect").Attribute("class", "a\"<b>&").Close();
  svg.Open("rect").Attribute("x", -0.04).Title("line 3: 7 m & more").Close();
  svg.Open("g").Attribute("id", "names");
  svg.TextElement("text", "N49E007").Open("text").Text("<x>").Close();
  svg.Close();
  svg.Open("g").Close();
  svg.Open("circle");  // left open: Finish closes it
  EXPECT_EQ(svg.Finish(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg width=\"12.3\">\n"
            "<rect class=\"a&quot;&lt;b&gt;&amp;\"/>\n"
            "<rect x=\"0\"><title>line 3: 7 m &amp; more</title></rect>\n"
            "<g id=\"names\"><text>N49E007</text><text>&lt;x&gt;</text></g>\n"
            "<g/>\n"
            "<circle/>\n"
            "</svg>\n");
}

// A ridge from south-west to north-east: its north-west flank faces the light, its south-east
// flank faces away.
TEST(Hillshade, BrighterFacingTheNorthWest) {
  const int n = 40;
  std::vector<float> heights;
  for (int row = 0; row < n; ++row)  // northmost first
    for (int column = 0; column < n; ++column) {
      int across = column + row - n;  // 0 on the ridge, below it to the north-west
      heights.push_back(static_cast<float>(1000 - 10 * std::abs(across)));
    }
  heights[5 * n + 5] = view::kVoidHeight;
  std::vector<std::uint8_t> shades = view::Hillshade(heights, n, n, 90, 90);
  std::uint8_t north_west = shades[10 * n + 10], south_east = shades[30 * n + 30];
  EXPECT_GT(north_west, south_east + 100);
  EXPECT_EQ(shades[5 * n + 5], view::kVoidShade);
  EXPECT_NE(shades[5 * n + 6], view::kVoidShade);

  std::vector<std::uint8_t> flat = view::Hillshade(std::vector<float>(16, 300), 4, 4, 90, 90);
  EXPECT_EQ(flat, std::vector<std::uint8_t>(16, flat[0]));  // flat land stays one grey
}

}  // namespace
