/*
 * Checks that tile corners and file names convert into each other without loss, and that spellings
 * or degrees outside the naming scheme yield nothing instead of a near match.
 */
#include <gtest/gtest.h>

#include "terrain/tile_naming.h"

namespace {

TEST(TileNames, NamesAndCornersGoBothWays) {
  struct Case {
    TileCorner tile;
    const char* name;
  };
  const Case cases[] = {
      {{7, 49}, "N49E007.DEM"},     {{-2, -1}, "S01W002.DEM"}, {{0, 0}, "N00E000.DEM"},
      {{-1, 0}, "N00W001.DEM"},     {{0, -1}, "S01E000.DEM"},  {{179, 89}, "N89E179.DEM"},
      {{-180, -89}, "S89W180.DEM"}, {{99, 10}, "N10E099.DEM"}, {{-100, -10}, "S10W100.DEM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileFileName(c.tile), c.name);
    std::optional<TileCorner> parsed = ParseTileName(c.name);
    // The assertion stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(*parsed, c.tile) << c.name;
  }
}

TEST(TileNames, NameWithoutExtensionOrInLowerCase) {
  EXPECT_EQ(ParseTileName("N49E007"), (TileCorner{7, 49}));
  EXPECT_EQ(ParseTileName("n49e007.dem"), (TileCorner{7, 49}));
  EXPECT_EQ(ParseTileName("s01w075"), (TileCorner{-75, -1}));
}

TEST(TileNames, NamesTheConverterNeverMakesAreRefused) {
  for (const char* name : {"", "N49E07", "N4E007", "N49E0071", "X49E007", "N49X007", "N49E007.HGT",
                           "S00E007", "N49W000", "N90E007", "S90E007", "N49E180", "N49W181",
                           "N-1E007", "N49E 07", "N49E007.DEMX"})
    EXPECT_FALSE(ParseTileName(name)) << name;
  // A tile is named by its south and west edges, so 89 and 179 are the last valid ones, and 90
  // north or 180 east yields an empty name.
  EXPECT_EQ(TileFileName({7, 90}), "");
  EXPECT_EQ(TileFileName({180, 0}), "");
}

}  // namespace
