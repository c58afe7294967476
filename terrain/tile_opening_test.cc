#include "terrain/tile_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "terrain/cell_locator.h"
#include "terrain/tile_naming.h"
#include "tests/scratch_folder.h"

namespace {

TEST(TilesNeeded, StrictTestsOnTheCellEdges) {
  const struct {
    float Xoffs, Yoffs;
    bool East, South, SouthEast;
  } cases[] = {
      {0.5f, 0.8125f, false, false, false},      // column 400, row 120: the primary alone
      {0.53125f, 0.8125f, false, false, false},  // east edge exactly on the tile border
      {0.5625f, 0.8125f, true, false, false},    // east edge beyond it
      {0.5f, 0.3515625f, false, false, false},   // south edge exactly on the tile border
      {0.5f, 0.34375f, false, true, false},      // south edge below it
      {0.5f, 0.0f, false, true, false},          // corner on a whole degree: wholly in the south
      {0.96875f, 0.21875f, true, true, true},    // column 401, row 116: all four
      {0.0f, 0.0f, false, true, false},          // no cell line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Xoffs) + ", " + std::to_string(c.Yoffs));
    NeededTiles needed = TilesNeeded(c.Xoffs, c.Yoffs);
    EXPECT_EQ(needed.East, c.East);
    EXPECT_EQ(needed.South, c.South);
    EXPECT_EQ(needed.SouthEast, c.SouthEast);
  }
}

constexpr const char* kDefault = "C:\\mapdata\\DEMs\\";
constexpr const char* kPrompt = "Give disk and dirctory of your DEM-files ? \n";

// The lines of one round of the recovery: the missing primary, the prompt and the new folder.
std::string Recovery(const std::string& DEM1, const std::string& folder) {
  return "   File  - " + DEM1 + " - not found !!!\n\n" + kPrompt +
         "asuming DEM-files are in directory: \"" + folder + "\"\n";
}

// A run placed on the cell of `column` and `row`, its tiles named, the folder answers in
// `script`.
std::unique_ptr<::Run> CellRun(float column, float row, const char* script) {
  auto run = std::make_unique<::Run>();
  run->Screen.Scripted = true;
  run->Screen.Script = script;
  run->XCell1 = column;
  run->YCell1 = row;
  PlaceCell(*run);
  NameTiles(*run);
  return run;
}

// Moves the four paths into `folder` by hand, as a successful recovery would have done.
void UseFolder(::Run& run, const std::string& folder) {
  for (std::string* path : {&run.DEM1, &run.DEM2, &run.DEM3, &run.DEM4})
    *path = folder + path->substr(std::string(kDefault).size());
  run.DemFolder = folder;
}

void ExpectOpen(const ::Run& run, int channel, const std::string& path) {
  SCOPED_TRACE("channel " + std::to_string(channel));
  EXPECT_EQ(run.Files.List[channel].Mode, ChannelMode::ByteReading);
  EXPECT_EQ(run.Files.List[channel].Name, path);
}

TEST(OpenTiles, PrimaryAloneIsFoundAfterTheFolderPrompt) {
  // Without the trailing backslash the answer gets one; with it the answer stays as it is.
  for (const char* script : {"tiles\n", "tiles\\\n"}) {
    SCOPED_TRACE(script);
    TempFolder folder;
    folder.Put("tiles/N47E007.DEM", "tile");
    auto run = CellRun(400, 120, script);
    ASSERT_TRUE(OpenTiles(*run));
    EXPECT_EQ(run->Screen.Transcript, Recovery(std::string(kDefault) + "N47E007.DEM", "tiles\\"));
    EXPECT_EQ(run->DemFolder, "tiles\\");
    EXPECT_EQ(run->DEM1, "tiles\\N47E007.DEM");
    EXPECT_EQ(run->DEM2, "tiles\\N47E008.DEM");
    EXPECT_EQ(run->DEM3, "tiles\\N46E007.DEM");
    EXPECT_EQ(run->DEM4, "tiles\\N46E008.DEM");
    ExpectOpen(*run, 1, "tiles\\N47E007.DEM");
    for (int channel = 2; channel <= 4; ++channel) EXPECT_FALSE(IsOpen(run->Files, channel));
    // Tiles that are not needed are not opened, so opening for byte reading creates none.
    for (const char* name : {"N47E008.DEM", "N46E007.DEM", "N46E008.DEM"})
      EXPECT_FALSE(std::filesystem::exists(folder.path() / "tiles" / name)) << name;
    EXPECT_EQ(run->Xoffs, 0.5f);
    EXPECT_EQ(run->Yoffs, 0.8125f);
  }
}

TEST(OpenTiles, FolderPromptRepeatsWhileThePrimaryIsMissing) {
  TempFolder folder;
  folder.Put("tiles/N47E007.DEM", "tile");
  folder.Put("empty/.keep", "");
  // An empty answer is the root folder; then a folder without the tile; then the right one.
  auto run = CellRun(400, 120, "\nempty\ntiles\n");
  ASSERT_TRUE(OpenTiles(*run));
  EXPECT_EQ(run->Screen.Transcript, Recovery(std::string(kDefault) + "N47E007.DEM", "\\") +
                                        Recovery("\\N47E007.DEM", "empty\\") +
                                        Recovery("empty\\N47E007.DEM", "tiles\\"));
  EXPECT_EQ(run->DEM1, "tiles\\N47E007.DEM");
  EXPECT_EQ(run->DEM4, "tiles\\N46E008.DEM");
  ExpectOpen(*run, 1, "tiles\\N47E007.DEM");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "empty" / "N47E007.DEM"));
}

