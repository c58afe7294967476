// A realistic conversion through the real program: a source of a few thousand points spread
// over cell 401/116, whose corner lies near the corner of four elevation tiles, converted with
// heights from the synthetic terrain. Every height of TEMP1.TMP is checked against the terrain
// at the column and row worked out here from the point alone, and every height of OUTPUT.ASM
// against the scaling rule over the whole file's range.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/case_runner.h"
#include "tests/file_bytes.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

namespace fs = std::filesystem;

// Cell 401/116: its corner is 7.96875 east, 49.21875 north, so Xoffs is 0.96875 and Yoffs
// 0.21875; the cell reaches into the east, south and south-east tiles.
constexpr double kXoffs = 0.96875;
constexpr double kYoffs = 0.21875;

struct Tile {
  int lon, lat;
};
// Primary, east, south and south-east tile, in the order of their channels.
constexpr Tile kTiles[4] = {{7, 49}, {8, 49}, {7, 48}, {8, 48}};

// One point of the source and where its height must come from.
struct Sample {
  int xp, yp, xarea, yarea;
  int tile, column, row;
  int height;
};

// The sample under a point, following the height sampling rules step by step. Whole point and
// area numbers keep every step exact in double.
Sample Locate(int xp, int yp, int xarea, int yarea) {
  double xpos = (xp / 256.0 + xarea) * 0.46875 / 32;
  double ypos = (yp / 256.0 + yarea) * 0.3515625 / 32;
  long pposx = static_cast<long>(std::floor((kXoffs + xpos) * 1201));
  long pposy = static_cast<long>(std::floor((kYoffs - ypos) * 2402));
  int tile = 0;
  if (pposx >= 1201) {
    pposx -= 1201;
    tile += 1;
  }
  if (pposy < 0) {
    pposy += 2402;
    tile += 2;
  }
  long file_pos = 2402 * pposx + 192 + pposy;
  if (file_pos % 2 == 0) ++file_pos;
  Sample s{xp, yp, xarea, yarea, tile, static_cast<int>(pposx), 0, 0};
  s.row = static_cast<int>((file_pos - 193 - 2402 * pposx) / 2);
  s.height = SmoothTerrain(kTiles[tile].lon, kTiles[tile].lat, s.column, s.row);
  return s;
}

// The number text of a whole number.
std::string Num(long v) {
  return v < 0 ? std::to_string(v) : " " + std::to_string(v);
}

std::string PointLine(long x, long y, long h) {
  return "      LWMPoint3  " + Num(x) + ",  " + Num(y) + ",  " + Num(h);
}

std::string HeaderLine(const std::string& head, long lowest, long highest) {
  return head + ", " + Num(lowest) + ", 0," + Num(highest) + ", 0";
}

std::string Describe(const Sample& s) {
  std::ostringstream text;
  text << "point " << s.xp << ", " << s.yp << " of area " << s.xarea << "/" << s.yarea << ": tile "
       << s.tile + 1 << ", column " << s.column << ", row " << s.row;
  return text.str();
}

