// From elevation data to a conversion: tiles made by orolift-tiles for the bundled example from
// a set of .hgt files, then the real converter run on the example with those tiles. Every
// height of TEMP1.TMP must be the input's sample at the column and row that the converter's
// sampling picks for the point, worked out here from the point alone.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tiles/e2e/test_support.h"

namespace tiles_e2e {
namespace {

void WriteNamedHgt(const fs::path& path, int west, int south) {
  WriteHgt(path, west, south, 1201, [=](int i, int j) {
    return static_cast<double>(Named(west * 1200LL + i, (south + 1) * 1200LL - j));
  });
}

// The samples of a .hgt, read with GDAL: [row from the north][column].
std::vector<std::int16_t> ReadHgt(const fs::path& path) {
  GDALDatasetH data = GDALOpen(path.c_str(), GA_ReadOnly);
  std::vector<std::int16_t> samples(1201u * 1201u);
  if (!data) return {};
  GDALRasterBandH band = GDALGetRasterBand(data, 1);
  CPLErr read =
      GDALRasterIO(band, GF_Read, 0, 0, 1201, 1201, samples.data(), 1201, 1201, GDT_Int16, 0, 0);
  GDALClose(data);
  return read == CE_None ? samples : std::vector<std::int16_t>{};
}

// The numbers of a text, in order: "lwmpoint 218, 128" gives 218 and 128.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> numbers;
  std::string text = line.substr(0, line.find(';'));
  for (char& c : text)
    if (c == ',') c = ' ';
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    std::istringstream number(word);
    double value = 0;
    if (number >> value && number.eof()) numbers.push_back(value);
  }
  return numbers;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(ForSource, TheBundledExampleConvertedWithTheTilesMade) {
  TempFolder scratch;
  fs::create_directory(scratch.path() / "srtm");
  // The four tiles the example's cell touches, and one it does not.
  const std::pair<int, int> corners[] = {{7, 49}, {8, 49}, {7, 48}, {8, 48}, {7, 50}};
  for (auto [west, south] : corners) {
    char name[32];
    std::snprintf(name, sizeof name, "N%02dE%03d.hgt", south, west);
    WriteNamedHgt(scratch.path() / "srtm" / name, west, south);
  }
  fs::create_directory(scratch.path() / "run");
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", scratch.path() / "run" / "LAKES.LWM");

  CommandRun made =
      RunTiles({"--for", "LAKES.LWM", "--out", "tiles", "../srtm"}, scratch.path() / "run");
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(made.Err, "");
  EXPECT_TRUE(made.Out.starts_with(
      "LAKES.LWM: cell 401/116 needs N49E007.DEM, N49E008.DEM, N48E007.DEM, N48E008.DEM\n"))
      << made.Out;
  EXPECT_EQ(FilesIn(scratch.path() / "run" / "tiles"),
            (std::vector<std::string>{"N48E007.DEM", "N48E008.DEM", "N49E007.DEM", "N49E008.DEM"}));

  CommandRun run = RunCommandIn(scratch.path() / "run", {OROLIFT_BINARY}, "\nLAKES.LWM\ntiles\n");
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;

  // The input's samples of the primary, east, south and south-east tiles, in that order.
  const char* hgts[4] = {"N49E007.hgt", "N49E008.hgt", "N48E007.hgt", "N48E008.hgt"};
  std::vector<std::int16_t> input[4];
  for (int t = 0; t < 4; ++t) {
    input[t] = ReadHgt(scratch.path() / "srtm" / hgts[t]);
    ASSERT_FALSE(input[t].empty()) << hgts[t];
  }

  // The points of the source, and the height each must get: cell 401/116 lies 0.96875 degrees
  // into its primary tile from the west and its north edge 0.21875 degrees above the tile's
  // south edge.
  std::vector<int> expected;
  std::vector<std::string> where;
  double xarea = 0, yarea = 0;
  for (const std::string& line : Lines(ReadFile(scratch.path() / "run" / "LAKES.LWM"))) {
    std::string lower = Lower(line);
    std::vector<double> numbers = Numbers(line);
    if (lower.find("lwmdataareadrawpolygons") != std::string::npos) {
      ASSERT_GE(numbers.size(), 2u) << line;
      xarea = numbers[numbers.size() - 2];
      yarea = numbers.back();
    } else if (lower.find("lwmpoint") != std::string::npos) {
      ASSERT_EQ(numbers.size(), 2u) << line;
      double xpos = (numbers[0] / 256 + xarea) * 0.46875 / 32;
      double ypos = (numbers[1] / 256 + yarea) * 0.3515625 / 32;
      long column = static_cast<long>(std::floor((0.96875 + xpos) * 1201));
      long bytes = static_cast<long>(std::floor((0.21875 - ypos) * 2402));
      int tile = 0;
      if (column >= 1201) column -= 1201, tile += 1;
      if (bytes < 0) bytes += 2402, tile += 2;
      long row = bytes / 2;  // the first byte of a sample
      // Column c, row k of the tile is the .hgt's pixel c of line 1200 - k.
      expected.push_back(input[tile][static_cast<std::size_t>((1200 - row) * 1201 + column)]);
      where.push_back(line + " in area " + std::to_string(static_cast<int>(xarea)) + "/" +
                      std::to_string(static_cast<int>(yarea)) + ": " + hgts[tile] + " column " +
                      std::to_string(column) + ", row " + std::to_string(row));
    }
  }
  ASSERT_EQ(expected.size(), 64u);

  std::vector<int> heights;
  for (const std::string& line : Lines(ReadFile(scratch.path() / "run" / "TEMP1.TMP")))
    if (line.find("LWMPoint3") != std::string::npos) {
      std::vector<double> numbers = Numbers(line);
      ASSERT_EQ(numbers.size(), 3u) << line;
      heights.push_back(static_cast<int>(numbers[2]));
    }
  ASSERT_EQ(heights.size(), expected.size());
  for (std::size_t i = 0; i < heights.size(); ++i)
    EXPECT_EQ(heights[i], expected[i]) << "point " << i + 1 << ": " << where[i];
}

TEST(ForSource, OnlyTheTilesTheCellNeeds) {
  struct Case {
    const char* label;
    std::string source;
    std::string needs;
    std::vector<std::string> made;
  };
  const Case cases[] = {
      {"a cell inside one tile",
       "; one tile\nlwmcellid        16, 400, 120\n",
       "CELL.LWM: cell 400/120 needs N47E007.DEM\n",
       {"N47E007.DEM"}},
      {"a cell line in upper case, later in the file",
       "; two tiles\n\nLWMCELLID        16, 380, 120\n",
       "CELL.LWM: cell 380/120 needs N47W002.DEM\n",
       {"N47W002.DEM", "N47W002.INV"}},  // all of it set by --outside, which its mask marks
      {"no cell line",
       "; nothing\nlwmfileheader 513, 2, 0\n",
       "CELL.LWM: no usable cell line, so the converter takes the corner at 0, 0 and needs "
       "N00E000.DEM, S01E000.DEM\n",
       {"N00E000.DEM", "N00E000.INV", "S01E000.DEM", "S01E000.INV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder scratch;
    WriteFile(scratch.path() / "CELL.LWM", c.source);
    CommandRun run = RunTiles(
        {"--for", "CELL.LWM", "--outside", "0", "--out", "tiles", "CELL.LWM.none"}, scratch.path());
    // The input is missing on purpose: the tiles are named before any input is read.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, c.needs);
    WriteHgt(scratch.path() / "N47E007.hgt", 7, 47, 1201, [](int, int) { return 100.0; });
    run = RunTiles({"--for", "CELL.LWM", "--outside", "0", "--out", "tiles", "N47E007.hgt"},
                   scratch.path());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with(c.needs)) << run.Out;
    EXPECT_EQ(FilesIn(scratch.path() / "tiles"), c.made);
  }
}

}  // namespace
}  // namespace tiles_e2e
