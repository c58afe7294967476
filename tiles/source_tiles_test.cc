/*
 * Runs TilesForSource on a bundled example and on small sources written to a scratch folder, and
 * compares the whole list of corners, so order counts too. The cases fit cells 0.46875 degrees
 * wide and 0.3515625 high, counted east from longitude -180 and south from latitude 90.
 */
#include "tiles/source_tiles.h"

#include <gtest/gtest.h>

#include "tests/scratch_folder.h"

namespace tiles {
namespace {

class SourceTilesTest : public testing::Test {
 protected:
  // The file name is the same at each call, so a source has to be read before the next one is put.
  std::string Source(const std::string& text) {
    folder_.Put("CELL.LWM", text);
    return (folder_.path() / "CELL.LWM").string();
  }

  TempFolder folder_;
};

// Cell 401, 116 spans longitude 7.97 to 8.44 and latitude 49.22 to 48.87, so it crosses a whole
// degree both ways.
TEST_F(SourceTilesTest, TheBundledExampleNeedsAllFourTiles) {
  SourceTiles found = TilesForSource(std::string(OROLIFT_EXAMPLE) + "/LAKES.LWM");
  EXPECT_EQ(found.Error, "");
  EXPECT_TRUE(found.CellFound);
  EXPECT_EQ(found.XCell, 401);
  EXPECT_EQ(found.YCell, 116);
  EXPECT_EQ(found.Tiles, (std::vector<TileCorner>{{7, 49}, {8, 49}, {7, 48}, {8, 48}}));
}

TEST_F(SourceTilesTest, OnlyTheTilesTheCellReaches) {
  struct Case {
    const char* cell_line;
    std::vector<TileCorner> tiles;
  };
  const Case cases[] = {
      {"lwmcellid        16, 400, 120", {{7, 47}}},  // inside one tile
      // The east edge on the tile border: no east tile.
      {"lwmcellid        16, 767, 120", {{179, 47}}},
      // The corner on a whole degree of latitude: the cell lies in the south tile.
      {"lwmcellid        16, 383, 256", {{-1, 0}, {-1, -1}}},
      // The south edge on the tile border: no south tile.
      {"lwmcellid        16, 400, 255", {{7, 0}}},
      {"LWMCELLID        16, 380, 257", {{-2, -1}}},
  };
  for (const Case& c : cases) {
    SourceTiles found =
        TilesForSource(Source(std::string("; a source\r\n") + c.cell_line + "\r\n"));
    EXPECT_EQ(found.Error, "") << c.cell_line;
    EXPECT_EQ(found.Tiles, c.tiles) << c.cell_line;
  }
}

// The cell line here has two numbers where the other sources have three, and it does not count as
// found. That is no error: the cell with its corner at 0, 0 reaches south of the equator, hence
// two tiles.
TEST_F(SourceTilesTest, WithoutACellLineTheCornerAtZero) {
  SourceTiles found = TilesForSource(Source("lwmfileheader 513, 2, 0\r\nlwmcellid 401, 116\r\n"));
  EXPECT_EQ(found.Error, "");
  EXPECT_FALSE(found.CellFound);
  EXPECT_EQ(found.Tiles, (std::vector<TileCorner>{{0, 0}, {0, -1}}));
}

// Row 0 has its corner at latitude 90.
TEST_F(SourceTilesTest, ACellAtThePoleOrNoSourceIsAnError) {
  SourceTiles pole = TilesForSource(Source("lwmcellid        16, 400, 0\r\n"));
  EXPECT_NE(pole.Error.find("its cell lies at a pole, where the converter names no tiles"),
            std::string::npos)
      << pole.Error;
  EXPECT_TRUE(pole.Tiles.empty());

  std::string missing = (folder_.path() / "NONE.LWM").string();
  EXPECT_EQ(TilesForSource(missing).Error, missing + ": no such file");
  EXPECT_EQ(TilesForSource(folder_.path().string()).Error,
            folder_.path().string() + ": not a file");
}

}  // namespace
}  // namespace tiles
