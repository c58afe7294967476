// End-to-end tests of orolift-view: the real program in a scratch folder, on files that the
// real converter wrote, its pictures rendered by a real SVG renderer (rsvg-convert) and their
// pixels read back.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "companion/lwm_file.h"
#include "tests/e2e/case_runner.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"
#include "view/height_ramp.h"
#include "view/picture.h"
#include "view/relief.h"

namespace {

namespace fs = std::filesystem;

using Ran = CommandRun;

// Runs `words` (the program first) in `folder`, its standard input empty.
Ran RunIn(const fs::path& folder, const std::vector<std::string>& words) {
  return RunCommandIn(folder, words);
}

Ran View(const fs::path& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), OROLIFT_VIEW);
  return RunIn(folder, arguments);
}

// Whether `program` is there to run: it answers --version.
bool Found(const char* program) {
  return RunIn(fs::current_path(), {program, "--version"}).Status == 0;
}

// The picture's SVG parsed by a real XML parser.
void ExpectWellFormed(const fs::path& svg) {
  if (std::string(OROLIFT_PYTHON).empty()) return;
  Ran check = RunIn(svg.parent_path(), {OROLIFT_PYTHON, OROLIFT_CHECK_SVG, svg.string()});
  EXPECT_EQ(check.Status, 0) << svg << ": " << check.Out << check.Err;
}

struct Rgb {
  int Red = 0, Green = 0, Blue = 0;
};

struct Image {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Bytes;
  Rgb At(double x, double y) const {
    int column = static_cast<int>(x), row = static_cast<int>(y);
    if (column < 0 || row < 0 || column >= Width || row >= Height) return Rgb{-1, -1, -1};
    const unsigned char* p = &Bytes[(static_cast<std::size_t>(row) * Width + column) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
};

// The pixels of the PNG file `png`.
Image ReadPng(const fs::path& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Image read;
  if (!png_image_begin_read_from_file(&image, png.c_str())) {
    ADD_FAILURE() << "cannot read " << png;
    return read;
  }
  image.format = PNG_FORMAT_RGB;
  read.Width = static_cast<int>(image.width);
  read.Height = static_cast<int>(image.height);
  read.Bytes.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, read.Bytes.data(), 0, nullptr))
    ADD_FAILURE() << "cannot read " << png;
  return read;
}

// The picture rendered by rsvg-convert at its own size, one pixel a unit.
Image Render(const fs::path& svg) {
  fs::path png = svg;
  png.replace_extension(".png");
  Ran ran = RunIn(svg.parent_path(), {"rsvg-convert", "-o", png.string(), svg.string()});
  EXPECT_EQ(ran.Status, 0) << ran.Err;
  return ReadPng(png);
}

#define NEEDS_RENDERER()                                                                  \
  if (!Found("rsvg-convert"))                                                             \
  GTEST_SKIP() << "rsvg-convert is missing (Debian package librsvg2-bin; tools/setup.sh " \
                  "installs it)"

// The element of the picture that holds `mark` (such as `id="cell-ground"`): its text from
// "<" to ">", or "" when there is none.
std::string ElementWith(const std::string& svg, const std::string& mark) {
  std::size_t at = svg.find(mark);
  if (at == std::string::npos) return "";
  std::size_t start = svg.rfind('<', at);
  return svg.substr(start, svg.find('>', at) - start + 1);
}

// The number that the attribute `name` of `element` holds; not a number when it has none.
double NumberOf(const std::string& element, const std::string& name) {
  std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return std::nan("");
  return std::stod(element.substr(at + name.size() + 3));
}

// The place of the cell in the picture, as the picture says.
view::MapPlace CellOf(const std::string& svg) {
  std::string ground = ElementWith(svg, "id=\"cell-ground\"");
  if (ground.empty()) ADD_FAILURE() << "no cell in the picture";
  view::MapPlace place;
  place.Left = NumberOf(ground, "x");
  place.Top = NumberOf(ground, "y");
  place.Width = NumberOf(ground, "width");
  place.Height = NumberOf(ground, "height");
  return place;
}

// The pixel of the point Xp, Yp of area Xarea, Yarea on the map `cell`.
void PixelOf(const view::MapPlace& cell, double Xp, double Yp, double Xarea, double Yarea,
             double& x, double& y) {
  x = cell.Left + (Xp / 256 + Xarea) / 32 * cell.Width;
  y = cell.Top + (Yp / 256 + Yarea) / 32 * cell.Height;
}

std::string TitleLine(const std::string& svg, const std::string& id) {
  std::size_t at = svg.find("<text id=\"" + id + "\"");
  if (at == std::string::npos) return "(no " + id + ")";
  std::size_t from = svg.find('>', at) + 1;
  return svg.substr(from, svg.find('<', from) - from);
}