std::vector<std::string> SplitLines(const std::string& bytes, bool& crlf) {
  std::vector<std::string> lines;
  crlf = true;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      crlf = false;
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// One polygon of the source: its header line, the header as the lifting pass rewrites it (up to
// its third argument) and its points.
struct Polygon {
  std::string source_header;
  std::string head;
  std::vector<Sample> points;
};

// A source line and, for the lines of a polygon, the polygon it opens.
struct Piece {
  std::string line;  // copied line; empty for a polygon
  int polygon = -1;  // index into the polygons
};

class RealisticRun : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeScratchFolder("realistic"); }
  void TearDown() override {
    if (!HasFailure())
      fs::remove_all(folder_);
    else
      std::cout << "the run is kept in " << folder_ << "\n";
  }

  // Builds the source: its lines, and the pieces and polygons the expected files are made from.
  void MakeSource() {
    std::mt19937 random(401116);
    auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Area columns and rows around the tile borders (area 2/3 east, 19/20 south) and beyond.
    const int xareas[] = {0, 1, 2, 3, 5, 8, 12, 17, 23, 28, 31};
    const int yareas[] = {0, 4, 9, 14, 18, 19, 20, 21, 25, 29, 31};
    source_ = {"; realistic source of cell 401/116", "lwmfileheader 513, 2, 0 ; version, layers",
               "lwmcellid        16, 401, 116", ""};
    temp_head_ = {"; realistic source of cell 401/116", "lwmfileheader 768, 2, 0 ; version, layers",
                  "lwmcellid        16, 401, 116", ""};
    int number = 0;
    for (int yarea : yareas) {
      for (int xarea : xareas) {
        std::string area = "lwmdataareadrawpolygons 1, 0, 0, " + std::to_string(xarea) + ", " +
                           std::to_string(yarea);
        if (number % 3 == 0) area += " ; area " + std::to_string(number);
        pieces_.push_back({area});
        int count = pick(3, 40);
        if (xarea == 31 && yarea == 31) count = 300;  // a block of more than 256 points
        Polygon polygon;
        bool ex = number % 4 == 1;
        std::string args = std::to_string(count) + (ex ? ", 0, 0" : ", 1, 0");
        polygon.source_header = (ex ? "    lwmpoly2ex " : "    lwmpoly2 ") + args + ", 0";
        if (number % 5 == 0) polygon.source_header += " ; lake " + std::to_string(number);
        polygon.head = (ex ? "    LWMPoly3ex " : "    LWMPoly3 ") + args;
        // A ring around a centre of the area, cut to the area's 0..256 units.
        int cx = pick(40, 216), cy = pick(40, 216), rx = pick(20, 150), ry = pick(20, 150);
        for (int i = 0; i < count; ++i) {
          double angle = 2 * std::numbers::pi * i / count;
          int xp = std::clamp(static_cast<int>(std::lround(cx + rx * std::cos(angle))), 0, 256);
          int yp = std::clamp(static_cast<int>(std::lround(cy + ry * std::sin(angle))), 0, 256);
          polygon.points.push_back(Locate(xp, yp, xarea, yarea));
        }
        pieces_.push_back({"", static_cast<int>(polygons_.size())});
        polygons_.push_back(polygon);
        ++number;
      }
      pieces_.push_back({""});
    }
    pieces_.push_back({"; end of the source"});

    // The source text.
    for (const Piece& piece : pieces_) {
      if (piece.polygon < 0) {
        source_.push_back(piece.line);
        continue;
      }
      const Polygon& polygon = polygons_[piece.polygon];
      source_.push_back(polygon.source_header);
      for (std::size_t i = 0; i < polygon.points.size(); ++i) {
        const Sample& s = polygon.points[i];
        std::string line = "        lwmpoint " + std::to_string(s.xp) + ", " + std::to_string(s.yp);
        if (i % 7 == 3) line += " ; note";
        source_.push_back(line);
      }
    }
  }

  fs::path folder_;
  std::vector<std::string> source_, temp_head_;
  std::vector<Piece> pieces_;
  std::vector<Polygon> polygons_;
};

