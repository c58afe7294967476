/*
 * Checks ReadOptions from outside, by the values it stores, the status it returns and the text it
 * writes. ReadOf runs one command line into fresh Options and string streams, so the cases share
 * no state. The tests cover accepted spellings, defaults, refused values and combinations, and the
 * two uses that need no input, --check and --version.
 */
#include "tiles/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tiles {
namespace {

// The options of `args`, and what the reading wrote and returned.
struct Read {
  Options Values;
  // Empty when the program would go on, which is not the same as status 0.
  std::optional<int> Status;
  std::string Out, Err;
};

// `args` starts after the program's name, as ReadOptions expects it.
Read ReadOf(const std::vector<std::string>& args) {
  Read read;
  std::ostringstream out, err;
  read.Status = ReadOptions(args, read.Values, out, err);
  read.Out = out.str();
  read.Err = err.str();
  return read;
}

// Mixes "--name value" with "--name=value" and puts inputs between options. The -5 must be read as
// a height although it starts with a dash, and after "--" even "--odd name.hgt" is an input.
TEST(Options, ValuesInBothForms) {
  // Each --tile and --for takes one value: what follows is an input.
  Read read = ReadOf({"--tile",       "N49E007", "first",        "--tile=s01w075",
                      "--out=tiles",  "--for",   "LAKES.LWM",    "data",
                      "--resampling", "cubic",   "--voids=keep", "--outside",
                      "-5",           "--units", "us-ft",        "--overwrite",
                      "-j",           "3",       "--",           "--odd name.hgt"});
  // Compared before the status, so that a refusal shows its message in the test's output.
  ASSERT_EQ(read.Err, "");
  ASSERT_FALSE(read.Status);
  const Options& o = read.Values;
  // A corner is given west first: N49E007 is {7, 49}, and s01w075, in lower case, is {-75, -1}.
  EXPECT_EQ(o.Tiles, (std::vector<TileCorner>{{7, 49}, {-75, -1}}));
  EXPECT_EQ(o.OutFolder, "tiles");
  EXPECT_EQ(o.Sources, std::vector<std::string>{"LAKES.LWM"});
  EXPECT_EQ(o.Method, Resampling::Cubic);
  EXPECT_EQ(o.VoidHandling, Voids::Keep);
  // An empty optional equals no number, so this also proves that the height was set.
  EXPECT_EQ(o.Outside, -5);
  EXPECT_EQ(o.Units, HeightUnit::UsSurveyFoot);
  EXPECT_TRUE(o.Overwrite);
  EXPECT_EQ(o.Jobs, 3);
  // Inputs keep the order of the command line, which matters later: where inputs overlap, the
  // first one named wins.
  EXPECT_EQ(o.Inputs, (std::vector<std::string>{"first", "data", "--odd name.hgt"}));
}

TEST(Options, Defaults) {
  // One input is needed even here, since an empty command line is refused.
  Read read = ReadOf({"N49E007.hgt"});
  ASSERT_FALSE(read.Status) << read.Err;
  EXPECT_EQ(read.Values.OutFolder, ".");
  EXPECT_EQ(read.Values.Method, Resampling::Default);
  EXPECT_EQ(read.Values.VoidHandling, Voids::Fill);
  EXPECT_FALSE(read.Values.Outside);
  EXPECT_FALSE(read.Values.Units);
  EXPECT_FALSE(read.Values.Overwrite);
  EXPECT_FALSE(read.Values.CheckFolder);
  EXPECT_EQ(read.Values.Jobs, 0);  // one a processor
}

TEST(Options, JobsInEveryForm) {
  // Only the first entry spells out its type; the others are converted to it. 1024 is the highest
  // count accepted, and WrongUsage tries 1025.
  for (const auto& [args, jobs] : {std::pair<std::vector<std::string>, int>{{"-j", "1"}, 1},
                                   {{"-j8"}, 8},
                                   {{"--jobs", "16"}, 16},
                                   {{"--jobs=1024"}, 1024}}) {
    std::vector<std::string> all = args;
    // Without an input the callback would refuse the line whatever the count.
    all.push_back("x.hgt");
    Read read = ReadOf(all);
    ASSERT_FALSE(read.Status) << read.Err;
    EXPECT_EQ(read.Values.Jobs, jobs) << args.front();
  }
}

// Most cases carry the input "x", so that the complaint comes from the value under test and not
// from missing inputs.
TEST(Options, WrongUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // the first line of what is written
  };
  const Case cases[] = {
      {{},
       "no inputs: name the elevation files or folders (or give --outside with --for or "
       "--tile for tiles of that height alone)"},
      {{"--tile", "N49", "x"}, "--tile: N49 is not a tile name like N49E007 or S01W075"},
      {{"--outside", "32768", "x"},
       "--outside: 32768 is not a height in whole metres from -32767 to 32767"},
      // -32768 marks a void.
      {{"--outside", "-32768", "x"},
       "--outside: -32768 is not a height in whole metres from -32767 to 32767"},
      {{"--outside", "1.5", "x"},
       "--outside: 1.5 is not a height in whole metres from -32767 to 32767"},
      {{"--voids", "drop", "x"}, "--voids: drop is not one of fill, keep"},
      {{"--resampling", "lanczos", "x"},
       "--resampling: lanczos is not one of near, bilinear, cubic, average"},
      {{"--units", "feet", "x"}, "--units: feet is not one of m, ft, us-ft"},
      {{"--check", "tiles", "x.hgt"},
       "--check reads the tiles of a folder and takes no inputs, --for or --tile"},
      {{"--check", "tiles", "--tile", "N49E007"},
       "--check reads the tiles of a folder and takes no inputs, --for or --tile"},
      {{"--out", "", "x"}, "--out: an empty name is no folder"},
      {{"-j", "0", "x"}, "--jobs: 0 is not a whole number from 1 to 1024"},
      {{"--jobs", "1025", "x"}, "--jobs: 1025 is not a whole number from 1 to 1024"},
      {{"-j", "two", "x"}, "--jobs: two is not a whole number from 1 to 1024"},
  };
  for (const Case& c : cases) {
    Read read = ReadOf(c.args);
    EXPECT_EQ(read.Status, 2) << c.error;
    // Compares the first line alone, so text after it may change freely; without a line break the
    // whole text is compared. A wrong count given with -j is reported under --jobs.
    EXPECT_EQ(read.Err.substr(0, read.Err.find('\n')), std::string("orolift-tiles: ") + c.error);
    EXPECT_EQ(read.Out, "");
  }
}

// The callback demands inputs only when no folder is to be checked.
TEST(Options, CheckNeedsNoInputs) {
  Read read = ReadOf({"--check", "tiles"});
  EXPECT_FALSE(read.Status) << read.Err;
  EXPECT_EQ(read.Values.CheckFolder, "tiles");
}

TEST(Options, TheVersionNamesGdal) {
  Read read = ReadOf({"--version"});
  EXPECT_EQ(read.Status, 0);
  // Looks for the opening of the bracketed text alone, so the test holds with any GDAL release.
  EXPECT_NE(read.Out.find(" (GDAL "), std::string::npos) << read.Out;
}

}  // namespace
}  // namespace tiles
