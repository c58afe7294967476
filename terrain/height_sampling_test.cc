#include "terrain/height_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/failures.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

// The sample of `column` and `row` in tile `tile` (1 primary, 2 east, 3 south, 4 south-east):
// the tile in the top two bits, then the low seven bits of the column and of the row, so a
// wrong tile, factor or offset shows in the height read.
std::int16_t Marked(int tile, int column, int row) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>((tile - 1) << 14 | (column & 127) << 7 | (row & 127)));
}

// What a height read from the marked tiles says about its place, for the failure messages.
std::string Decoded(float height) {
  auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(height));
  return "tile " + std::to_string((bits >> 14) + 1) + ", column " +
         std::to_string(bits >> 7 & 127) + " and row " + std::to_string(bits & 127) +
         " (modulo 128)";
}

// One point of a cell and the sample that must lie under it.
struct SampleCase {
  const char* what;
  float Xoffs, Yoffs;
  float Xpos, Ypos;
  int tile, column, row;
};

// Four whole tiles with marked samples, written once for all tests of the height sampling.
class SampleHeightOnTiles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    for (int tile = 1; tile <= 4; ++tile)
      ASSERT_TRUE(WriteTile(TilePath(tile), [tile](int c, int r) { return Marked(tile, c, r); }));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static std::string TilePath(int tile) {
    return (folder_->path() / ("TILE" + std::to_string(tile) + ".DEM")).string();
  }

  // A run with the cell corner at `Xoffs`, `Yoffs` and the marked tiles open on `channels`.
  static std::unique_ptr<::Run> TileRun(float Xoffs, float Yoffs,
                                        std::initializer_list<int> channels = {1, 2, 3, 4}) {
    auto run = std::make_unique<::Run>();
    run->Xoffs = Xoffs;
    run->Yoffs = Yoffs;
    for (int channel : channels)
      OpenChannel(run->Files, channel, TilePath(channel), ChannelMode::ByteReading);
    return run;
  }

  static void ExpectSamples(std::initializer_list<SampleCase> cases,
                            std::initializer_list<int> channels = {1, 2, 3, 4}) {
    for (const SampleCase& c : cases) {
      SCOPED_TRACE(c.what);
      auto run = TileRun(c.Xoffs, c.Yoffs, channels);
      float height = ::SampleHeight(*run, c.Xpos, c.Ypos);
      float expected = Marked(c.tile, c.column, c.row);
      EXPECT_EQ(height, expected) << "read " << Decoded(height) << ", expected "
                                  << Decoded(expected);
    }
  }

  static TempFolder* folder_;
};

TempFolder* SampleHeightOnTiles::folder_ = nullptr;

TEST_F(SampleHeightOnTiles, WorkedExampleOfCell401Row116) {
  // Xoffs 0.96875 and Yoffs 0.21875; the points of the example in their areas.
  ExpectSamples({
      {"0, 0 in area 0, 0: FilePos 2,794,243", 0.96875f, 0.21875f, 0, 0, 1, 1163, 262},
      {"120, 45 in area 12, 7: FilePos 435,290 made odd", 0.96875f, 0.21875f, 0.182647705078125f,
       0.07883548736572265625f, 2, 181, 168},
      {"0, 45 in area 0, 25: FilePos 2,795,981", 0.96875f, 0.21875f, 0, 0.27658939361572265625f, 3,
       1163, 1131},
      {"200, 10 in area 30, 30: FilePos 1,210,532 made odd", 0.96875f, 0.21875f, 0.450897216796875f,
       0.3300189971923828125f, 4, 503, 1067},
      {"256, 256 in area 31, 31: the cell's south-east corner", 0.96875f, 0.21875f, 0.46875f,
       0.3515625f, 4, 525, 1041},
  });
}

TEST_F(SampleHeightOnTiles, TileBorders) {
  ExpectSamples({
      {"north-west corner on whole degrees: FilePos 193", 0, 0, 0, 0, 1, 0, 0},
      {"Yoffs - Ypos exactly 0: row 0 of the primary tile", 0.5f, 0.21875f, 0, 0.21875f, 1, 600, 0},
      {"Yoffs - Ypos just below 0: row 1200 of the south tile", 0, 0, 0, 0x1p-20f, 3, 0, 1200},
      {"just below 0 from a Yoffs above 0", 0.5f, 0.21875f, 0, std::nextafter(0.21875f, 1.0f), 3,
       600, 1200},
      {"Xoffs + Xpos exactly 1: column 0 of the east tile", 0.96875f, 0.8125f, 0.03125f, 0, 2, 0,
       975},
      {"Xoffs + Xpos just below 1: column 1200 of the primary tile", 0.96875f, 0.8125f,
       std::nextafter(0.03125f, 0.0f), 0, 1, 1200, 975},
      {"Yoffs - Ypos just below 1: row 1200 of the primary tile", 0, 0.5f, 0,
       std::nextafter(-0.5f, 0.0f), 1, 0, 1200},
  });
}

