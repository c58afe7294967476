#include "tiles/options.h"

#include <gtest/gtest.h>

namespace tiles {
namespace {

TEST(Options, ValuesInBothForms) {
  ParsedOptions parsed = ParseOptions(
      {"--tile", "N49E007", "--tile=s01w075", "--out=tiles", "--for", "LAKES.LWM", "--resampling",
       "cubic", "--voids=keep", "--outside", "-5", "--overwrite", "data", "--", "--odd name.hgt"});
  ASSERT_EQ(parsed.Error, "");
  const Options& o = parsed.Values;
  EXPECT_EQ(o.Tiles, (std::vector<TileCorner>{{7, 49}, {-75, -1}}));
  EXPECT_EQ(o.OutFolder, "tiles");
  EXPECT_EQ(o.Sources, std::vector<std::string>{"LAKES.LWM"});
  EXPECT_EQ(o.Method, Resampling::Cubic);
  EXPECT_EQ(o.VoidHandling, Voids::Keep);
  EXPECT_EQ(o.Outside, -5);
  EXPECT_TRUE(o.Overwrite);
  EXPECT_EQ(o.Inputs, (std::vector<std::string>{"data", "--odd name.hgt"}));
}

TEST(Options, Defaults) {
  ParsedOptions parsed = ParseOptions({"N49E007.hgt"});
  ASSERT_EQ(parsed.Error, "");
  EXPECT_EQ(parsed.Values.OutFolder, ".");
  EXPECT_EQ(parsed.Values.Method, Resampling::Default);
  EXPECT_EQ(parsed.Values.VoidHandling, Voids::Fill);
  EXPECT_FALSE(parsed.Values.Outside);
  EXPECT_FALSE(parsed.Values.Overwrite);
}

TEST(Options, WrongUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{}, "no inputs: name the elevation files or folders"},
      {{"--tile"}, "--tile needs a value"},
      {{"--tile", "N49", "x"}, "--tile N49: not a tile name like N49E007 or S01W075"},
      {{"--outside", "32768", "x"},
       "--outside 32768: not a height in whole metres from -32767 to 32767"},
      {{"--outside", "-32768", "x"},
       "--outside -32768: not a height in whole metres from -32767 to 32767"},
      {{"--outside", "1.5", "x"},
       "--outside 1.5: not a height in whole metres from -32767 to 32767"},
      {{"--voids", "drop", "x"}, "--voids drop: not one of fill, keep"},
      {{"--check", "tiles", "x.hgt"},
       "--check reads the tiles of a folder and takes no inputs, --for or --tile"},
      {{"--out=", "x"}, "--out needs a folder"},
      {{"-v", "x"}, "unknown option -v"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseOptions(c.args).Error, c.error) << c.args.size();
}

TEST(Options, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(ParseOptions({"--help"}).Error, "");
  EXPECT_TRUE(ParseOptions({"-h"}).Values.Help);
  EXPECT_TRUE(ParseOptions({"--version"}).Values.Version);
  EXPECT_EQ(ParseOptions({"--check", "tiles"}).Error, "");
}

}  // namespace
}  // namespace tiles
