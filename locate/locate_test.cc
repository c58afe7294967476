// orolift-locate run as a child process: its exact text, its JSON, and its wrong usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locate/place_report.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

// Runs the program with `args` and hands back its exit status, standard output and standard error.
// The helper puts nothing into the scratch folder it runs in, so the tile names in the answers do
// not come from elevation files lying there.
CommandRun Locate(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {OROLIFT_LOCATE};
  argv.insert(argv.end(), args.begin(), args.end());
  // The folder has to outlive the child process that runs in it; as a local it stays until the
  // result is there.
  TempFolder folder;
  return RunCommandIn(folder.path(), argv);
}

// The numbers can be worked out by hand. A column is 360/768 = 0.46875 degrees wide, so column 397
// begins at -180 + 397 * 0.46875 = 6.09375. The place lies 0.00625 degrees east of that, and an
// area is 0.46875/32 = 0.0146484375 wide: 0.4267 of an area, so Xarea is 0 and Xp is 0.4267 * 256
// = 109.2, rounded to 109. Southwards, 0.321875 / 0.010986328125 = 29.298 gives Yarea 29 and Yp
// 76.
TEST(Locate, APlaceInLorraine) {
  CommandRun run = Locate({"6.1", "49.6"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out,
            "place       6.1 E, 49.6 N\n"
            "cell        397/114\n"
            "cell line   lwmcellid        16, 397, 114\n"
            "north-west  6.09375 E, 49.921875 N\n"
            "north-east  6.5625 E, 49.921875 N\n"
            "south-west  6.09375 E, 49.5703125 N\n"
            "south-east  6.5625 E, 49.5703125 N\n"
            "area        0/29\n"
            "area line   lwmdataareadrawpolygons 1, 0, 0, 0, 29\n"
            "point       Xp 109, Yp 76\n"
            "point line  lwmpoint 109, 76\n"
            "lattice     6.099987030029297 E, 49.60000991821289 N\n"
            "tiles       N49E006.DEM\n");
}

// Without a place the report has no place, area, point or lattice lines. Rows count from the North
// Pole, so row 257 begins at 90 - 257 * 0.3515625 = -0.3515625, just south of the equator. The
// edges stay between 2 W and 1 W and between the equator and 1 S, hence the single tile.
TEST(Locate, ACellWestAndSouthOfGreenwichOnOneTile) {
  CommandRun run = Locate({"--cell", "380/257"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            "cell        380/257\n"
            "cell line   lwmcellid        16, 380, 257\n"
            "north-west  1.875 W, 0.3515625 S\n"
            "north-east  1.40625 W, 0.3515625 S\n"
            "south-west  1.875 W, 0.703125 S\n"
            "south-east  1.40625 W, 0.703125 S\n"
            "tiles       S01W002.DEM\n");
}

// The tiles of a cell as the converter names them: the example's cell reaches four; a cell at
// the North Pole has them without a latitude, the primary and the south tile alike.
TEST(Locate, NamesTheTilesOfTheCell) {
  // `Shown` need only occur somewhere in the output, so two rows can check different parts of the
  // same answer.
  const struct {
    std::vector<std::string> Args;
    const char* Shown;
  } rows[] = {
      {{"--cell", "401/116"}, "tiles       N49E007.DEM, N49E008.DEM, N48E007.DEM, N48E008.DEM\n"},
      {{"--", "-180", "90"}, "cell        0/0\n"},
      {{"--", "-180", "90"},
       "tiles       W180.DEM, W180.DEM\n            (the cell touches a pole"},
  };
  for (const auto& row : rows) {
    CommandRun run = Locate(row.Args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(row.Shown), std::string::npos) << run.Out;
  }
}

// Signed degrees replace the letters of the text form. Xp shows the rounding: the place lies
// 0.8667 of the way across area 29, which is 221.87 of 256 steps, and becomes 222.
TEST(Locate, JsonForScripts) {
  CommandRun run = Locate({"--json", "-75.5", "-33.25"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The whole text is compared, so the order of the keys, the indentation and the digits of each
  // number all count.
  EXPECT_EQ(run.Out,
            "{\n"
            "  \"place\": {\n"
            "    \"longitude\": -75.5,\n"
            "    \"latitude\": -33.25\n"
            "  },\n"
            "  \"cell\": {\n"
            "    \"column\": 222,\n"
            "    \"row\": 350,\n"
            "    \"line\": \"lwmcellid        16, 222, 350\",\n"
            "    \"west\": -75.9375,\n"
            "    \"east\": -75.46875,\n"
            "    \"north\": -33.046875,\n"
            "    \"south\": -33.3984375\n"
            "  },\n"
            "  \"area\": {\n"
            "    \"Xarea\": 29,\n"
            "    \"Yarea\": 18,\n"
            "    \"line\": \"lwmdataareadrawpolygons 1, 0, 0, 29, 18\"\n"
            "  },\n"
            "  \"point\": {\n"
            "    \"Xp\": 222,\n"
            "    \"Yp\": 125,\n"
            "    \"line\": \"lwmpoint 222, 125\",\n"
            "    \"longitude\": -75.499992370605469,\n"
            "    \"latitude\": -33.249993324279785\n"
            "  },\n"
            "  \"tiles\": [\n"
            "    \"S34W076.DEM\"\n"
            "  ]\n"
            "}\n");
}

TEST(Locate, WrongUsageEndsWithStatus2) {
  const std::vector<std::string> wrong[] = {
      {},
      {"6.1"},
      {"181", "0"},
      {"0", "-90.5"},
      {"x", "1"},
      {"--cell", "768/0"},
      {"--cell", "12"},
      {"--cell", "1/2", "3", "4"},
      {"--colour"},
  };
  for (const auto& args : wrong) {
    // The first row is empty, so args[0] may be read only after this check.
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    CommandRun run = Locate(args);
    EXPECT_EQ(run.Status, 2);
    // The report is written only after the arguments have passed, so a script reading standard
    // output gets nothing.
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with("orolift-locate: ")) << run.Err;
    EXPECT_NE(run.Err.find("Try 'orolift-locate --help'."), std::string::npos) << run.Err;
  }
}

TEST(Locate, DegreesAreDecimalNumbersAndNothingElse) {
  struct Row {
    std::vector<std::string> Args;
    std::string Place;  // the first line, or the message after the program's name
  };
  const Row rows[] = {
      {{"-.5", "49"}, "place       0.5 W, 49 N\n"},
      {{"+5", " 49 "}, "place       5 E, 49 N\n"},
      {{"1e-3", "49"}, "place       0.001 E, 49 N\n"},
      {{"inf", "0"}, "LON must be a decimal number of degrees (6.1, -75.5), not inf\n"},
      {{"-inf", "0"}, "LON must be a decimal number of degrees (6.1, -75.5), not -inf\n"},
      {{"0", "-nan"}, "LAT must be a decimal number of degrees (6.1, -75.5), not -nan\n"},
      {{"NaN", "0"}, "LON must be a decimal number of degrees (6.1, -75.5), not NaN\n"},
      {{"0x10", "0"}, "LON must be a decimal number of degrees (6.1, -75.5), not 0x10\n"},
      {{"5x", "0"}, "LON must be a decimal number of degrees (6.1, -75.5), not 5x\n"},
      {{"1e400", "0"}, "LON must lie from -180 to 180, not 1e400\n"},
      {{"0", "-1e400"}, "LAT must lie from -90 to 90, not -1e400\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Args[0] + " " + row.Args[1]);
    CommandRun run = Locate(row.Args);
    // The expected text picks the branch: a row that begins with "place" must succeed, any other
    // is a message and must end with status 2.
    if (row.Place.starts_with("place")) {
      EXPECT_EQ(run.Status, 0);
      // If the output has no line end, `find` gives npos and npos + 1 wraps to 0; the comparison
      // is then with an empty string and fails.
      EXPECT_EQ(run.Out.substr(0, run.Out.find('\n') + 1), row.Place);
    } else {
      EXPECT_EQ(run.Status, 2);
      EXPECT_EQ(run.Err.substr(0, run.Err.find('\n') + 1), "orolift-locate: " + row.Place);
    }
  }
}

TEST(Locate, HelpAndVersion) {
  CommandRun help = Locate({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: orolift-locate"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("Exit status"), std::string::npos) << help.Out;
  // Only the name is pinned, not what follows it.
  CommandRun version = Locate({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(version.Out.starts_with("orolift-locate ")) << version.Out;
}

}  // namespace