TEST_F(SampleHeightOnTiles, EastEdgeOnWholeDegreeReadsTheTileToItsWest) {
  // Xoffs + 0.46875 = 1: no east tile is open, and a point on the east edge reads the last
  // column of the tile west of it, the same meridian.
  ExpectSamples(
      {
          {"north part: primary tile", 0.53125f, 0.21875f, 0.46875f, 0, 1, 1200, 262},
          {"south part: south tile", 0.53125f, 0.21875f, 0.46875f, 0.3125f, 3, 1200, 1088},
          {"south-east corner of the cell", 0.53125f, 0.21875f, 0.46875f, 0.3515625f, 3, 1200,
           1041},
      },
      {1, 3});
  ExpectSamples(
      {{"cell wholly in the primary tile", 0.53125f, 0.8125f, 0.46875f, 0.3515625f, 1, 1200, 553}},
      {1});
}

TEST_F(SampleHeightOnTiles, SampleOutsideTheOpenTilesIsFailure5) {
  const struct {
    const char* what;
    float Xoffs, Yoffs, Xpos, Ypos;
    std::initializer_list<int> channels;
  } cases[] = {
      {"east tile closed, not on a whole-degree edge", 0.5f, 0.8125f, 0.5f, 0, {1}},
      {"east of a whole-degree edge, beyond the cell", 0.53125f, 0.8125f, 0.5f, 0, {1}},
      {"south tile closed", 0.5f, 0.8125f, 0, 0.9f, {1}},
      {"south-east tile closed", 0.96875f, 0.21875f, 0.1f, 0.3f, {1, 2, 3}},
      {"column 1201 of the east tile", 0.5f, 0.5f, 1.5f, 0, {1, 2, 3, 4}},
      {"column beyond the east tile", 0.5f, 0.5f, 2, 0, {1, 2, 3, 4}},
      {"column west of the primary tile", 0, 0.5f, -0.25f, 0, {1, 2, 3, 4}},
      {"row 1201: Yoffs - Ypos exactly 1", 0, 0.5f, 0, -0.5f, {1, 2, 3, 4}},
      {"row north of the primary tile", 0, 0.5f, 0, -0.75f, {1, 2, 3, 4}},
      {"row south of the south tile", 0, 0.5f, 0, 2, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = TileRun(c.Xoffs, c.Yoffs, c.channels);
    try {
      float height = ::SampleHeight(*run, c.Xpos, c.Ypos);
      ADD_FAILURE() << "no failure; read " << height;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Number, 5);
    }
  }
}

// A tile of column 0 alone, with the samples of rows 0, 300 and 600 set; Xoffs 0 and Yoffs 0.75
// reach them with Ypos 0.75, 0.5 and 0.25.
std::string ShortTile() {
  std::string bytes(192 + 2 * 601, '\x11');
  bytes.replace(192, 2, "\x34\x12");
  bytes.replace(192 + 2 * 300, 2, "\xFE\xFF");
  bytes.replace(192 + 2 * 600, 2, std::string("\x00\x80", 2));
  return bytes;
}

float HeightFrom(const std::string& tile, float Ypos) {
  TempFolder folder;
  folder.Put("SHORT.DEM", tile);
  auto run = std::make_unique<::Run>();
  run->Xoffs = 0;
  run->Yoffs = 0.75f;
  OpenChannel(run->Files, 1, "SHORT.DEM", ChannelMode::ByteReading);
  return SampleHeight(*run, 0, Ypos);
}

TEST(SampleHeight, LowByteFirstTwosComplement) {
  EXPECT_EQ(HeightFrom(ShortTile(), 0.75f), 4660);    // 34 12
  EXPECT_EQ(HeightFrom(ShortTile(), 0.5f), -2);       // FE FF, at FilePos 792 made odd
  EXPECT_EQ(HeightFrom(ShortTile(), 0.25f), -32768);  // 00 80, at the odd FilePos 1393
}

TEST(SampleHeight, BytesBeyondTheEndOfAShortTileReadAsZero) {
  std::string cut = ShortTile();
  cut.pop_back();
  cut.back() = '\x85';  // the low byte of row 600 is the last byte, its high byte beyond the end
  EXPECT_EQ(HeightFrom(cut, 0.25f), 0x85);
  EXPECT_EQ(HeightFrom(cut, 0.125f), 0);  // row 750, wholly beyond the end
  EXPECT_EQ(HeightFrom(cut, 0.75f), 4660);
}

}  // namespace
