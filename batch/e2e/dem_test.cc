// Tiles made from elevation data before the conversions (--dem): every tile the sources need
// and the tile folder lacks is asked of the tile maker once, for all sources, and the outputs
// are the converter's own with those tiles. The first tests use a stand-in tile maker that lays
// out synthetic tiles and notes how it was called; the last uses orolift-tiles itself on a set
// of .hgt files made by GDAL, and is skipped while orolift-tiles is not built.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/e2e/batch_runner.h"
#include "tests/e2e/case_runner.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

using namespace batch_e2e;

// Notes its arguments, one a line, then makes every tile named with --tile in the --out
// folder, but the one named in $REFUSE.
constexpr const char* kStandIn = R"(#!/bin/sh
printf '%s\n' "$@" >> "$CALLS"
echo call >> "$CALLS"
out=
refused=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift ;;
    --tile)
      if [ "$2" = "$REFUSE" ]; then
        echo "$2.DEM: no input covers it" >&2
        refused=1
      else
        lat=$(echo "$2" | cut -c2-3)
        lon=$(echo "$2" | cut -c5-7)
        "$MAKE_TILES" "$out" $((1$lon - 1000)) $((1$lat - 100)) || exit 1
      fi
      shift ;;
  esac
  shift
done
exit $refused
)";

// The sources: all four tiles around 8 E, 49 N; two of them; one of them.
struct DemSource {
  const char* Name;
  int Column, Row;
};
constexpr DemSource kSources[] = {
    {"CORNER.LWM", 401, 116}, {"EDGE.LWM", 400, 116}, {"EAST.LWM", 402, 118}};

class Dem : public testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScratchFolder("batch-dem");
    for (const DemSource& source : kSources)
      Put(root_ / "region" / source.Name, SourceOfCell(source.Column, source.Row));
    Put(root_ / "data.hgt", "the stand-in reads no data");
    Put(root_ / "stand-in", kStandIn);
    fs::permissions(root_ / "stand-in", fs::perms::owner_all);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::vector<std::string> Env(const std::string& refuse = "") const {
    return {"CALLS=" + (root_ / "calls").string(), "MAKE_TILES=" OROLIFT_MAKE_TILES,
            "REFUSE=" + refuse, "XDG_CACHE_HOME=" + (root_ / "cache").string()};
  }

  // The output of the converter run by hand on `source` with the tiles in `tiles`.
  std::string ByHand(const DemSource& source, const fs::path& tiles) {
    fs::path folder = MakeScratchFolder("batch-hand");
    Put(folder / source.Name, e2e::ReadFile(root_ / "region" / source.Name));
    e2e::ProgramRun run =
        e2e::RunProgramIn(folder, "\n" + std::string(source.Name) + "\n" + tiles.string() + "\n");
    EXPECT_EQ(run.Status, 0) << run.Console;
    std::string output = e2e::ReadFile(folder / "OUTPUT.ASM");
    EXPECT_NE(output, "");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return output;
  }

  fs::path root_;
};

TEST_F(Dem, EachMissingTileIsMadeOnceForAllSources) {
  fs::create_directories(root_ / "tiles");
  ASSERT_TRUE(WriteTile((root_ / "tiles" / "N49E007.DEM").string(),
                        [](int c, int r) { return SmoothTerrain(7, 49, c, r); }));
  CommandRun run = RunBatch(root_,
                            {"--tile-maker", "stand-in", "--dem", "data.hgt", "--tiles", "tiles",
                             "--out", "out", "region"},
                            Env());
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // One call, for the three tiles the folder lacks, each once, in the folder named.
  EXPECT_EQ(e2e::ReadFile(root_ / "calls"),
            "data.hgt\n--out\n" + (root_ / "tiles").string() +
                "\n--tile\nN48E007\n--tile\nN48E008\n--tile\nN49E008\ncall\n");
  EXPECT_NE(run.Out.find("making 3 tiles in tiles with orolift-tiles: N48E007 N48E008 N49E008\n"),
            std::string::npos)
      << run.Out;
  for (const DemSource& source : kSources)
    EXPECT_EQ(e2e::ReadFile(root_ / "out" / (fs::path(source.Name).stem().string() + ".ASM")),
              ByHand(source, root_ / "tiles"))
        << source.Name;
}