// The number in `text` in front of `what` or its plural and then `rest` ("12 polygons whose
// heights"), commas between thousands; -1 when there is none.
long CountIn(const std::string& text, const std::string& what, const std::string& rest = "") {
  for (std::size_t at = text.find(" " + what); at != std::string::npos;
       at = text.find(" " + what, at + 1)) {
    std::size_t after = at + 1 + what.size();
    if (after < text.size() && text[after] == 's') ++after;
    if (text.compare(after, rest.size(), rest) != 0) continue;
    std::string digits;
    for (std::size_t i = at;
         i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == ',');
         --i)
      if (text[i - 1] != ',') digits.insert(digits.begin(), text[i - 1]);
    if (!digits.empty()) return std::stol(digits);
  }
  return -1;
}

// A square polygon of four points over the areas from `x0`/`y0` to `x1`/`y1` (whole areas), in
// the LWM3 form with one height.
std::string Square(int x0, int y0, int x1, int y1, int height, int kind = 1) {
  std::ostringstream block;
  auto point = [&](int x, int y) {
    block << "lwmdataareadrawpolygons 1, 0, 0, " << x << ", " << y << "\r\n";
  };
  point(0, 0);
  block << "    LWMPoly3 4, " << kind << ", 0,  0, 0, 0, 0\r\n \r\n";
  int corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (auto& corner : corners)
    block << "      LWMPoint3   " << corner[0] * 256 << ",   " << corner[1] * 256 << ",   "
          << height << "\r\n";
  block << " \r\n\r\n";
  return block.str();
}

class ViewTest : public testing::Test {
 protected:
  TempFolder folder_;
  const fs::path& here() const { return folder_.path(); }
};