TEST(OpenTiles, AllFourAreProvenThenOpenedOnTheirChannels) {
  TempFolder folder;
  for (const char* name : {"N49E007.DEM", "N49E008.DEM", "N48E007.DEM", "N48E008.DEM"})
    folder.Put(std::string("tiles/") + name, "tile");
  auto run = CellRun(401, 116, "tiles\n");
  ASSERT_TRUE(OpenTiles(*run));
  EXPECT_EQ(run->Screen.Transcript, Recovery(std::string(kDefault) + "N49E007.DEM", "tiles\\"));
  ExpectOpen(*run, 1, "tiles\\N49E007.DEM");
  ExpectOpen(*run, 2, "tiles\\N49E008.DEM");
  ExpectOpen(*run, 3, "tiles\\N48E007.DEM");
  ExpectOpen(*run, 4, "tiles\\N48E008.DEM");
}

TEST(OpenTiles, MissingNeighbourEndsTheRunWithoutPrompt) {
  const struct {
    const char* what;
    float column, row;
    const char* present;  // blank-separated tiles in the folder
    const char* missing;  // the tile the message names
  } cases[] = {
      {"east", 401, 116, "N49E007.DEM N48E007.DEM N48E008.DEM", "N49E008.DEM"},
      {"south", 401, 116, "N49E007.DEM N49E008.DEM N48E008.DEM", "N48E007.DEM"},
      {"south-east", 401, 116, "N49E007.DEM N49E008.DEM N48E007.DEM", "N48E008.DEM"},
      {"east and south: the east is tested first", 401, 116, "N49E007.DEM N48E008.DEM",
       "N49E008.DEM"},
      {"south of a cell without east tile", 400, 116, "N49E007.DEM", "N48E007.DEM"},
      {"east of a cell without south tile", 401, 120, "N47E007.DEM", "N47E008.DEM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::string present = c.present;
    for (std::size_t at = 0; at < present.size(); at += 12)
      folder.Put("tiles/" + present.substr(at, 11), "tile");
    auto run = CellRun(c.column, c.row, "");
    UseFolder(*run, "tiles\\");
    EXPECT_FALSE(OpenTiles(*run));
    EXPECT_EQ(run->Screen.Transcript,
              std::string("\n   File  - tiles\\") + c.missing + " - not found !!!\n");
    // Nothing is opened for good while a needed tile is unproven, and no tile is created.
    for (int channel = 1; channel <= 4; ++channel) EXPECT_FALSE(IsOpen(run->Files, channel));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "tiles" / c.missing));
  }
}

TEST(OpenTiles, PrimaryMissingComesFirstThenTheNeighbour) {
  TempFolder folder;
  folder.Put("tiles/N49E007.DEM", "tile");
  auto run = CellRun(400, 116, "tiles\n");
  EXPECT_FALSE(OpenTiles(*run));
  EXPECT_EQ(run->Screen.Transcript, Recovery(std::string(kDefault) + "N49E007.DEM", "tiles\\") +
                                        "\n   File  - tiles\\N48E007.DEM - not found !!!\n");
}

TEST(OpenTiles, PolarCellPathsMoveWithEverythingAfterTheOldFolder) {
  // Row 0 has no latitude piece: the file names are E007.DEM and E008.DEM, shorter than the
  // usual eleven characters; the corner on the pole needs the south tile, the same file.
  TempFolder folder;
  folder.Put("tiles/E007.DEM", "tile");
  auto run = CellRun(400, 0, "elsewhere\ntiles\n");
  ASSERT_TRUE(OpenTiles(*run));
  EXPECT_EQ(run->Screen.Transcript, Recovery(std::string(kDefault) + "E007.DEM", "elsewhere\\") +
                                        Recovery("elsewhere\\E007.DEM", "tiles\\"));
  EXPECT_EQ(run->DEM1, "tiles\\E007.DEM");
  EXPECT_EQ(run->DEM2, "tiles\\E008.DEM");
  EXPECT_EQ(run->DEM3, "tiles\\E007.DEM");
  EXPECT_EQ(run->DEM4, "tiles\\E008.DEM");
  ExpectOpen(*run, 1, "tiles\\E007.DEM");
  ExpectOpen(*run, 3, "tiles\\E007.DEM");
  EXPECT_FALSE(IsOpen(run->Files, 2));
  EXPECT_FALSE(IsOpen(run->Files, 4));
}

}  // namespace