TEST_F(Dem, TheTileMakersOwnOptionsArePassedOn) {
  CommandRun run =
      RunBatch(root_,
               {"--tile-maker", "stand-in", "--dem", "data.hgt", "--tiles", "tiles", "--outside",
                "0", "--voids", "keep", "--resampling", "cubic", "--out", "out", "region/EAST.LWM"},
               Env());
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(e2e::ReadFile(root_ / "calls"),
            "data.hgt\n--out\n" + (root_ / "tiles").string() +
                "\n--tile\nN48E008\n--outside\n0\n--voids\nkeep\n--resampling\ncubic\ncall\n");
  // Without --dem there is no tile maker to tell: they are left aside, and said so.
  run = RunBatch(root_, {"--tiles", "tiles", "--voids", "keep", "--out", "out", "region/EAST.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err,
            "orolift-batch: --outside, --voids and --resampling tell the tile maker how to make "
            "tiles, which it does only with --dem; they are left aside\n");
}

TEST_F(Dem, NoEmptyCacheFolderIsLeftWhenNoTileWasMade) {
  CommandRun run = RunBatch(
      root_, {"--tile-maker", "stand-in", "--dem", "data.hgt", "--out", "out", "region/EAST.LWM"},
      Env("N48E008"));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("region/EAST.LWM failed: tile N48E008.DEM could not be made in "),
            std::string::npos)
      << run.Out;
  EXPECT_FALSE(fs::exists(root_ / "cache")) << testing::PrintToString(Entries(root_ / "cache"));
}

TEST_F(Dem, ATileThatCannotBeMadeFailsOnlyTheSourcesThatNeedIt) {
  CommandRun run = RunBatch(root_,
                            {"--tile-maker", "stand-in", "--dem", "data.hgt", "--tiles", "tiles",
                             "--out", "out", "region"},
                            Env("N48E008"));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "N48E008.DEM: no input covers it\n");  // the tile maker's own words
  EXPECT_NE(run.Out.find("orolift-tiles ended with status 1\n"), std::string::npos) << run.Out;
  for (const char* source : {"CORNER", "EAST"})
    EXPECT_NE(run.Out.find(std::string("region/") + source +
                           ".LWM failed: tile N48E008.DEM could not be made in tiles/: no input "
                           "covers it\n"),
              std::string::npos)
        << run.Out;
  EXPECT_EQ(Entries(root_ / "out"), (std::vector<std::string>{"EDGE.ASM", "orolift-batch.csv"}));
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "EDGE.ASM"), ByHand(kSources[1], root_ / "tiles"));
}

TEST_F(Dem, WithoutATileFolderTheTilesWaitInACacheFolderForTheNextBatch) {
  std::vector<std::string> args = {"--tile-maker", "stand-in", "--dem", "data.hgt",
                                   "--out",        "out",      "region"};
  CommandRun first = RunBatch(root_, args, Env());
  EXPECT_EQ(first.Status, 0) << first.Out << first.Err;
  std::vector<std::string> caches = Entries(root_ / "cache" / "orolift-batch");
  ASSERT_EQ(caches.size(), 1u);
  fs::path cache = root_ / "cache" / "orolift-batch" / caches[0];
  EXPECT_EQ(Entries(cache),
            (std::vector<std::string>{"N48E007.DEM", "N48E008.DEM", "N49E007.DEM", "N49E008.DEM"}));
  EXPECT_NE(first.Out.find("tiles in " + cache.string() + ", "), std::string::npos) << first.Out;

  // The same data again: the tiles are there, the tile maker is not called.
  CommandRun second = RunBatch(root_, args, Env());
  EXPECT_EQ(second.Status, 0) << second.Out << second.Err;
  EXPECT_NE(second.Out.find("every tile the sources need is in " + cache.string() + " already\n"),
            std::string::npos)
      << second.Out;
  EXPECT_EQ(LinesOf(e2e::ReadFile(root_ / "calls")).back(), "call");
  EXPECT_EQ(LinesOf(e2e::ReadFile(root_ / "calls")).size(), 12u);  // one call of 11 arguments
  for (const DemSource& source : kSources) {
    std::string stem = fs::path(source.Name).stem().string();
    EXPECT_EQ(e2e::ReadFile(root_ / "out" / (stem + "1.ASM")), ByHand(source, cache))
        << source.Name;
  }
}

// The real tile maker, where it is built: beside the batch, at the top of the build folder.
std::string TileMaker() {
  const char* candidate = OROLIFT_BUILD "/orolift-tiles";
  return access(candidate, X_OK) == 0 ? candidate : "";
}

