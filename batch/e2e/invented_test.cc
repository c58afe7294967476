// Tiles with masks of invented samples beside them (N48E008.INV): the batch counts the points
// of each source whose heights came from such samples, in its table, its CSV and its last
// line; --strict refuses such a source, and a mask that cannot be read fails the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/e2e/batch_runner.h"
#include "companion/invented_samples.h"
#include "tests/e2e/case_runner.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

using namespace batch_e2e;

// The sources: CORNER.LWM reads all four tiles around 8 E, 49 N, a lake pair in each corner
// of its cell and one in the middle; EAST.LWM reads N48E008 alone, EDGE.LWM N48E007 and
// N49E007, NORTH.LWM N49E008 alone.
struct InventedSource {
  const char* Name;
  int Column, Row;
};
constexpr InventedSource kSources[] = {{"CORNER.LWM", 401, 116},
                                       {"EAST.LWM", 402, 118},
                                       {"EDGE.LWM", 400, 116},
                                       {"NORTH.LWM", 402, 114}};

// A mask that marks every sample of its tile `mark`.
std::string WholeMask(companion::InventedSample mark) {
  return std::string(companion::kMaskBytes, static_cast<char>(mark));
}

class Invented : public testing::Test {
 protected:
  void SetUp() override {
    for (const InventedSource& source : kSources)
      Put(root_.path() / source.Name, SourceOfCell(source.Column, source.Row));
    fs::create_directory(root_.path() / "tiles");
    for (int lon : {7, 8})
      for (int lat : {48, 49})
        ASSERT_TRUE(WriteTile((root_.path() / "tiles" /
                               ("N" + std::to_string(lat) + "E00" + std::to_string(lon) + ".DEM"))
                                  .string(),
                              [lon, lat](int c, int r) { return SmoothTerrain(lon, lat, c, r); }));
    // N48E008 lies wholly outside the inputs, set by --outside; N49E007 is a void filled
    // throughout; N48E007 was measured throughout; N49E008 has no mask.
    Put(root_.path() / "tiles" / "N48E008.INV", WholeMask(companion::kSetOutside));
    Put(root_.path() / "tiles" / "N49E007.INV", WholeMask(companion::kFilled));
    Put(root_.path() / "tiles" / "N48E007.INV", WholeMask(companion::kMeasured));
  }

  CommandRun Run(const std::string& out, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--tiles", "tiles", "-j", "1", "--out", out};
    args.insert(args.end(), more.begin(), more.end());
    for (const InventedSource& source : kSources) args.push_back(source.Name);
    return RunBatch(root_.path(), args);
  }
  std::string Csv(const std::string& out) const {
    return e2e::ReadFile(root_.path() / out / "orolift-batch.csv");
  }

  TempFolder root_;
};

TEST_F(Invented, ThePointsOnInventedSamplesAreCountedForEachSource) {
  CommandRun run = Run("out");
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  // CORNER.LWM has a lake pair (48 points) on the filled tile and one on the tile set by
  // --outside; EAST.LWM lies wholly on the latter, EDGE.LWM three pairs on the filled one;
  // NORTH.LWM reads a tile without a mask, which invents nothing, as does a mask of measured
  // samples.
  EXPECT_EQ(
      Timeless(run.Out),
      "orolift-batch: 4 sources, tiles in tiles, 1 at once, into out\n"
      "[1/4] CORNER.LWM: CORNER.ASM, T\n"
      "[2/4] EAST.LWM: EAST.ASM, T\n"
      "[3/4] EDGE.LWM: EDGE.ASM, T\n"
      "[4/4] NORTH.LWM: NORTH.ASM, T\n"
      "\n"
      "Source      Cell     Findings  Points  Heights (m)             0..255 (m)  Output      "
      "Time\n"
      "CORNER.LWM  401/116  0         240     504..838, 96 invented   504..838    CORNER.ASM  "
      "T\n"
      "EAST.LWM    402/118  0         240     462..860, 240 invented  462..860    EAST.ASM    "
      "T\n"
      "EDGE.LWM    400/116  0         240     320..610, 144 invented  320..610    EDGE.ASM    "
      "T\n"
      "NORTH.LWM   402/114  0         240     378..743                378..743    NORTH.ASM   "
      "T\n"
      "\n"
      "4 converted, 0 failed, of 4 in T; 3 sources have points on invented samples; the "
      "summary is in out/orolift-batch.csv\n");
  EXPECT_EQ(Timeless(Csv("out")),
            "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,findings,"
            "invented,filled,outside\r\n"
            "CORNER.LWM,converted,401/116,240,504,838,504..838,CORNER.ASM,,T,,0,96,48,48\r\n"
            "EAST.LWM,converted,402/118,240,462,860,462..860,EAST.ASM,,T,,0,240,0,240\r\n"
            "EDGE.LWM,converted,400/116,240,320,610,320..610,EDGE.ASM,,T,,0,144,144,0\r\n"
            "NORTH.LWM,converted,402/114,240,378,743,378..743,NORTH.ASM,,T,,0,0,0,0\r\n");

  // Without the masks nothing is invented, and the outputs are the same.
  for (const char* mask : {"N48E008.INV", "N49E007.INV", "N48E007.INV"})
    fs::remove(root_.path() / "tiles" / mask);
  run = Run("plain");
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(LinesOf(run.Out).back().starts_with("4 converted, 0 failed, of 4 in "));
  EXPECT_EQ(LinesOf(run.Out).back().find("invented"), std::string::npos) << run.Out;
  for (const std::string& row : LinesOf(Csv("plain")))
    EXPECT_TRUE(row.starts_with("source,") || row.ends_with(",0,0,0,0\r")) << row;
  for (const InventedSource& source : kSources) {
    std::string output = fs::path(source.Name).stem().string() + ".ASM";
    EXPECT_EQ(e2e::ReadFile(root_.path() / "plain" / output),
              e2e::ReadFile(root_.path() / "out" / output))
        << output;
  }
}