// The command line as every companion reads it: wrong usage ends with status 2, saying what
// is wrong, and so does a picture name that would replace FILE or is no picture's; --help lists
// every option.
TEST_F(ViewTest, UsageAndHelp) {
  const std::string usage = "Usage: orolift-view [OPTIONS] FILE\nTry 'orolift-view --help'.\n";
  const struct {
    std::vector<std::string> Arguments;
    std::string Err;
  } rows[] = {
      {{}, "orolift-view: FILE is required\n" + usage},
      {{"A.TMP", "B.TMP"},
       "orolift-view: the following argument was not expected: B.TMP\n" + usage},
      {{"A.TMP", "--shade"},
       "orolift-view: the following argument was not expected: --shade\n" + usage},
      {{"A.TMP", "--points", "lots"},
       "orolift-view: --points: lots is not all, none or a whole number\n" + usage},
      {{"A.svg"}, "orolift-view: the picture would replace A.svg; name it with -o\n"},
  };
  for (const auto& row : rows) {
    Ran ran = View(here(), row.Arguments);
    EXPECT_EQ(ran.Status, 2);
    EXPECT_EQ(ran.Err, row.Err);
    EXPECT_EQ(ran.Out, "");
  }
  Ran help = View(here(), {"--help"});
  EXPECT_EQ(help.Status, 0);
#ifdef OROLIFT_VIEW_PNG
  const char* output = "-o,--output PICTURE.svg|.png";
#else
  const char* output = "-o,--output PICTURE.svg";  // a build that renders no PNG offers none
#endif
  for (const char* option :
       {"Usage: orolift-view [OPTIONS] FILE", "--tiles DIR", output, "--points all|none|N",
        "--flag-spread METRES", "--heights metres|scaled", "Exit status: "})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

// A file that cannot be read is named with its line and what was wrong there; a missing tile
// is named and not created, and no picture is left.
TEST_F(ViewTest, WhatCannotBeReadEndsWithStatus1) {
  folder_.Put("BAD.TMP",
              "lwmcellid        16, 400, 120\r\n"
              "    LWMPoly3 2, 1, 0,  5, 0, 6, 0\r\n"
              " \r\n"
              "      LWMPoint3   1,   2,   5\r\n"
              "      LWMPoint3   1   2   5\r\n");
  folder_.Put("GOOD.LWM",
              "lwmcellid        16, 401, 116\r\nlwmpoly2 1, 1, 0, 0\r\nlwmpoint 5, 5\r\n");
  fs::create_directory(here() / "tiles");
  e2e::MakeTiles(here(),
                 "tiles/N49E007.DEM const 300\ntiles/N49E008.DEM const 300\n"
                 "tiles/N48E007.DEM const 300\n");
  const struct {
    std::vector<std::string> Arguments;
    std::string Err;
  } rows[] = {
      {{"NOPE.TMP"}, "orolift-view: cannot read NOPE.TMP: no such file\n"},
      {{"BAD.TMP"},
       "orolift-view: cannot read BAD.TMP, line 5 (the polygon block of line 2): invalid "
       "argument\n"},
      {{"GOOD.LWM", "--tiles", "tiles"},
       "orolift-view: cannot read the tile tiles/N48E008.DEM: no such file\n"},
      {{"GOOD.LWM", "-o", "nowhere/GOOD.svg"},
       "orolift-view: cannot write nowhere/GOOD.svg: No such file or directory\n"},
  };
  for (const auto& row : rows) {
    Ran ran = View(here(), row.Arguments);
    EXPECT_EQ(ran.Status, 1);
    EXPECT_EQ(ran.Err, row.Err);
    EXPECT_EQ(ran.Out, "");
  }
  EXPECT_FALSE(fs::exists(here() / "tiles" / "N48E008.DEM"));
  EXPECT_FALSE(fs::exists(here() / "BAD.svg"));
  EXPECT_FALSE(fs::exists(here() / "GOOD.svg"));
}

// The cell as the cell locator finds it; without a usable cell line the corner stays at 0, 0
// as it does for the converter, and the title block says so.
TEST_F(ViewTest, TheCellAndItsTilesAsTheConverterFindsThem) {
  const struct {
    const char* Text;
    const char* Cell;
  } rows[] = {
      {"lwmcellid        16, 380, 257\r\n",
       "cell 380/257, north-west corner 1.875\xC2\xB0 W, 0.3515625\xC2\xB0 S; tiles S01W002"},
      {"lwmcellid        16, 767, 100\r\n",
       "cell 767/100, north-west corner 179.53125\xC2\xB0 E, 54.84375\xC2\xB0 N; tiles N54E179"},
      {"lwmcellid 401, 116\r\n",  // its only comma too near the keyword
       "no usable cell line: the corner stays at 0\xC2\xB0 E, 0\xC2\xB0 N; tiles N00E000, "
       "S01E000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    folder_.Put("CELL.LWM", row.Text);
    Ran ran = View(here(), {"CELL.LWM"});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(TitleLine(folder_.Get("CELL.svg"), "title-cell"), row.Cell);
  }
}

// A polygon of water shows the fill of water, and its outline the ramp's colour of its height.
TEST_F(ViewTest, APolygonShowsItsKindAndItsOutlineTheRampsColourOfItsHeight) {
  NEEDS_RENDERER();
  folder_.Put("TEMP2.TMP", "lwmcellid        16, 400, 120\r\n" + Square(2, 2, 10, 10, 100) +
                               Square(12, 2, 20, 10, 300) + Square(2, 14, 10, 22, 150) +
                               Square(22, 22, 30, 30, 200) + Square(22, 2, 30, 10, 200, 0));
  Ran ran = View(here(), {"TEMP2.TMP", "--points", "none"});
  ASSERT_EQ(ran.Status, 0) << ran.Err;
  EXPECT_EQ(ran.Out,
            "wrote TEMP2.svg: 5 polygons, 20 points; marked: 0 voids, 0 outside the cell, 0 "
            "polygons spread\n");
  ExpectWellFormed(here() / "TEMP2.svg");
  std::string svg = folder_.Get("TEMP2.svg");
  view::MapPlace cell = CellOf(svg);
  Image image = Render(here() / "TEMP2.svg");
  const struct {
    double Xarea, Yarea;
    float Height;
  } rows[] = {{6, 6, 100}, {16, 6, 300}, {6, 18, 150}, {26, 26, 200}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Height);
    double x, y;
    PixelOf(cell, 128, 128, row.Xarea, row.Yarea, x, y);  // the middle of an area
    auto over_white = [](int c) { return 255 - 0.5 * (255 - c); };
    Rgb seen = image.At(x, y);
    EXPECT_NEAR(seen.Red, over_white(0x2b), 2);  // the fill of water
    EXPECT_NEAR(seen.Green, over_white(0x7b), 2);
    EXPECT_NEAR(seen.Blue, over_white(0xd6), 2);
    const RampColour& ramp =
        kHeightRamp[static_cast<std::size_t>(view::RampIndex(row.Height, 100, 300))];
    char outline[40];
    std::snprintf(outline, sizeof outline, "stroke=\"#%02x%02x%02x\" stroke-width=\"1.6\"",
                  ramp.Red, ramp.Green, ramp.Blue);
    EXPECT_NE(svg.find(outline), std::string::npos) << outline;
  }
  // The land beside them, in the fill of land.
  double x, y;
  PixelOf(cell, 128, 128, 26, 6, x, y);
  Rgb land = image.At(x, y);
  EXPECT_NEAR(land.Red, 255 - 0.5 * (255 - 0xb5), 2);
  EXPECT_NEAR(land.Green, 255 - 0.5 * (255 - 0x89), 2);
  EXPECT_NEAR(land.Blue, 255 - 0.5 * (255 - 0x4a), 2);
  EXPECT_EQ(TitleLine(svg, "title-heights"), "heights 100 to 300 m");
}

// A void is marked where its Xp and Yp put it in its area, and nowhere else.
TEST_F(ViewTest, AVoidIsMarkedWhereItsPointLies) {
  NEEDS_RENDERER();
  folder_.Put("TEMP1.TMP",
              "lwmcellid        16, 400, 120\r\n"
              "lwmdataareadrawpolygons 1, 0, 0, 10, 12\r\n"
              "    LWMPoly3 3, 1, 0,  -32768, 0, 420, 0\r\n \r\n"
              "      LWMPoint3   40,   30,   410\r\n"
              "      LWMPoint3   100,   60,  -32768\r\n"
              "      LWMPoint3   200,   220,   420\r\n \r\n\r\n");
  Ran ran = View(here(), {"TEMP1.TMP"});
  ASSERT_EQ(ran.Status, 0) << ran.Err;
  ExpectWellFormed(here() / "TEMP1.svg");
  std::string svg = folder_.Get("TEMP1.svg");
  Image image = Render(here() / "TEMP1.svg");
  view::MapPlace cell = CellOf(svg);
  double x, y;
  PixelOf(cell, 100, 60, 10, 12, x, y);
  auto magenta = [](const Rgb& c) { return c.Red > 240 && c.Green < 20 && c.Blue > 240; };
  EXPECT_TRUE(magenta(image.At(x, y)));
  int seen = 0;  // on the map, the legend's void aside
  for (int row = static_cast<int>(cell.Top); row < cell.Top + cell.Height; ++row)
    for (int column = static_cast<int>(cell.Left); column < cell.Left + cell.Width; ++column)
      if (magenta(image.At(column, row))) {
        ++seen;
        EXPECT_LT(std::hypot(column + 0.5 - x, row + 0.5 - y), 7) << column << ", " << row;
      }
  EXPECT_GT(seen, 20);
  EXPECT_LT(seen, 120);  // one mark, and nothing else of its colour
  EXPECT_EQ(CountIn(TitleLine(svg, "title-marks"), "void"), 1);
}

// A ridge from south-west to north-east under the cell: the relief is brighter on its flank
// facing the north-west than on the one facing the south-east.
TEST_F(ViewTest, TheReliefIsLitFromTheNorthWest) {
  NEEDS_RENDERER();
  // Cell 400/120 lies in tile N47E007 alone, its middle at column 882 and row 765.
  fs::create_directory(here() / "tiles");
  ASSERT_TRUE(WriteTile((here() / "tiles" / "N47E007.DEM").string(), [](int column, int row) {
    return static_cast<std::int16_t>(3000 - 10 * std::abs(column - row - 117));
  }));
  folder_.Put("RIDGE.LWM", "lwmcellid        16, 400, 120\r\n");
  Ran ran = View(here(), {"RIDGE.LWM", "--tiles", "tiles"});
  ASSERT_EQ(ran.Status, 0) << ran.Err;
  ExpectWellFormed(here() / "RIDGE.svg");
  std::string svg = folder_.Get("RIDGE.svg");
  EXPECT_EQ(TitleLine(svg, "title-drawn").rfind("relief from the tiles in tiles", 0), 0u);
  Image image = Render(here() / "RIDGE.svg");
  view::MapPlace cell = CellOf(svg);
  auto brightness = [&](double Xarea, double Yarea) {
    double x, y;
    PixelOf(cell, 128, 128, Xarea, Yarea, x, y);
    Rgb c = image.At(x, y);
    return c.Red + c.Green + c.Blue;
  };
  EXPECT_GT(brightness(8, 8), brightness(24, 24) + 150);  // north-west flank, south-east flank
  EXPECT_GT(brightness(4, 10), brightness(26, 20) + 150);
}

// The counts of the title block are those of the file: polygons and points as the file's
// headers and point lines give them, voids as heights of -32768 (in an output: 0 when the
// range starts at -32768), points outside the cell, polygons whose heights differ by more than
// 50 m. The files are a source and what the converter made of it.
TEST_F(ViewTest, TheTitleBlockCountsWhatTheFileHolds) {
  std::string source = e2e::ReadFile(fs::path(OROLIFT_SOURCE_DIR) / "example" / "LAKES.LWM");
  // A lake on the east edge with one point beyond it, and one long enough to span the
  // terrain.
  source +=
      "lwmdataareadrawpolygons 1, 0, 0, 31, 3\r\n"
      "lwmpoly2 4, 1, 0, 0 ; beyond the east edge\r\n"
      "lwmpoint 200, 10\r\nlwmpoint 300, 10\r\nlwmpoint 250, 60\r\nlwmpoint 200, 60\r\n"
      "lwmdataareadrawpolygons 1, 0, 0, 2, 2\r\n"
      "lwmpoly2 4, 1, 0, 0 ; a long lake\r\n"
      "lwmpoint 0, 0\r\nlwmpoint 6000, 0\r\nlwmpoint 6000, 4000\r\nlwmpoint 0, 4000\r\n";
  folder_.Put("LAKES.LWM", source);
  // Every point in the south-east tile falls into a void of its data.
  e2e::MakeTiles(here(),
                 "tiles/N49E007.DEM smooth 7 49\ntiles/N49E008.DEM smooth 8 49\n"
                 "tiles/N48E007.DEM smooth 7 48\ntiles/N48E008.DEM const -32768\n");
  e2e::ProgramRun converted = e2e::RunProgramIn(here(), "\nLAKES.LWM\ntiles\n");
  ASSERT_EQ(converted.Status, 0) << converted.Console;

  struct Counted {
    long Polygons = 0, Points = 0, Voids = 0, Spread = 0;
  };
  // The counts of an LWM3 file from its lines: a header opens a polygon, each point line's
  // last number is its height; `metres` turns a height difference into metres.
  auto count = [](const std::string& text, bool output) {
    Counted counted;
    std::istringstream lines(text);
    std::vector<double> heights;
    double lowest = 0, highest = 0;
    bool water = false;  // the polygon's kind: only water is marked for a spread
    auto close = [&] {
      if (heights.empty()) return;
      auto [low, high] = std::minmax_element(heights.begin(), heights.end());
      double metres = (*high - *low) * (output ? (highest - lowest) / 256 : 1);
      counted.Spread += water && metres > 50;
      heights.clear();
    };
    for (std::string line; std::getline(lines, line);) {
      if (line.find("LWMPoly3") != std::string::npos) {
        close();
        ++counted.Polygons;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        water = std::stoi(fields.at(1)) == 1;
        lowest = std::stod(fields.at(3));
        highest = std::stod(fields.at(5));
      } else if (line.find("LWMPoint3") != std::string::npos) {
        ++counted.Points;
        double h = std::stod(line.substr(line.rfind(',') + 1));
        heights.push_back(h);
        counted.Voids += output ? lowest == -32768 && h == 0 : h == -32768;
      }
    }
    close();
    return counted;
  };
  Counted temp = count(folder_.Get("TEMP1.TMP"), false);
  Counted output = count(folder_.Get("OUTPUT.ASM"), true);
  ASSERT_GT(temp.Voids, 0);
  ASSERT_GT(temp.Spread, 0);
  // orolift-batch names an output after its source: any *.ASM is an output.
  folder_.Put("LAKES.ASM", folder_.Get("OUTPUT.ASM"));

  const struct {
    const char* File;
    Counted Expected;
    const char* Kind;
  } rows[] = {
      {"LAKES.LWM", {temp.Polygons, temp.Points, 0, 0}, "an LWM2 source, no heights yet"},
      {"TEMP1.TMP", temp, "a temporary file, heights in metres"},
      {"OUTPUT.ASM", output, "an output, heights scaled to 0..255"},
      {"LAKES.ASM", output, "an output, heights scaled to 0..255"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.File);
    Ran ran = View(here(), {row.File, "-o", std::string(row.File) + ".svg"});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    fs::path picture = here() / (std::string(row.File) + ".svg");
    ExpectWellFormed(picture);
    std::string svg = e2e::ReadFile(picture);
    EXPECT_EQ(TitleLine(svg, "title-file"), row.File + std::string(": ") + row.Kind);
    std::string counts = TitleLine(svg, "title-counts"), marks = TitleLine(svg, "title-marks");
    EXPECT_EQ(CountIn(counts, "polygon"), row.Expected.Polygons);
    EXPECT_EQ(CountIn(counts, "point"), row.Expected.Points);
    EXPECT_EQ(CountIn(marks, "void"), row.Expected.Voids);
    EXPECT_EQ(CountIn(marks, "point", " outside the cell"), 1);
    EXPECT_EQ(CountIn(marks, "polygon", " of water whose heights"), row.Expected.Spread);
  }
}

// Every point of the picture lies where the converter sampled its height: read from the source
// and placed by the viewer, each point's sample in tiles whose samples name their own column
// and row is the height that the converter wrote for it, and the relief's sample under it is
// the same.
TEST_F(ViewTest, EveryPointLiesWhereTheConverterSampledIt) {
  std::ostringstream source;
  source << "lwmfileheader 513, 2\r\nlwmcellid        16, 401, 116\r\n";
  const int areas[][2] = {{0, 0},  {2, 9},   {2, 10}, {2, 25}, {0, 30},
                          {3, 31}, {17, 14}, {31, 0}, {31, 31}};
  for (const auto& area : areas) {
    source << "lwmdataareadrawpolygons 1, 0, 0, " << area[0] << ", " << area[1] << "\r\n";
    source << "  lwmpoly2 9, 1, 0, 0\r\n";
    for (int i = 0; i < 9; ++i)
      source << "    lwmpoint " << (i * 32) << ", " << (256 - i * 29) << "\r\n";
  }
  folder_.Put("PLACES.LWM", source.str());
  e2e::MakeTiles(here(),
                 "tiles/N49E007.DEM place\ntiles/N49E008.DEM place\n"
                 "tiles/N48E007.DEM place\ntiles/N48E008.DEM place\n");
  e2e::ProgramRun converted = e2e::RunProgramIn(here(), "\nPLACES.LWM\ntiles\n");
  ASSERT_EQ(converted.Status, 0) << converted.Console;

  companion::LwmFile lifted = companion::ReadLwmFile("TEMP1.TMP");
  companion::LwmFile drawn = companion::ReadLwmFile("PLACES.LWM");
  view::Relief relief = view::MakeRelief(drawn.Corner, "tiles");
  ASSERT_EQ(drawn.Points.size(), lifted.Points.size());
  ASSERT_EQ(drawn.Points.size(), 81u);

  int tiles_seen[4] = {};
  for (std::size_t i = 0; i < drawn.Points.size(); ++i) {
    const companion::LwmPoint& point = drawn.Points[i];
    SCOPED_TRACE(testing::Message() << "line " << point.Line << ": " << point.Xp << ", " << point.Yp
                                    << " in " << point.Xarea << "/" << point.Yarea);
    // The sample that the height sampling reads at the viewer's place of the point, worked out
    // here: the column from 1201 samples a degree, the row from 2402 bytes a degree, halved;
    // a point east of the primary tile's east edge or south of its south edge reads the next
    // tile's sample.
    long double Xp = std::floor((static_cast<long double>(drawn.Corner.Xoffs) + point.Xpos) * 1201);
    long double Yp = std::floor((static_cast<long double>(drawn.Corner.Yoffs) - point.Ypos) * 2402);
    int tile = (Xp >= 1201 ? 1 : 0) + (Yp < 0 ? 2 : 0);
    int column = static_cast<int>(Xp >= 1201 ? Xp - 1201 : Xp);
    int row = static_cast<int>(std::floor((Yp < 0 ? Yp + 2402 : Yp) / 2));
    ++tiles_seen[tile];
    // The height that the converter wrote names the column and row that it read.
    auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(lifted.Points[i].Height));
    EXPECT_EQ(bits >> 8, column & 0xff) << "column " << column << " of tile " << tile;
    EXPECT_EQ(bits & 0xff, row & 0xff) << "row " << row << " of tile " << tile;
    // The temporary file writes a 0 of the source as 1; other numbers place alike.
    if (point.Xp != 0) {
      EXPECT_EQ(lifted.Points[i].Xpos, point.Xpos);
    }
    if (point.Yp != 0) {
      EXPECT_EQ(lifted.Points[i].Ypos, point.Ypos);
    }
    // The relief's sample under the point, found from the relief's place in degrees.
    double west = relief.FirstColumn / 1201.0 - drawn.Corner.Xoffs;
    double north = drawn.Corner.Yoffs - (relief.TopRow + 1) / 1201.0;
    int relief_column = static_cast<int>(std::floor((point.Xpos - west) * 1201));
    int relief_row = static_cast<int>(std::floor((point.Ypos - north) * 1201));
    relief_column = std::min(relief_column, relief.Columns - 1);  // the east edge: the last one
    relief_row = std::min(relief_row, relief.Rows - 1);
    EXPECT_EQ(relief.Heights[static_cast<std::size_t>(relief_row) * relief.Columns + relief_column],
              lifted.Points[i].Height);
  }
  for (int tile = 0; tile < 4; ++tile) EXPECT_GT(tiles_seen[tile], 0) << "tile " << tile;

  // The picture puts the relief's samples at those places.
  Ran ran = View(here(), {"PLACES.LWM", "--tiles", "tiles"});
  ASSERT_EQ(ran.Status, 0) << ran.Err;
  std::string svg = folder_.Get("PLACES.svg");
  view::MapPlace cell = CellOf(svg);
  std::string image = ElementWith(svg, "<image id=\"relief\"");
  ASSERT_NE(image, "");
  double degrees_x = cell.Width / 0.46875, degrees_y = cell.Height / 0.3515625;
  EXPECT_NEAR(NumberOf(image, "x"),
              cell.Left + (relief.FirstColumn / 1201.0 - drawn.Corner.Xoffs) * degrees_x, 0.01);
  EXPECT_NEAR(NumberOf(image, "y"),
              cell.Top + (drawn.Corner.Yoffs - (relief.TopRow + 1) / 1201.0) * degrees_y, 0.01);
  EXPECT_NEAR(NumberOf(image, "width"), relief.Columns / 1201.0 * degrees_x, 0.01);
  EXPECT_NEAR(NumberOf(image, "height"), relief.Rows / 1201.0 * degrees_y, 0.01);
}