// A synthetic SRTM-3 .hgt tile, made by GDAL from a raw raster of 1201 by 1201 samples whose
// corner samples lie on the whole degrees.
void MakeHgt(const fs::path& folder, int lon, int lat) {
  std::string stem = "N" + std::to_string(lat) + "E00" + std::to_string(lon);
  std::string raw;
  for (int row = 0; row < 1201; ++row)
    for (int column = 0; column < 1201; ++column) {
      double x = lon + column / 1200.0, y = lat + 1 - row / 1200.0;
      auto height = static_cast<std::int16_t>(std::lround(
          400 + 250 * std::sin(3 * x) * std::cos(2 * y) + 40 * std::sin(17 * x + 11 * y)));
      raw += static_cast<char>(height & 0xFF);
      raw += static_cast<char>((height >> 8) & 0xFF);
    }
  Put(folder / (stem + ".bil"), raw);
  Put(folder / (stem + ".hdr"),
      "BYTEORDER I\nLAYOUT BIL\nNROWS 1201\nNCOLS 1201\nNBANDS 1\nNBITS 16\n"
      "PIXELTYPE SIGNEDINT\nULXMAP " +
          std::to_string(lon) + "\nULYMAP " + std::to_string(lat + 1) +
          "\nXDIM 0.000833333333333333\nYDIM 0.000833333333333333\n");
  std::string command = "gdal_translate -q -of SRTMHGT -a_srs EPSG:4326 '" +
                        (folder / (stem + ".bil")).string() + "' '" +
                        (folder / (stem + ".hgt")).string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove(folder / (stem + ".bil"));
  fs::remove(folder / (stem + ".hdr"));
}

TEST_F(Dem, TilesMadeByOroliftTilesFromAnHgtSet) {
  if (TileMaker().empty())
    GTEST_SKIP()
        << "orolift-tiles is not built: the --dem path with the real tile maker is not tested";
  if (std::system("gdal_translate --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gdal_translate is missing (Debian package gdal-bin)";
  for (int lon : {7, 8})
    for (int lat : {48, 49}) MakeHgt(root_ / "hgt", lon, lat);
  ASSERT_EQ(Entries(root_ / "hgt").size(), 4u);
  // The batch finds the tile maker by itself, as it finds the converter.
  CommandRun run = RunBatch(root_, {"--dem", "hgt", "--tiles", "tiles", "--out", "out", "region"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(Entries(root_ / "tiles"),
            (std::vector<std::string>{"N48E007.DEM", "N48E008.DEM", "N49E007.DEM", "N49E008.DEM"}));
  for (const DemSource& source : kSources)
    EXPECT_EQ(e2e::ReadFile(root_ / "out" / (fs::path(source.Name).stem().string() + ".ASM")),
              ByHand(source, root_ / "tiles"))
        << source.Name;
}

TEST_F(Dem, WhyOroliftTilesCouldNotMakeATileGoesIntoTheSummary) {
  if (TileMaker().empty()) GTEST_SKIP() << "orolift-tiles is not built: its reasons are not tested";
  if (std::system("gdal_translate --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gdal_translate is missing (Debian package gdal-bin)";
  // The data lack the tile at 8 E, 48 N, which EAST.LWM alone needs; the tile maker's
  // message says so, and comes into the source's row.
  MakeHgt(root_ / "hgt", 7, 48);
  CommandRun run =
      RunBatch(root_, {"--dem", "hgt", "--tiles", "tiles", "--out", "out", "region/EAST.LWM"});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  std::vector<std::string> said;
  for (const std::string& line : LinesOf(run.Err))
    if (std::size_t at = line.find("N48E008.DEM: "); at != std::string::npos)
      said.push_back(line.substr(at + 13));
  ASSERT_EQ(said.size(), 1u) << run.Err;
  const std::string row = "tile N48E008.DEM could not be made in tiles/: " + said[0];
  EXPECT_NE(run.Out.find("region/EAST.LWM failed: " + row + "\n"), std::string::npos) << run.Out;
  EXPECT_NE(e2e::ReadFile(root_ / "out" / "orolift-batch.csv").find(row), std::string::npos);

  // With --outside 0, as for sea, the tile maker makes the tile.
  run = RunBatch(root_, {"--dem", "hgt", "--tiles", "tiles", "--outside", "0", "--out", "out",
                         "region/EAST.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "EAST.ASM"), ByHand(kSources[2], root_ / "tiles"));
  // The whole tile is set by --outside, and its mask says so: every point of the source took
  // its height from it.
  EXPECT_TRUE(fs::exists(root_ / "tiles" / "N48E008.INV"));
  EXPECT_NE(run.Out.find("\nregion/EAST.LWM  402/118  0         240     0..0, 240 invented  "),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find(", of 1 in "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("; 1 source has points on invented samples; the summary is in "),
            std::string::npos)
      << run.Out;
  // The first batch's summary took the first name.
  EXPECT_TRUE(LinesOf(e2e::ReadFile(root_ / "out" / "orolift-batch1.csv"))
                  .back()
                  .ends_with(",0,240,0,240\r"));

  // --strict refuses it, and keeps no output of it.
  run = RunBatch(root_, {"--dem", "hgt", "--tiles", "tiles", "--outside", "0", "--strict", "--out",
                         "strict", "region/EAST.LWM"});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("\nregion/EAST.LWM  402/118  0         failed: 240 points on invented "
                         "samples of its tiles (240 set by --outside)\n"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(Entries(root_ / "strict"), (std::vector<std::string>{"orolift-batch.csv"}));
}

}  // namespace
