/*
 * Checks the choice between tile folders and the naming of the cache folder on real files in a
 * temporary folder. The TileCheck tests put tiles in place step by step and compare the message
 * after each step, with "" meaning that all is well. Nearly every step builds a new TileCheck,
 * because one object remembers what it has looked up. The other tests call the free functions
 * directly.
 */
#include "batch/tile_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/scratch_folder.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// A cell over two tiles, whose converter looks for them in the folder `builtin` first.
SourceCell TwoTiles(const TempFolder& folder) {
  SourceCell cell;
  cell.Read = true;
  // Ends in a slash because Check puts the tile name straight behind it. Having no drive letter or
  // backslash, it also appears unchanged in the messages.
  cell.DefaultFolder = (folder.path() / "builtin").string() + "/";
  cell.Tiles = {"N49E007.DEM", "N48E007.DEM"};
  return cell;
}

TEST(TileCheck, WithoutATileFolderTheBuiltInOneMustHoldEveryTile) {
  TempFolder folder;
  SourceCell cell = TwoTiles(folder);
  folder.Put("builtin/N49E007.DEM", "tile");
  TileCheck check("", "", std::nullopt);
  EXPECT_EQ(check.Check(cell),
            "tile N48E007.DEM is not in the converter's tile folder " + cell.DefaultFolder +
                " (name a tile folder with --tiles, or make the tiles with --dem)");
  folder.Put("builtin/n48e007.dem", "tile");  // in any letter case, as the converter finds it
  // The object above has already remembered this tile as missing, so a new one is needed to see
  // the file.
  EXPECT_EQ(TileCheck("", "", std::nullopt).Check(cell), "");
}

TEST(TileCheck, ATileFolderMustHoldEveryTile) {
  TempFolder folder;
  SourceCell cell = TwoTiles(folder);
  folder.Put("tiles/N49E007.DEM", "tile");
  const std::string tiles = (folder.path() / "tiles").string();
  EXPECT_EQ(TileCheck(tiles, "tiles", std::nullopt).Check(cell),
            "tile N48E007.DEM is not in tiles/");
  // The tile maker was asked for the tile: why it did not make it, as it said it.
  TileReasons reasons;
  // Reasons that are present but empty change the wording to "could not be made" and add nothing
  // after it. The slash already typed is not doubled.
  EXPECT_EQ(TileCheck(tiles, "tiles/", reasons).Check(cell),
            "tile N48E007.DEM could not be made in tiles/");
  reasons.ByTile["N48E007.DEM"] = "12 of its 1,442,401 samples (0%) lie outside every input";
  EXPECT_EQ(TileCheck(tiles, "tiles", reasons).Check(cell),
            "tile N48E007.DEM could not be made in tiles/: 12 of its 1,442,401 samples (0%) lie "
            "outside every input");
  folder.Put("tiles/n48e007.dem", "tile");  // in any letter case, as the converter finds it
  EXPECT_EQ(TileCheck(tiles, "tiles", std::nullopt).Check(cell), "");
}

TEST(TileCheck, TheBuiltInFolderComesFirstAndMustHoldTheSameTiles) {
  TempFolder folder;
  SourceCell cell = TwoTiles(folder);
  folder.Put("tiles/N49E007.DEM", "north");
  folder.Put("tiles/N48E007.DEM", "south");
  const std::string tiles = (folder.path() / "tiles").string();
  const std::string builtin = cell.DefaultFolder;

  folder.Put("builtin/N49E007.DEM", "north");
  // The first tile is in the built-in folder, so the converter would read there and miss the
  // second, although the user's folder holds both.
  EXPECT_EQ(TileCheck(tiles, "tiles", std::nullopt).Check(cell),
            "the converter reads its tiles from " + builtin +
                ", which holds N49E007.DEM but not N48E007.DEM");
  folder.Put("builtin/N48E007.DEM", "other");
  // Both names are now present, so the bytes decide: "other" against "south".
  EXPECT_EQ(TileCheck(tiles, "tiles", std::nullopt).Check(cell),
            "the converter reads its tiles from " + builtin +
                ", whose N48E007.DEM differs from the one in tiles/");
  folder.Put("builtin/N48E007.DEM", "south");
  EXPECT_EQ(TileCheck(tiles, "tiles", std::nullopt).Check(cell), "");
}

TEST(TileFolders, FindsANameAsTheConverterDoes) {
  TempFolder folder;
  const std::string base = folder.path().string();
  EXPECT_EQ(FindInFolder(base, "N49E007.DEM"), "");
  folder.Put("n49e007.dem", "lower");
  folder.Put("N49e007.DEM", "mixed");
  // The first in byte order of the names that differ only in letter case.
  EXPECT_EQ(FindInFolder(base, "N49E007.DEM"), base + "/N49e007.DEM");
  folder.Put("N49E007.DEM", "exact");
  EXPECT_EQ(FindInFolder(base + "/", "N49E007.DEM"), base + "/N49E007.DEM");
  // A folder that cannot be opened gives the same "" as one without the name.
  EXPECT_EQ(FindInFolder(base + "/missing", "N49E007.DEM"), "");
}

TEST(TileFolders, TheCacheFolderIsNamedAfterTheInputs) {
  TempFolder folder;
  folder.Put("data/N49E007.hgt", "one");
  folder.Put("other.hgt", "two");
  setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
  std::string first = CacheFolder({"data"});
  EXPECT_EQ(first.rfind((folder.path() / "cache" / "orolift-batch" / "tiles-").string(), 0), 0u)
      << first;
  EXPECT_EQ(CacheFolder({"data/"}), first);  // the same folder, named otherwise
  EXPECT_NE(CacheFolder({"data", "other.hgt"}), first);
  // The size grows from 3 to 7 bytes, so the digest changes even if the clock has not moved on.
  folder.Put("data/N49E007.hgt", "changed");  // other bytes: other tiles
  EXPECT_NE(CacheFolder({"data"}), first);
  // The environment belongs to the whole process, so later tests would see this folder too.
  unsetenv("XDG_CACHE_HOME");
}

TEST(TileFolders, TheSystemsNameOfTheBuiltInFolder) {
  EXPECT_EQ(SystemFolder("C:\\mapdata\\DEMs\\"), "/mapdata/DEMs/");
}

}  // namespace
}  // namespace batch