// Where on Earth: the degrees of the cell's edges below and left of the map, with the whole
// degrees inside it where a tile border runs, and each point's longitude and latitude in its
// tooltip, from the cell's corner and the point's place in it.
TEST_F(ViewTest, TheDegreesOfTheCellAndOfEveryPoint) {
  NEEDS_RENDERER();
  // The texts of the labels of class `kind`, in the picture's order.
  auto texts = [](const std::string& svg, const std::string& kind) {
    std::vector<std::string> found;
    const std::string start = "<text class=\"" + kind + "\"";
    for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
      std::size_t from = svg.find('>', at) + 1;
      found.push_back(svg.substr(from, svg.find('<', from) - from));
    }
    return found;
  };
  const struct {
    const char* Cell;
    std::vector<std::string> Longitudes, Latitudes;
    const char* Tooltip;
  } rows[] = {
      // Four tiles: the borders at 8 degrees east and 49 north cross the cell.
      {"401, 116",
       {"7.96875\xC2\xB0 E", "8.4375\xC2\xB0 E", "8\xC2\xB0 E"},
       {"49.21875\xC2\xB0 N", "48.8671875\xC2\xB0 N", "49\xC2\xB0 N"},
       "line 4: Xp 128, Yp 64, area 16/8 at 8.21045\xC2\xB0 E, 49.12811\xC2\xB0 N"},
      // One tile: no border inside.
      {"400, 120",
       {"7.5\xC2\xB0 E", "7.96875\xC2\xB0 E"},
       {"47.8125\xC2\xB0 N", "47.4609375\xC2\xB0 N"},
       "line 4: Xp 128, Yp 64, area 16/8 at 7.74170\xC2\xB0 E, 47.72186\xC2\xB0 N"},
      // West and south.
      {"380, 257",
       {"1.875\xC2\xB0 W", "1.40625\xC2\xB0 W"},
       {"0.3515625\xC2\xB0 S", "0.703125\xC2\xB0 S"},
       "line 4: Xp 128, Yp 64, area 16/8 at 1.63330\xC2\xB0 W, 0.44220\xC2\xB0 S"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Cell);
    folder_.Put("PLACE.LWM", std::string("lwmcellid        16, ") + row.Cell +
                                 "\r\nlwmdataareadrawpolygons 1, 0, 0, 16, 8\r\n"
                                 "lwmpoly2 1, 1, 0, 0\r\nlwmpoint 128, 64\r\n");
    Ran ran = View(here(), {"PLACE.LWM"});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    ExpectWellFormed(here() / "PLACE.svg");
    std::string svg = folder_.Get("PLACE.svg");
    EXPECT_EQ(texts(svg, "longitude"), row.Longitudes);
    EXPECT_EQ(texts(svg, "latitude"), row.Latitudes);
    EXPECT_NE(svg.find("<title>" + std::string(row.Tooltip) + "</title>"), std::string::npos);

    // The labels are drawn inside the picture, left of the map and below it.
    Image image = Render(here() / "PLACE.svg");
    view::MapPlace cell = CellOf(svg);
    auto dark = [&](double x0, double y0, double x1, double y1) {
      int n = 0;
      for (int y = static_cast<int>(y0); y < y1; ++y)
        for (int x = static_cast<int>(x0); x < x1; ++x) {
          Rgb c = image.At(x, y);
          n += c.Red >= 0 && c.Red + c.Green + c.Blue < 300;
        }
      return n;
    };
    EXPECT_GT(dark(0, cell.Top - 8, cell.Left - 20, cell.Top + 6), 30);  // the north edge
    EXPECT_GT(dark(cell.Left - 45, cell.Top + cell.Height + 22, cell.Left + 45,
                   cell.Top + cell.Height + 38),
              30);  // the west edge
  }
}