TEST_F(RealisticRun, HeightsComeFromTheTilesAndScaleOverTheWholeFile) {
  MakeSource();
  std::size_t points = 0;
  int tiles_met[4] = {0, 0, 0, 0};
  for (const Polygon& polygon : polygons_) {
    points += polygon.points.size();
    for (const Sample& s : polygon.points) ++tiles_met[s.tile];
  }
  ASSERT_GT(points, 2000u);
  for (int tile = 0; tile < 4; ++tile) ASSERT_GT(tiles_met[tile], 100) << "tile " << tile + 1;

  e2e::MakeTiles(folder_,
                 "tiles/N49E007.DEM smooth 7 49\ntiles/N49E008.DEM smooth 8 49\n"
                 "tiles/N48E007.DEM smooth 7 48\ntiles/N48E008.DEM smooth 8 48\n");
  WriteFileBytes(folder_ / "REAL.LWM", Join(source_));
  e2e::Snapshot before = e2e::TakeSnapshot(folder_);
  e2e::ProgramRun run = e2e::RunProgramIn(folder_, "\nREAL.LWM\ntiles\n");
  EXPECT_EQ(run.Status, 0) << run.Console;
  EXPECT_NE(run.Console.find("asuming DEM-files are in directory: \"tiles\\\"\n"),
            std::string::npos)
      << run.Console;
  EXPECT_TRUE(run.Console.ends_with("\n\n\n           OUTPUT is to file  :OUTPUT.ASM\n"))
      << run.Console;
  EXPECT_EQ(e2e::ChangedFiles(before, folder_, {}), "");

  // TEMP1.TMP: the copied lines, and each polygon with the running range and its heights.
  long lowest = 32000, highest = -32000;
  std::vector<std::string> temp = temp_head_;
  std::vector<const Sample*> temp_point(temp.size(), nullptr);
  for (const Piece& piece : pieces_) {
    if (piece.polygon < 0) {
      temp.push_back(piece.line);
      temp_point.push_back(nullptr);
      continue;
    }
    const Polygon& polygon = polygons_[piece.polygon];
    for (const Sample& s : polygon.points) {
      highest = std::max<long>(highest, s.height);
      lowest = std::min<long>(lowest, s.height);
    }
    temp.push_back(HeaderLine(polygon.head, lowest, highest));
    temp.push_back(" ");
    temp_point.insert(temp_point.end(), 2, nullptr);
    for (const Sample& s : polygon.points) {
      temp.push_back(PointLine(s.xp == 0 ? 1 : s.xp, s.yp == 0 ? 1 : s.yp, s.height));
      temp_point.push_back(&s);
    }
    temp.insert(temp.end(), {" ", ""});
    temp_point.insert(temp_point.end(), 2, nullptr);
  }
  temp.push_back("");
  temp_point.push_back(nullptr);

  bool crlf = false;
  std::vector<std::string> got = SplitLines(e2e::ReadFile(folder_ / "TEMP1.TMP"), crlf);
  EXPECT_TRUE(crlf);
  ASSERT_EQ(got.size(), temp.size());
  int wrong = 0;
  for (std::size_t i = 0; i < temp.size() && wrong < 10; ++i) {
    if (got[i] == temp[i]) continue;
    ++wrong;
    ADD_FAILURE() << "TEMP1.TMP line " << i + 1 << ": got \"" << got[i] << "\", expected \""
                  << temp[i] << "\""
                  << (temp_point[i] ? " for the " + Describe(*temp_point[i]) : std::string());
  }

  // OUTPUT.ASM: the same lines with the range of the whole file and the heights scaled.
  ASSERT_GT(highest - lowest, 256) << "the terrain should give a range wider than 256";
  const float scale = static_cast<float>(256.0L / (highest - lowest));
  auto scaled = [&](long h) {
    long double v = std::fabs(std::floor((static_cast<long double>(h) - lowest) * scale));
    return static_cast<long>(std::min<long double>(v, 255));
  };
  std::vector<std::string> output = temp_head_;
  for (const Piece& piece : pieces_) {
    if (piece.polygon < 0) {
      output.push_back(piece.line);
      continue;
    }
    const Polygon& polygon = polygons_[piece.polygon];
    output.push_back(HeaderLine(polygon.head, lowest, highest));
    output.push_back(" ");
    for (const Sample& s : polygon.points)
      output.push_back(PointLine(s.xp == 0 ? 1 : s.xp, s.yp == 0 ? 1 : s.yp, scaled(s.height)));
    output.insert(output.end(), {" ", "", ""});
  }
  output.push_back("");
  std::string output_bytes = e2e::ReadFile(folder_ / "OUTPUT.ASM");
  got = SplitLines(output_bytes, crlf);
  EXPECT_TRUE(crlf);
  ASSERT_EQ(got.size(), output.size());
  wrong = 0;
  for (std::size_t i = 0; i < output.size() && wrong < 10; ++i) {
    if (got[i] == output[i]) continue;
    ++wrong;
    ADD_FAILURE() << "OUTPUT.ASM line " << i + 1 << ": got \"" << got[i] << "\", expected \""
                  << output[i] << "\"";
  }

  // Scaling TEMP1.TMP again from the menu's temporary-file mode gives the same bytes in the
  // next name of the series, and leaves every file there as it was.
  before = e2e::TakeSnapshot(folder_);
  run = e2e::RunProgramIn(folder_, "t\nTEMP1.TMP\n");
  EXPECT_EQ(run.Status, 0) << run.Console;
  EXPECT_TRUE(run.Console.ends_with("\n\n\n           OUTPUT is to file  :OUTPUT1.ASM\n"))
      << run.Console;
  EXPECT_EQ(e2e::ChangedFiles(before, folder_, {}), "");
  EXPECT_TRUE(e2e::ReadFile(folder_ / "OUTPUT1.ASM") == output_bytes)
      << "OUTPUT1.ASM differs from OUTPUT.ASM";
}

}  // namespace
