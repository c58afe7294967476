/*
 * Checks the arguments handed to the tile maker and how its error output is turned into reasons.
 * The sample output mixes lines with and without the program's name or a number, a warning, and a
 * line of unknown shape, so that each path of ReadTileReasons is taken.
 */
#include "batch/tile_making.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

TEST(TileMakerArguments, TheDataTheFolderTheTilesAndTheMakersOwnOptions) {
  Options options;
  options.DemInputs = {"srtm", "extra.tif"};
  EXPECT_EQ(TileMakerArguments("/bin/orolift-tiles", options, "/t", {"N49E007", "N48E007"}),
            (std::vector<std::string>{"/bin/orolift-tiles", "srtm", "extra.tif", "--out", "/t",
                                      "--tile", "N49E007", "--tile", "N48E007"}));
  // The first call left these unset and got no options; now each adds its flag and value after the
  // tiles.
  options.Making = {-5, "keep", "cubic"};
  EXPECT_EQ(
      TileMakerArguments("m", options, "/t", {"N49E007"}),
      (std::vector<std::string>{"m", "srtm", "extra.tif", "--out", "/t", "--tile", "N49E007",
                                "--outside", "-5", "--voids", "keep", "--resampling", "cubic"}));
}

TEST(ReadTileReasons, EveryTileItCouldNotMakeInItsOwnWords) {
  TileReasons reasons = ReadTileReasons(
      "N48E008.DEM: 1,442,401 of its 1,442,401 samples (100%) lie outside every input\n"
      "warning: N49E007.DEM keeps 3 voids as -32768, which orolift takes as a height\n"
      "orolift-tiles: N47E007.DEM: cannot write tiles/N47E007.DEM: disk full\n"
      "[ 3/12] N46E007.DEM: no input reaches it\n"
      "[x] N45E007.DEM: a line of another shape\n",
      1);
  EXPECT_EQ(reasons.For("N46E007.DEM"), "no input reaches it");
  // "[x] " is no number, so the line is a general complaint although it names a tile.
  EXPECT_EQ(reasons.ByTile.count("N45E007.DEM"), 0u);
  EXPECT_EQ(reasons.For("N48E008.DEM"),
            "1,442,401 of its 1,442,401 samples (100%) lie outside every input");
  EXPECT_EQ(reasons.For("N47E007.DEM"), "cannot write tiles/N47E007.DEM: disk full");
  // Of a tile it said nothing about: its last complaint (a warning is none).
  EXPECT_EQ(reasons.For("N49E007.DEM"), "[x] N45E007.DEM: a line of another shape");
}

TEST(ReadTileReasons, WithoutAWordOfTheTileItsLastComplaintOrItsStatus) {
  // Neither line starts with a tile name, so the second replaces the first as the last complaint.
  EXPECT_EQ(ReadTileReasons("orolift-tiles: data.hgt: not an elevation raster\n"
                            "orolift-tiles: no tiles made\n",
                            1)
                .For("N49E007.DEM"),
            "no tiles made");
  // With no output at all, the exit status is the only thing left to report.
  EXPECT_EQ(ReadTileReasons("", 139).For("N49E007.DEM"), "orolift-tiles ended with status 139");
  // Status 0 and no word: nothing is known.
  EXPECT_EQ(ReadTileReasons("warning: something\n", 0).For("N49E007.DEM"), "");
}

}  // namespace
}  // namespace batch