// -o NAME.png writes the picture rendered as PNG (where the build has librsvg), the pixels
// that an SVG renderer shows of the SVG picture; any other name than *.svg and *.png is
// refused, and no file is written under it.
TEST_F(ViewTest, APngPictureOrAnSvgOneAndNothingElse) {
  folder_.Put("LAKE.TMP", "lwmcellid        16, 400, 120\r\n" + Square(2, 2, 10, 10, 100) +
                              Square(12, 2, 20, 10, 300));
  const struct {
    const char* Name;
    std::string Err;
  } refused[] = {
      {"LAKE.jpg", "orolift-view: the picture's name ends in .svg or .png, not LAKE.jpg\n"},
      {"LAKE", "orolift-view: the picture's name ends in .svg or .png, not LAKE\n"},
      {"dir/.png", "orolift-view: the picture's name ends in .svg or .png, not dir/.png\n"},
#ifndef OROLIFT_VIEW_PNG
      {"LAKE.png",
       "orolift-view: this orolift-view was built without librsvg (Debian package "
       "librsvg2-dev): it writes SVG pictures only, not LAKE.png\n"},
#endif
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.Name);
    Ran ran = View(here(), {"LAKE.TMP", "-o", row.Name});
    EXPECT_EQ(ran.Status, 2);
    EXPECT_EQ(ran.Err, row.Err);
    EXPECT_FALSE(fs::exists(here() / row.Name));
  }