TEST_F(Invented, StrictRefusesASourceWithPointsOnInventedSamplesAndKeepsNoOutputOfIt) {
  CommandRun run = Run("strict", {"--strict", "--keep-temp"});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(
      Timeless(run.Out),
      "orolift-batch: 4 sources, tiles in tiles, 1 at once, into strict\n"
      "[1/4] CORNER.LWM failed: 96 points on invented samples of its tiles (48 filled, 48 "
      "set by --outside)\n"
      "[2/4] EAST.LWM failed: 240 points on invented samples of its tiles (240 set by "
      "--outside)\n"
      "[3/4] EDGE.LWM failed: 144 points on invented samples of its tiles (144 filled)\n"
      "[4/4] NORTH.LWM: NORTH.ASM, T\n"
      "\n"
      "Source      Cell     Findings  Points  Heights (m)  0..255 (m)  Output                 "
      "Time\n"
      "CORNER.LWM  401/116  0         failed: 96 points on invented samples of its tiles (48 "
      "filled, 48 set by --outside)\n"
      "EAST.LWM    402/118  0         failed: 240 points on invented samples of its tiles "
      "(240 set by --outside)\n"
      "EDGE.LWM    400/116  0         failed: 144 points on invented samples of its tiles "
      "(144 filled)\n"
      "NORTH.LWM   402/114  0         240     378..743     378..743    NORTH.ASM + NORTH.TMP  "
      "T\n"
      "\n"
      "1 converted, 3 failed, of 4 in T; 3 sources have points on invented samples; the "
      "summary is in strict/orolift-batch.csv\n");
  // The converter ran for the refused ones: their times and counts are in the CSV.
  EXPECT_EQ(Timeless(Csv("strict")),
            "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,findings,"
            "invented,filled,outside\r\n"
            "CORNER.LWM,failed,401/116,,,,,,,T,\"96 points on invented samples of its tiles (48 "
            "filled, 48 set by --outside)\",0,96,48,48\r\n"
            "EAST.LWM,failed,402/118,,,,,,,T,240 points on invented samples of its tiles (240 set "
            "by --outside),0,240,0,240\r\n"
            "EDGE.LWM,failed,400/116,,,,,,,T,144 points on invented samples of its tiles (144 "
            "filled),0,144,144,0\r\n"
            "NORTH.LWM,converted,402/114,240,378,743,378..743,NORTH.ASM,NORTH.TMP,T,,0,0,0,0\r\n");
  EXPECT_EQ(Entries(root_.path() / "strict"),
            (std::vector<std::string>{"NORTH.ASM", "NORTH.TMP", "orolift-batch.csv"}));
}

TEST_F(Invented, AMaskThatCannotBeReadFailsTheSourcesOfItsTile) {
  // Cut short, as a mask of another tile size would be.
  Put(root_.path() / "tiles" / "N49E007.INV", std::string(1201, companion::kFilled));
  CommandRun run = Run("out");
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string why =
      "the mask tiles/N49E007.INV is not 1,442,401 bytes long, one for each sample";
  std::vector<std::string> lines = LinesOf(Timeless(run.Out));
  ASSERT_EQ(lines.size(), 13u) << run.Out;
  EXPECT_EQ(lines[1], "[1/4] CORNER.LWM failed: " + why);
  EXPECT_EQ(lines[3], "[3/4] EDGE.LWM failed: " + why);
  EXPECT_EQ(lines[7], "CORNER.LWM  401/116  0         failed: " + why);
  EXPECT_EQ(lines[9], "EDGE.LWM    400/116  0         failed: " + why);
  EXPECT_EQ(lines[12],
            "2 converted, 2 failed, of 4 in T; 1 source has points on invented samples; the "
            "summary is in out/orolift-batch.csv");
  std::vector<std::string> rows = LinesOf(Timeless(Csv("out")));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "CORNER.LWM,failed,401/116,,,,,,,T,\"" + why + "\",0,,,\r");
  EXPECT_EQ(Entries(root_.path() / "out"),
            (std::vector<std::string>{"EAST.ASM", "NORTH.ASM", "orolift-batch.csv"}));

  // A mask that is no file to read.
  fs::remove(root_.path() / "tiles" / "N49E007.INV");
  fs::create_directory(root_.path() / "tiles" / "N49E007.INV");
  run = Run("folder");
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  lines = LinesOf(Timeless(run.Out));
  ASSERT_GE(lines.size(), 2u) << run.Out;
  EXPECT_EQ(
      lines[1],
      "[1/4] CORNER.LWM failed: cannot read the mask tiles/N49E007.INV: a folder, not a file");
}

}  // namespace
