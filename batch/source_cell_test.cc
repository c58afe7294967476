#include "batch/source_cell.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/scratch_folder.h"

namespace batch {
namespace {

TEST(SourceCell, NamesTheTilesTheConverterWouldOpen) {
  const struct {
    const char* CellLine;
    const char* Cell;
    std::vector<std::string> Tiles;
  } kCases[] = {
      // Wholly inside one tile.
      {"lwmcellid        16, 400, 120", "400/120", {"N47E007.DEM"}},
      // Across the corner of four tiles: primary, east, south, south-east.
      {"lwmcellid        16, 401, 116",
       "401/116",
       {"N49E007.DEM", "N49E008.DEM", "N48E007.DEM", "N48E008.DEM"}},
      // Across the southern edge only.
      {"LWMCELLID        16, 400, 116", "400/116", {"N49E007.DEM", "N48E007.DEM"}},
      // West and south of the zero meridian and the equator.
      {"lwmcellid        16, 380, 257", "380/257", {"S01W002.DEM"}},
      // No cell line: the corner at 0, 0, whose cell lies in the tile south of the equator.
      {"no cell here", "0/0", {"N00E000.DEM", "S01E000.DEM"}},
  };
  TempFolder folder;
  for (const auto& c : kCases) {
    folder.Put("A.LWM", std::string("; a source\r\n") + c.CellLine + "\r\nlwmpoly2 1, 1, 0\r\n");
    SourceCell cell = LocateSourceCell("A.LWM");
    ASSERT_TRUE(cell.Read) << c.CellLine;
    EXPECT_EQ(CellText(cell), c.Cell);
    EXPECT_EQ(cell.Tiles, c.Tiles) << c.CellLine;
    EXPECT_EQ(cell.DefaultFolder, "C:\\mapdata\\DEMs\\");
  }
}

TEST(SourceCell, AFailureOfTheLocatorLeavesTheCellUnknown) {
  TempFolder folder;
  EXPECT_FALSE(LocateSourceCell("MISSING.LWM").Read);
  // A column beyond every number the converter holds.
  folder.Put("A.LWM", "lwmcellid        16, 1e999, 116\r\n");
  SourceCell cell = LocateSourceCell("A.LWM");
  EXPECT_FALSE(cell.Read);
  EXPECT_NE(cell.Failure, 0);
  EXPECT_EQ(CellText(cell), "");
}

TEST(SourceCell, ReadSourceLocatesTheCellOfAnyPathOfThisSystem) {
  TempFolder folder;
  // A name the converter's names refuse is read through its descriptor.
  for (const char* name : {"A.LWM", "a:b\\c*.LWM", "\"quoted\".LWM"}) {
    folder.Put(name, "lwmcellid        16, 401, 116\r\n");
    SourceRead read = ReadSource((folder.path() / name).string(), true);
    EXPECT_EQ(read.Unreadable, "") << name;
    EXPECT_EQ(CellText(read.Cell), "401/116") << name;
  }
  // Without `locate` (temporary files scaled again) only whether it can be read.
  EXPECT_FALSE(ReadSource((folder.path() / "A.LWM").string(), false).Cell.Read);
  EXPECT_EQ(ReadSource(folder.path().string(), true).Unreadable, "is no file to read");
  EXPECT_EQ(ReadSource((folder.path() / "missing.LWM").string(), true).Unreadable,
            "cannot be read: No such file or directory");
}

TEST(SourceCell, DosNamesAreThePathWhereTheConverterTakesIt) {
  EXPECT_EQ(DosNameOf("/data/region/LAKES.LWM", 7), "/data/region/LAKES.LWM");
  EXPECT_EQ(DosNameOf("/data/a:b/LAKES.LWM", 7), "/dev/fd/7");
  EXPECT_EQ(DosNameOf("/data/a\\b/LAKES.LWM", 7), "/dev/fd/7");
  EXPECT_EQ(DosNameOf("/data/what?/LAKES.LWM", 7), "/dev/fd/7");
}

TEST(SourceCell, TileCornersAreThoseOfWholeTileNames) {
  EXPECT_EQ(TileCorner("N49E007.DEM"), "N49E007");
  EXPECT_EQ(TileCorner("S01W180.DEM"), "S01W180");
  EXPECT_EQ(TileCorner("E007.DEM"), "");  // a cell at the pole: no latitude piece
  EXPECT_EQ(TileCorner("n49e007.dem"), "");
  EXPECT_EQ(TileCorner("N49E007.HGT"), "");
}

}  // namespace
}  // namespace batch