#ifdef OROLIFT_VIEW_PNG
  NEEDS_RENDERER();
  for (const char* name : {"LAKE.png", "LAKE2.PNG"}) {
    SCOPED_TRACE(name);
    Ran ran = View(here(), {"LAKE.TMP", "-o", name});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out.rfind(std::string("wrote ") + name + ": 2 polygons", 0), 0u) << ran.Out;
    EXPECT_EQ(folder_.Get(name).substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
  ASSERT_EQ(View(here(), {"LAKE.TMP", "-o", "LAKE.svg"}).Status, 0);
  std::string svg = folder_.Get("LAKE.svg");
  Image seen = ReadPng(here() / "LAKE.png"), rendered = Render(here() / "LAKE.svg");
  ASSERT_EQ(seen.Width, rendered.Width);
  ASSERT_EQ(seen.Height, rendered.Height);
  std::string root = ElementWith(svg, "<svg ");
  EXPECT_EQ(seen.Width, static_cast<int>(std::ceil(NumberOf(root, "width"))));
  EXPECT_EQ(seen.Height, static_cast<int>(std::ceil(NumberOf(root, "height"))));
  int differing = 0;
  for (int y = 0; y < seen.Height; ++y)
    for (int x = 0; x < seen.Width; ++x) {
      Rgb a = seen.At(x, y), b = rendered.At(x, y);
      differing +=
          std::abs(a.Red - b.Red) + std::abs(a.Green - b.Green) + std::abs(a.Blue - b.Blue) > 6;
    }
  EXPECT_LT(differing, seen.Width * seen.Height / 1000);
  // And the polygon of water shows the fill of water.
  view::MapPlace cell = CellOf(svg);
  double x, y;
  PixelOf(cell, 128, 128, 16, 6, x, y);
  Rgb c = seen.At(x, y);
  EXPECT_NEAR(c.Red, 255 - 0.5 * (255 - 0x2b), 2);
  EXPECT_NEAR(c.Blue, 255 - 0.5 * (255 - 0xd6), 2);
#endif
}

