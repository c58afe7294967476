// End to end: tiles that the real orolift-tiles made with filled voids and samples set by
// --outside, drawn by the real orolift-view, whose relief tints the samples their masks mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "companion/lwm_file.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tiles/e2e/test_support.h"
#include "view/relief.h"

namespace {

namespace fs = std::filesystem;
using namespace tiles_e2e;

// Cell 400/120 lies in tile N47E007 alone, its middle at column 882 and row 765. The raster
// leaves out the columns west of 882 (set to 0 by --outside) and has a block of 10 by 10 voids
// at columns 1000 to 1009, rows 700 to 709 (filled).
bool InVoidBlock(int c, int k) {
  return c >= 1000 && c < 1010 && k >= 700 && k < 710;
}

view::Invented Expected(long c, long k) {
  if (c < 882) return view::Invented::Outside;
  return InVoidBlock(static_cast<int>(c), static_cast<int>(k)) ? view::Invented::Filled
                                                               : view::Invented::Measured;
}

void WriteEastPartWithVoids(const fs::path& path) {
  TiffRaster tiff;
  tiff.Width = 1201 - 882;
  tiff.Height = 1201;
  tiff.Transform = {7 + (882 - 0.5) / 1200, 1.0 / 1200, 0, 48 + 0.5 / 1200, 0, -1.0 / 1200};
  tiff.Type = GDT_Float32;
  tiff.PixelIsPoint = true;
  tiff.NoData = -32768;
  WriteGeoTiff(path, tiff, [](int i, int j) {
    int c = 882 + i, k = 1200 - j;
    return InVoidBlock(c, k) ? -32768.0 : 500.0 + 3 * c + 2 * k;
  });
}

// The text of the element whose id is `id` in `svg`.
std::string TextOf(const std::string& svg, const std::string& id) {
  std::size_t at = svg.find("id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  std::size_t from = svg.find('>', at) + 1;
  return svg.substr(from, svg.find('<', from) - from);
}

TEST(Invented, TheReliefTintsWhatTheMasksMark) {
  TempFolder scratch;
  WriteEastPartWithVoids(scratch.path() / "east.tif");
  CommandRun made = RunTiles({"--tile", "N47E007", "--outside", "0", "--out", "tiles", "east.tif"},
                             scratch.path());
  ASSERT_EQ(made.Status, 0) << made.Err;
  ASSERT_TRUE(fs::exists(scratch.path() / "tiles" / "N47E007.INV")) << made.Out;

  {
    std::ofstream cell(scratch.path() / "PART.LWM", std::ios::binary);
    cell << "lwmcellid        16, 400, 120\r\n";
  }
  companion::LwmFile file = companion::ReadLwmFile((scratch.path() / "PART.LWM").string());
  view::Relief relief = view::MakeRelief(file.Corner, (scratch.path() / "tiles").string());
  ASSERT_EQ(relief.Marks.size(), relief.Shades.size());

  // Every sample is marked as its tile's mask says, and its shade is tinted so: a measured one
  // keeps its grey, a filled one and one set by --outside get a shade of their own tint.
  std::size_t filled = 0, outside = 0, wrong_marks = 0, wrong_shades = 0;
  std::size_t i = 0;
  for (long row = relief.TopRow; row > relief.TopRow - relief.Rows; --row) {
    for (long column = relief.FirstColumn; column < relief.FirstColumn + relief.Columns;
         ++column, ++i) {
      view::Invented expected = Expected(column, row);
      wrong_marks += relief.Marks[i] != expected;
      std::uint8_t shade = relief.Shades[i];
      switch (expected) {
        case view::Invented::Measured:
          wrong_shades += shade < view::kDarkestShade || shade > view::kLightestShade;
          break;
        case view::Invented::Filled:
          ++filled;
          wrong_shades +=
              shade < view::kFilledShades || shade >= view::kFilledShades + view::kTintLevels;
          break;
        case view::Invented::Outside:
          ++outside;
          wrong_shades +=
              shade < view::kOutsideShades || shade >= view::kOutsideShades + view::kTintLevels;
          break;
      }
    }
  }
  EXPECT_EQ(wrong_marks, 0u);
  EXPECT_EQ(wrong_shades, 0u);
  EXPECT_EQ(filled, 100u);
  EXPECT_GT(outside, 100000u);
  EXPECT_EQ(relief.FilledSamples, filled);
  EXPECT_EQ(relief.OutsideSamples, outside);

  // The picture names the marks with their counts for the cell.
  CommandRun drawn = RunCommandIn(scratch.path(), {OROLIFT_VIEW, "PART.LWM", "--tiles", "tiles"});
  ASSERT_EQ(drawn.Status, 0) << drawn.Err;
  std::string svg;
  {
    std::ifstream in(scratch.path() / "PART.svg", std::ios::binary);
    svg.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(TextOf(svg, "legend-filled"), "relief: 100 samples filled");
  EXPECT_EQ(TextOf(svg, "legend-outside"), "relief: 119,286 samples set by --outside");
  EXPECT_EQ(outside, 119286u);
}

// A tile without a mask draws as before: no marks, no tinted shade, no entries in the legend.
TEST(Invented, ATileWithoutAMaskHasNoMarks) {
  TempFolder scratch;
  WriteEastPartWithVoids(scratch.path() / "east.tif");
  CommandRun made = RunTiles({"--tile", "N47E007", "--outside", "0", "--out", "tiles", "east.tif"},
                             scratch.path());
  ASSERT_EQ(made.Status, 0) << made.Err;
  fs::remove(scratch.path() / "tiles" / "N47E007.INV");
  {
    std::ofstream cell(scratch.path() / "PART.LWM", std::ios::binary);
    cell << "lwmcellid        16, 400, 120\r\n";
  }
  companion::LwmFile file = companion::ReadLwmFile((scratch.path() / "PART.LWM").string());
  view::Relief relief = view::MakeRelief(file.Corner, (scratch.path() / "tiles").string());
  EXPECT_TRUE(relief.Marks.empty());
  for (std::uint8_t shade : relief.Shades)
    ASSERT_TRUE(shade >= view::kDarkestShade && shade <= view::kLightestShade) << int(shade);
  CommandRun drawn = RunCommandIn(scratch.path(), {OROLIFT_VIEW, "PART.LWM", "--tiles", "tiles"});
  ASSERT_EQ(drawn.Status, 0) << drawn.Err;
  std::ifstream in(scratch.path() / "PART.svg", std::ios::binary);
  std::string svg(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(svg.find("legend-filled"), std::string::npos);
}

}  // namespace
