/*
 * Runs whole command lines through BatchCommandLine and companion::ReadCommandLine and compares
 * what lands in Options, or the first line of the error. Read does this for every test, with
 * string streams in place of the console. The sources and folders named need not exist, since the
 * tests only read arguments. Error messages are compared word for word, so a change of wording has
 * to be made here as well.
 */
#include "batch/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "companion/command_line.h"

namespace batch {
namespace {

// The command line `args` read; `error` gets the first line of what was wrong, "" when right.
Options Read(const std::vector<std::string>& args, std::string& error) {
  // Declared before `app`, which holds references into it, so that the app is destroyed first.
  Options options;
  std::unique_ptr<CLI::App> app = BatchCommandLine(options);
  std::ostringstream out, err;
  std::optional<int> ended = companion::ReadCommandLine(*app, args, out, err);
  // Without a line break find gives npos, and substr then takes the whole text; an empty stream
  // gives "".
  error = err.str().substr(0, err.str().find('\n'));
  // No value means that the batch may go on, and counts as 0 like the status of --help; an error
  // must end with 2. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value.
  EXPECT_EQ(ended.value_or(0), error.empty() ? 0 : 2) << error;
  return options;
}

TEST(Options, TakeEveryFormOfTheirValues) {
  std::string error;
  // Mixes the ways to attach a value: as the next argument, after "=", and directly behind the
  // short -j.
  Options o = Read({"--tiles", "T", "--out=O", "-j3", "--mode", "no-heights", "--keep-temp",
                    "--overwrite", "--converter=/c", "--tile-maker", "/m", "A.LWM", "folder"},
                   error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.TileFolder, "T");
  EXPECT_EQ(o.OutFolder, "O");
  EXPECT_EQ(o.Jobs, 3);
  EXPECT_EQ(o.Conversion, Mode::NoHeights);
  EXPECT_TRUE(o.KeepTemp);
  EXPECT_TRUE(o.Overwrite);
  EXPECT_EQ(o.Converter, "/c");
  EXPECT_EQ(o.TileMaker, "/m");
  EXPECT_EQ(o.Sources, (std::vector<std::string>{"A.LWM", "folder"}));

  // 1024 is the largest count that --jobs takes. The options left out here show their defaults
  // below.
  o = Read({"--mode=from-temp", "--jobs", "1024", "A.LWM"}, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.Conversion, Mode::FromTemp);
  EXPECT_EQ(o.Jobs, 1024);
  EXPECT_EQ(o.OutFolder, ".");
  EXPECT_FALSE(o.TileFolder);
  EXPECT_FALSE(o.Overwrite);
  EXPECT_EQ(o.CheckLimit.Seconds, 600);
  EXPECT_EQ(o.CheckLimit.Mebibytes, 4096);

  // 1 is the smallest value that either limit takes.
  o = Read({"--check-time", "1", "--check-output=2", "A.LWM"}, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.CheckLimit.Seconds, 1);
  EXPECT_EQ(o.CheckLimit.Mebibytes, 2);
}

TEST(Options, DemTakesEveryArgumentUpToTheNextOption) {
  std::string error;
  // --out ends the data and takes just one argument, so "src" is left over as a source.
  Options o = Read({"--dem", "a.hgt", "b.hgt", "--out", "O", "src"}, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.DemInputs, (std::vector<std::string>{"a.hgt", "b.hgt"}));
  EXPECT_EQ(o.Sources, (std::vector<std::string>{"src"}));
  // "--" ends the data, and what follows are sources.
  o = Read({"--dem", "srtm", "--", "A.LWM", "B.LWM"}, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.DemInputs, (std::vector<std::string>{"srtm"}));
  EXPECT_EQ(o.Sources, (std::vector<std::string>{"A.LWM", "B.LWM"}));
}

TEST(Options, TheTileMakersOwnOptionsAreTakenAsItTakesThem) {
  std::string error;
  // The height -5 starts with a dash and still has to be read as the value of --outside, not as an
  // option.
  Options o = Read({"--outside", "-5", "--voids", "keep", "--resampling=cubic", "A.LWM"}, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.Making.Outside, -5);
  EXPECT_EQ(o.Making.Voids, "keep");
  EXPECT_EQ(o.Making.Resampling, "cubic");
  // Read starts from new Options, so nothing of the line before carries over, and all three must
  // be unset.
  o = Read({"A.LWM"}, error);
  EXPECT_FALSE(o.Making.Outside || o.Making.Voids || o.Making.Resampling);
}

TEST(Options, WrongCommandLinesSayWhatIsWrong) {
  // The limits are tried from just outside: 0 lies below the smallest value, and 1048577 is one
  // more than 1 << 20. A wrong -j is reported under its long name, --jobs.
  const struct {
    std::vector<std::string> Args;
    std::string Error;
  } kCases[] = {
      {{}, "orolift-batch: SOURCE is required"},
      {{"--tiles", "T"}, "orolift-batch: SOURCE is required"},
      {{"--frobnicate", "A.LWM"},
       "orolift-batch: the following argument was not expected: "
       "--frobnicate"},
      {{"A.LWM", "--out"}, "orolift-batch: --out: 1 required DIR missing"},
      {{"--out", "", "A.LWM"}, "orolift-batch: --out: needs a folder"},
      {{"--mode", "fast", "A.LWM"},
       "orolift-batch: --mode: fast not in {heights,no-heights,"
       "from-temp}"},
      {{"-j", "0", "A.LWM"}, "orolift-batch: --jobs: 0 is not a whole number from 1 to 1024"},
      {{"-jx", "A.LWM"}, "orolift-batch: --jobs: x is not a whole number from 1 to 1024"},
      {{"--jobs=2.5", "A.LWM"}, "orolift-batch: --jobs: 2.5 is not a whole number from 1 to 1024"},
      {{"--dem", "--out", "O", "A.LWM"},
       "orolift-batch: --dem: needs elevation data, files or folders that orolift-tiles reads, "
       "before --out"},
      {{"--outside", "-32768", "A.LWM"},
       "orolift-batch: --outside: -32768 is not a height in whole metres from -32767 to 32767"},
      {{"--voids", "drop", "A.LWM"}, "orolift-batch: --voids: drop is not one of fill, keep"},
      {{"--check-time", "0", "A.LWM"},
       "orolift-batch: --check-time: 0 is not a whole number from 1 to 604800"},
      {{"--check-time", "1.5", "A.LWM"},
       "orolift-batch: --check-time: 1.5 is not a whole number from 1 to 604800"},
      {{"--check-output", "1048577", "A.LWM"},
       "orolift-batch: --check-output: 1048577 is not a whole number from 1 to 1048576"},
      {{"--resampling", "lanczos", "A.LWM"},
       "orolift-batch: --resampling: lanczos is not one of near, bilinear, cubic, average"},
  };
  for (const auto& c : kCases) {
    std::string error;
    // Only the message matters here, so the Options are dropped. Each failure prints its
    // arguments, and the remaining cases still run.
    Read(c.Args, error);
    EXPECT_EQ(error, c.Error) << testing::PrintToString(c.Args);
  }
}

TEST(Options, HelpAndVersionNeedNoSources) {
  for (const char* flag : {"--help", "-h", "--version"}) {
    std::string error;
    // SOURCE is required, but these flags end the reading before that is enforced. The help text
    // goes to the output stream, which leaves `error` empty.
    Read({flag}, error);
    EXPECT_EQ(error, "") << flag;
  }
}

}  // namespace
}  // namespace batch