// Each polygon's tooltip tells its kind and name; a spread of heights is marked on water alone,
// on land too with --flag-spread.
TEST_F(ViewTest, KindsAndNamesInTooltipsAndASpreadMarkedOnWater) {
  auto polygon = [](int kind, const std::string& comment, int low, int high) {
    return "    LWMPoly3 3, " + std::to_string(kind) + ", 0,  0, 0, 0, 0" + comment +
           "\r\n      LWMPoint3 256, 256, " + std::to_string(low) +
           "\r\n      LWMPoint3 512, 256, " + std::to_string(high) +
           "\r\n      LWMPoint3 512, 512, " + std::to_string(low) + "\r\n";
  };
  folder_.Put("TEMP1.TMP",
              "lwmcellid        16, 400, 120\r\nlwmdataareadrawpolygons 1, 0, 0, 0, 0\r\n" +
                  polygon(1, " ; Mooswald lake", 300, 380) +
                  polygon(0, " ; island in it", 300, 380) + polygon(1, "", 300, 310) +
                  polygon(7, "", 300, 300));
  const struct {
    std::vector<std::string> Args;
    const char* Out;
    long Spread;
  } rows[] = {
      {{}, "1 polygon spread", 1},
      {{"--flag-spread", "50"}, "2 polygons spread", 2},
      {{"--flag-spread", "5"}, "3 polygons spread", 3},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"TEMP1.TMP"};
    args.insert(args.end(), row.Args.begin(), row.Args.end());
    SCOPED_TRACE(args.size());
    Ran ran = View(here(), args);
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out, std::string("wrote TEMP1.svg: 4 polygons, 12 points; marked: 0 voids, 0 "
                                   "outside the cell, ") +
                           row.Out + "\n");
    std::string svg = folder_.Get("TEMP1.svg");
    long spread = 0;
    for (std::size_t at = svg.find(" spread\""); at != std::string::npos;
         at = svg.find(" spread\"", at + 1))
      ++spread;
    for (std::size_t at = svg.find("\"spread\""); at != std::string::npos;
         at = svg.find("\"spread\"", at + 1))
      ++spread;
    EXPECT_EQ(spread, row.Spread);
    for (const char* title :
         {"<title>water &quot;Mooswald lake&quot;, polygon of line 3: 3 points, heights 300 to 380 "
          "m",
          "<title>land &quot;island in it&quot;, polygon of line 7: 3 points, heights 300 to 380 m",
          "<title>water polygon of line 11: 3 points, heights 300 to 310 m",
          "<title>polygon of line 15: 3 points, heights 300 to 300 m"})
      EXPECT_NE(svg.find(title), std::string::npos) << title;
    EXPECT_NE(svg.find("class=\"water"), std::string::npos);
    EXPECT_NE(svg.find("class=\"land"), std::string::npos);
  }
}

