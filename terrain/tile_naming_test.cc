/*
 * Pins how degrees are spelled at the borders of each range and which four paths a run receives
 * for one cell corner. The piece tests feed in whole degrees, while the corner test goes through a
 * Run and so also covers rounding down and the choice of neighbours. Many of its cases sit where a
 * neighbour changes its digit count or hemisphere, or where the latitude is lost, since a step of
 * one degree picks another range there.
 */
#include "terrain/tile_naming.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(LongitudePiece, CoversEveryRangeAndItsBorders) {
  // -180 has a piece and 180 has none, because the tile that starts on that meridian is named
  // W180.
  const struct {
    long double degree;
    const char* piece;
  } cases[] = {
      {0, "E000"},   {7, "E007"},    {9, "E009"},    {10, "E010"}, {99, "E099"},
      {100, "E100"}, {179, "E179"},  {-1, "W001"},   {-9, "W009"}, {-10, "W010"},
      {-99, "W099"}, {-100, "W100"}, {-180, "W180"}, {180, ""},    {-181, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LongitudePiece(c.degree), c.piece) << c.degree;
}

TEST(LatitudePiece, CoversEveryRangeAndItsBorders) {
  // 89 is the last named south edge in both hemispheres; a tile starting at 90 would lie beyond
  // the pole.
  const struct {
    long double degree;
    const char* piece;
  } cases[] = {
      {0, "N00"},  {9, "N09"},   {10, "N10"},  {47, "N47"}, {89, "N89"}, {-1, "S01"},
      {-9, "S09"}, {-10, "S10"}, {-89, "S89"}, {90, ""},    {-90, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LatitudePiece(c.degree), c.piece) << c.degree;
}

// The file names of the primary, east, south and south-east tiles of one cell corner.
struct CornerCase {
  const char* what;
  // The corners used below are exact binary fractions (0.3515625 is 45/128), so a float holds them
  // without error and rounding down sees the true degree.
  float XGeo1, YGeo1;
  const char* DEM1;
  const char* DEM2;
  const char* DEM3;
  const char* DEM4;
};

TEST(NameTiles, NamesTheFourTilesAroundTheCorner) {
  // Rounding goes towards minus infinity: -1.875 lies in W002 and -0.3515625 in S01, where cutting
  // off the fraction would give W001 and N00.
  const CornerCase cases[] = {
      {"column 400, row 120", 7.5f, 47.8125f,  //
       "N47E007.DEM", "N47E008.DEM", "N46E007.DEM", "N46E008.DEM"},
      {"column 380, row 257: west and south of the zero lines", -1.875f, -0.3515625f,  //
       "S01W002.DEM", "S01W001.DEM", "S02W002.DEM", "S02W001.DEM"},
      {"column 767: east of E179 is W180", 179.53125f, 47.8125f,  //
       "N47E179.DEM", "N47W180.DEM", "N46E179.DEM", "N46W180.DEM"},
      {"column 0", -180.0f, 47.8125f,  //
       "N47W180.DEM", "N47W179.DEM", "N46W180.DEM", "N46W179.DEM"},
      {"column 383: east of W001 is E000", -0.46875f, 47.8125f,  //
       "N47W001.DEM", "N47E000.DEM", "N46W001.DEM", "N46E000.DEM"},
      {"column 405: E009 to E010", 9.84375f, 47.8125f,  //
       "N47E009.DEM", "N47E010.DEM", "N46E009.DEM", "N46E010.DEM"},
      {"column 596: E099 to E100", 99.375f, 47.8125f,  //
       "N47E099.DEM", "N47E100.DEM", "N46E099.DEM", "N46E100.DEM"},
      {"column 363: W010 to W009", -9.84375f, 47.8125f,  //
       "N47W010.DEM", "N47W009.DEM", "N46W010.DEM", "N46W009.DEM"},
      {"column 171: W100 to W099", -99.84375f, 47.8125f,  //
       "N47W100.DEM", "N47W099.DEM", "N46W100.DEM", "N46W099.DEM"},
      {"row 255: N00 to S01", 7.5f, 0.3515625f,  //
       "N00E007.DEM", "N00E008.DEM", "S01E007.DEM", "S01E008.DEM"},
      {"row 256: a corner on the equator lies in N00", 7.5f, 0.0f,  //
       "N00E007.DEM", "N00E008.DEM", "S01E007.DEM", "S01E008.DEM"},
      {"row 226: N10 to N09", 7.5f, 10.546875f,  //
       "N10E007.DEM", "N10E008.DEM", "N09E007.DEM", "N09E008.DEM"},
      {"row 280: S09 to S10", 7.5f, -8.4375f,  //
       "S09E007.DEM", "S09E008.DEM", "S10E007.DEM", "S10E008.DEM"},
      {"row 1: the northernmost tiles", 7.5f, 89.6484375f,  //
       "N89E007.DEM", "N89E008.DEM", "N88E007.DEM", "N88E008.DEM"},
      {"row 506: the southernmost tiles", 7.5f, -87.890625f,  //
       "S88E007.DEM", "S88E008.DEM", "S89E007.DEM", "S89E008.DEM"},
      {"row 0: no latitude piece at the North Pole", 7.5f, 90.0f,  //
       "E007.DEM", "E008.DEM", "E007.DEM", "E008.DEM"},
      {"row 507: no latitude piece below 88 degrees south", 7.5f, -88.2421875f,  //
       "E007.DEM", "E008.DEM", "E007.DEM", "E008.DEM"},
      {"row 511", 7.5f, -89.6484375f,  //
       "E007.DEM", "E008.DEM", "E007.DEM", "E008.DEM"},
      {"no cell line: the corner at 0, 0", 0.0f, 0.0f,  //
       "N00E000.DEM", "N00E001.DEM", "S01E000.DEM", "S01E001.DEM"},
  };
  // Spelled out instead of taken from kDefaultDemFolder, so a change of the built-in folder fails
  // this test.
  const std::string folder = "C:\\mapdata\\DEMs\\";
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh run, so paths left by the previous case cannot satisfy the checks.
    auto run = std::make_unique<::Run>();
    run->XGeo1 = c.XGeo1;
    run->YGeo1 = c.YGeo1;
    NameTiles(*run);
    EXPECT_EQ(run->DemFolder, folder);
    EXPECT_EQ(run->DEM1, folder + c.DEM1);
    EXPECT_EQ(run->DEM2, folder + c.DEM2);
    EXPECT_EQ(run->DEM3, folder + c.DEM3);
    EXPECT_EQ(run->DEM4, folder + c.DEM4);
  }
}

}  // namespace
