// End to end: tiles that the real orolift-tiles made with filled voids and samples set by
// --outside, drawn by the real orolift-view, whose relief tints the samples their masks mark.
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "companion/lwm_file.h"
#include "tests/file_bytes.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "view/relief.h"

namespace {

namespace fs = std::filesystem;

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

// Writes the raster through GDAL's GTiff driver: WGS 84, -32768 for no data.
void WriteEastPartWithVoids(const fs::path& path) {
  const int width = 1201 - 882, height = 1201;
  std::vector<float> heights(static_cast<std::size_t>(width) * height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      int c = 882 + i, k = 1200 - j;
      heights[static_cast<std::size_t>(j) * width + i] =
          InVoidBlock(c, k) ? -32768.0f : static_cast<float>(500 + 3 * c + 2 * k);
    }
  GDALAllRegister();
  GDALDatasetH raster = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), width, height, 1,
                                   GDT_Float32, nullptr);
  ASSERT_NE(raster, nullptr);
  double transform[6] = {7 + (882 - 0.5) / 1200, 1.0 / 1200, 0, 48 + 0.5 / 1200, 0, -1.0 / 1200};
  GDALSetGeoTransform(raster, transform);
  OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(wgs84, 4326);
  GDALSetSpatialRef(raster, wgs84);
  OSRDestroySpatialReference(wgs84);
  GDALRasterBandH band = GDALGetRasterBand(raster, 1);
  GDALSetRasterNoDataValue(band, -32768);
  EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, width, height, heights.data(), width, height,
                         GDT_Float32, 0, 0),
            CE_None);
  GDALClose(raster);
}

// Runs the freshly built orolift-tiles with `args` in `folder`.
CommandRun RunTiles(std::vector<std::string> args, const fs::path& folder) {
  args.insert(args.begin(), OROLIFT_TILES_BINARY);
  return RunCommandIn(folder, args);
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
  EXPECT_EQ(TextOf(svg, "legend-filled"), "filled: 100 samples");
  EXPECT_EQ(TextOf(svg, "legend-outside"), "--outside: 119,286 samples");
  EXPECT_EQ(outside, 119286u);

  // A file with heights counts its points on invented samples: three west of the raster (area
  // 5/5), three in the block of voids (area 23/20, columns 1004 to 1005, row 705), three on
  // measured ground (area 28/5).
  std::string lifted = "lwmcellid        16, 400, 120\r\nlwmdataareadrawpolygons 1, 0, 0, 0, 0\r\n";
  const int places[3][3][2] = {{{1280, 1280}, {1300, 1280}, {1300, 1300}},
                               {{5888, 5243}, {5896, 5243}, {5896, 5250}},
                               {{7168, 1280}, {7180, 1280}, {7180, 1300}}};
  for (const auto& polygon : places) {
    lifted += "    LWMPoly3 3, 1, 0,  0, 0, 0, 0\r\n";
    for (const auto& point : polygon)
      lifted += "      LWMPoint3 " + std::to_string(point[0]) + ", " + std::to_string(point[1]) +
                ", 600\r\n";
  }
  WriteFileBytes(scratch.path() / "TEMP1.TMP", lifted);
  drawn = RunCommandIn(scratch.path(), {OROLIFT_VIEW, "TEMP1.TMP", "--tiles", "tiles"});
  ASSERT_EQ(drawn.Status, 0) << drawn.Err;
  EXPECT_EQ(drawn.Out,
            "wrote TEMP1.svg: 3 polygons, 9 points; marked: 0 voids, 0 outside the cell, 0 "
            "polygons spread, 6 points on invented samples\n");
  svg = ReadFileBytes(scratch.path() / "TEMP1.svg");
  EXPECT_EQ(TextOf(svg, "title-marks"),
            "marked: 0 voids (-32768), 0 points outside the cell, 0 polygons of water whose "
            "heights differ by more than 50 m, 6 points on invented samples (3 filled, 3 set by "
            "--outside)");
}

// A tile without a mask draws as before: no marks, no tinted shade, no entries in the legend;
// a mask that is no mask of a tile ends the run.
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

  // A mask of another length (cut short, or of another tile size) ends the run.
  WriteFileBytes(scratch.path() / "tiles" / "N47E007.INV", std::string(1201, 2));
  drawn = RunCommandIn(scratch.path(), {OROLIFT_VIEW, "PART.LWM", "--tiles", "tiles"});
  EXPECT_EQ(drawn.Status, 1);
  EXPECT_EQ(drawn.Err,
            "orolift-view: the mask tiles/N47E007.INV is not 1,442,401 bytes long, one for each "
            "sample\n");
}

}  // namespace
