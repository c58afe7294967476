#include "batch/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace batch {
namespace {

TEST(Options, TakeEveryFormOfTheirValues) {
  ParsedOptions parsed =
      ParseOptions({"--tiles", "T", "--out=O", "-j3", "--mode", "no-heights", "--keep-temp",
                    "--converter=/c", "--tile-maker", "/m", "A.LWM", "folder"});
  ASSERT_EQ(parsed.Error, "");
  const Options& o = parsed.Values;
  EXPECT_EQ(o.TileFolder, "T");
  EXPECT_EQ(o.OutFolder, "O");
  EXPECT_EQ(o.Jobs, 3);
  EXPECT_EQ(o.Conversion, Mode::NoHeights);
  EXPECT_TRUE(o.KeepTemp);
  EXPECT_EQ(o.Converter, "/c");
  EXPECT_EQ(o.TileMaker, "/m");
  EXPECT_EQ(o.Sources, (std::vector<std::string>{"A.LWM", "folder"}));
}

TEST(Options, DemTakesEveryArgumentUpToTheNextOption) {
  ParsedOptions parsed = ParseOptions({"--dem", "a.hgt", "b.hgt", "--out", "O", "src"});
  ASSERT_EQ(parsed.Error, "");
  EXPECT_EQ(parsed.Values.DemInputs, (std::vector<std::string>{"a.hgt", "b.hgt"}));
  EXPECT_EQ(parsed.Values.Sources, (std::vector<std::string>{"src"}));

  // After the data, "--" starts the sources; --dem=DATA takes just the one.
  parsed = ParseOptions({"--dem", "srtm", "--", "-odd.LWM", "--dem=x.tif", "more"});
  ASSERT_EQ(parsed.Error, "");
  EXPECT_EQ(parsed.Values.DemInputs, (std::vector<std::string>{"srtm"}));
  EXPECT_EQ(parsed.Values.Sources, (std::vector<std::string>{"-odd.LWM", "--dem=x.tif", "more"}));
  parsed = ParseOptions({"--dem=x.tif", "more"});
  EXPECT_EQ(parsed.Values.DemInputs, (std::vector<std::string>{"x.tif"}));
  EXPECT_EQ(parsed.Values.Sources, (std::vector<std::string>{"more"}));
}

TEST(Options, WrongCommandLinesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> Args;
    std::string Error;
  } kCases[] = {
      {{}, "no sources: name the LWM files or their folders"},
      {{"--tiles", "T"}, "no sources: name the LWM files or their folders"},
      {{"--frobnicate", "A.LWM"}, "unknown option --frobnicate"},
      {{"A.LWM", "--out"}, "--out needs a value"},
      {{"--out=", "A.LWM"}, "--out needs a folder"},
      {{"--mode", "fast", "A.LWM"}, "--mode fast: not one of heights, no-heights, from-temp"},
      {{"-j", "0", "A.LWM"}, "-j 0: not a number of conversions from 1 to 4096"},
      {{"-jx", "A.LWM"}, "-j x: not a number of conversions from 1 to 4096"},
      {{"--jobs=2.5", "A.LWM"}, "--jobs 2.5: not a number of conversions from 1 to 4096"},
      {{"--dem", "--out", "O", "A.LWM"},
       "--dem needs elevation data: files or folders that orolift-tiles reads"},
      {{"--dem=", "A.LWM"},
       "--dem needs elevation data: files or folders that orolift-tiles reads"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseOptions(c.Args).Error, c.Error) << testing::PrintToString(c.Args);
  }
}

TEST(Options, HelpAndVersionNeedNoSources) {
  EXPECT_EQ(ParseOptions({"--help"}).Error, "");
  EXPECT_TRUE(ParseOptions({"-h"}).Values.Help);
  EXPECT_TRUE(ParseOptions({"--version"}).Values.Version);
}

}  // namespace
}  // namespace batch