// Dots and tooltips for every point of a file up to --points, marks always; names that XML
// must escape, and bytes that are no UTF-8, keep the picture well-formed.
TEST_F(ViewTest, DotsUpToTheLimitAndMarksAlways) {
  std::string text =
      "lwmcellid        16, 400, 120\r\n"
      "lwmdataareadrawpolygons 1, 0, 0, 32, 4\r\n"  // east of the cell
      "lwmpoly2 3, 1, 0, 0\r\nlwmpoint 10, 10\r\nlwmpoint 20, 10\r\nlwmpoint 15, 20\r\n"
      "lwmdataareadrawpolygons 1, 0, 0, 4, 4\r\n"
      "lwmpoly2 2, 1, 0, 0\r\nlwmpoint 10, 10\r\nlwmpoint 20, 10\r\n";
  std::string name = "A&B\xE9.LWM";
  folder_.Put(name, text);
  auto count = [](const std::string& svg, const std::string& what) {
    long n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  const struct {
    std::string Points;
    long Dots, Outside, Tooltips;
  } rows[] = {{"5", 2, 3, 7}, {"4", 0, 3, 5}, {"none", 0, 3, 5}, {"all", 2, 3, 7}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Points);
    Ran ran = View(here(), {name, "--points", row.Points, "-o", "dots.svg"});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(ran.Out,
              "wrote dots.svg: 2 polygons, 5 points; marked: 0 voids, 3 outside the cell, 0 "
              "polygons spread\n");
    ExpectWellFormed(here() / "dots.svg");
    std::string svg = folder_.Get("dots.svg");
    EXPECT_EQ(count(svg, "<circle cx="), row.Dots + 1);  // and the legend's void
    EXPECT_EQ(count(svg, "<rect class=\"outside\""), row.Outside);
    EXPECT_EQ(count(svg, "<title>"), row.Tooltips + 1);  // and the picture's own
    EXPECT_NE(svg.find("<title>A&amp;B\xEF\xBF\xBD.LWM over cell 400/120</title>"),
              std::string::npos);
  }
}

}  // namespace
