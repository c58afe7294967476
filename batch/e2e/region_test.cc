// A region converted in one go: sources over several cells, some sharing tiles, converted by
// orolift-batch with a tile folder of synthetic tiles. Every output must be byte for byte what
// the converter gives when it is run by hand on that source, in a folder of its own with its
// answers piped; a malformed source fails with the converter's message while the others
// convert; names that are taken give free names; the summary CSV holds a row per source.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/e2e/batch_runner.h"
#include "tests/e2e/case_runner.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

using namespace batch_e2e;

// The tiles of the region: the corner of four tiles at 8 east, 49 north, and one more south.
constexpr int kTiles[][2] = {{7, 49}, {8, 49}, {7, 48}, {8, 48}, {7, 47}};

std::string TileName(int lon, int lat) {
  return "N" + std::to_string(lat) + "E00" + std::to_string(lon) + ".DEM";
}

// A source and the name under which a user converts it by hand (8+3).
struct RegionSource {
  std::string Path;  // under the region's folder
  int Column, Row;
  std::string HandName;
};

const std::vector<RegionSource> kRegion = {
    {"region/CORNER.LWM", 401, 116, "CORNER.LWM"},  // all four tiles around 8 E, 49 N
    {"region/EDGE.LWM", 400, 116, "EDGE.LWM"},      // N49E007 and N48E007, which CORNER needs too
    {"region/SOUTH.LWM", 400, 120, "SOUTH.LWM"},    // N47E007 alone
    {"region/east.lwm", 402, 118, "EAST.LWM"},      // N48E008 alone, which CORNER needs too
    {"a/LAKES.LWM", 401, 116, "LAKES.LWM"},         // two sources of one name
    {"b/LAKES.LWM", 400, 120, "LAKES.LWM"},
};

// A source whose last polygon ends before its points do; its name is too long for the
// converter's name test, so the batch hands it over under another.
constexpr const char* kMalformed = "region/MALFORMED_SOURCE.LWM";

std::string MalformedSource() {
  std::string source = SourceOfCell(401, 116, 2);
  return source + "    lwmpoly2 5, 1, 0, 0\r\n        lwmpoint 10, 10\r\n";
}

// A minimal reader of the summary's comma-separated values: fields, quoted or not.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The lowest and highest height of the point lines of a temporary file, as whole numbers, and
// the range of the first polygon header of an output: what the summary is to say.
struct Heights {
  int Lowest = 32000, Highest = -32000;
};

Heights HeightsOfPoints(const std::string& temp) {
  Heights heights;
  for (const std::string& line : LinesOf(temp)) {
    if (line.find("LWMPoint3") == std::string::npos) continue;
    int height = std::stoi(line.substr(line.rfind(',') + 1));
    heights.Lowest = std::min(heights.Lowest, height);
    heights.Highest = std::max(heights.Highest, height);
  }
  return heights;
}

std::string HeaderRange(const std::string& output) {
  for (const std::string& line : LinesOf(output)) {
    std::size_t header = line.find("LWMPoly3");
    if (header == std::string::npos) continue;
    // "... 0,  LOWEST, 0, HIGHEST, 0"
    std::vector<std::string> fields;
    std::istringstream split(line.substr(header));
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    auto trimmed = [](std::string text) {
      text.erase(0, text.find_first_not_of(' '));
      return text.substr(0, text.find_last_not_of(" \r") + 1);
    };
    return trimmed(fields[fields.size() - 4]) + ".." + trimmed(fields[fields.size() - 2]);
  }
  return "";
}

class Region : public testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScratchFolder("batch-region");
    fs::create_directories(root_ / "tiles");
    for (const auto& tile : kTiles) {
      int lon = tile[0], lat = tile[1];
      ASSERT_TRUE(WriteTile((root_ / "tiles" / TileName(lon, lat)).string(),
                            [&](int c, int r) { return SmoothTerrain(lon, lat, c, r); }));
    }
    for (const RegionSource& source : kRegion)
      Put(root_ / source.Path, SourceOfCell(source.Column, source.Row));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The converter run by hand on `source` under the name `name` with `answers`, in a folder of
  // its own: what it showed and wrote.
  struct HandRun {
    e2e::ProgramRun Run;
    std::string Output, Temp;
  };
  HandRun ByHand(const std::string& source, const std::string& name, const std::string& answers) {
    fs::path folder = MakeScratchFolder("batch-hand");
    Put(folder / name, e2e::ReadFile(root_ / source));
    HandRun hand;
    hand.Run = e2e::RunProgramIn(folder, answers);
    hand.Output = e2e::ReadFile(folder / "OUTPUT.ASM");
    hand.Temp = e2e::ReadFile(folder / "TEMP1.TMP");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return hand;
  }
  HandRun WithHeights(const RegionSource& source) {
    HandRun hand = ByHand(source.Path, source.HandName,
                          "\n" + source.HandName + "\n" + (root_ / "tiles").string() + "\n");
    EXPECT_EQ(hand.Run.Status, 0) << source.Path << "\n" << hand.Run.Console;
    EXPECT_NE(hand.Output, "") << source.Path;
    return hand;
  }

  fs::path root_;
};

TEST_F(Region, EveryOutputIsTheConvertersOwnAndAMalformedSourceFailsAlone) {
  Put(root_ / kMalformed, MalformedSource());
  Put(root_ / "out" / "lakes.asm", "an earlier output\r\n");
  // Without the checker, which would refuse the malformed source before its conversion, so
  // that the converter meets it.
  const std::string no_checker = (root_ / "no-checker").string();
  CommandRun run = RunBatch(
      root_,
      {"--tiles", "tiles", "--out", "out", "-j", "3", "region", "a/LAKES.LWM", "b/LAKES.LWM"},
      {"OROLIFT_CHECK=" + no_checker});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "orolift-batch: the checker orolift-check is not found (looked at " +
                         no_checker + "); the sources are converted unchecked\n");

  // Each output is named after its source; the two LAKES take the free names after the
  // earlier output, which keeps its bytes.
  const std::map<std::string, std::string> kOutputs = {
      {"region/CORNER.LWM", "CORNER.ASM"}, {"region/EDGE.LWM", "EDGE.ASM"},
      {"region/SOUTH.LWM", "SOUTH.ASM"},   {"region/east.lwm", "east.ASM"},
      {"a/LAKES.LWM", "LAKES1.ASM"},       {"b/LAKES.LWM", "LAKES2.ASM"},
  };
  for (const RegionSource& source : kRegion) {
    HandRun hand = WithHeights(source);
    EXPECT_EQ(e2e::ReadFile(root_ / "out" / kOutputs.at(source.Path)), hand.Output) << source.Path;
  }
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "lakes.asm"), "an earlier output\r\n");
  EXPECT_EQ(Entries(root_ / "out"),
            (std::vector<std::string>{"CORNER.ASM", "EDGE.ASM", "LAKES1.ASM", "LAKES2.ASM",
                                      "SOUTH.ASM", "east.ASM", "lakes.asm", "orolift-batch.csv"}));

  // The malformed source fails with the converter's own message, its name put back.
  HandRun bad = ByHand(kMalformed, "BAD.LWM", "\nBAD.LWM\n" + (root_ / "tiles").string() + "\n");
  ASSERT_EQ(bad.Run.Status, 255);
  std::vector<std::string> hand_lines = LinesOf(bad.Run.Console);
  // The message, and the line about the temporary file that the lifting pass was writing.
  ASSERT_GE(hand_lines.size(), 2u);
  EXPECT_EQ(hand_lines.back(), "TEMP1.TMP was incomplete and has been removed");
  std::string message = hand_lines[hand_lines.size() - 2];
  ASSERT_TRUE(
      message.starts_with("Eingabe über das Ende der Datei hinaus in the lifting pass, line "))
      << message;
  ASSERT_TRUE(message.ends_with(" of BAD.LWM")) << message;
  message.replace(message.size() - 7, 7, "MALFORMED_SOURCE.LWM");
  // In English, as every companion says it.
  message.replace(0, std::string("Eingabe über das Ende der Datei hinaus").size(),
                  "ends too early");
  EXPECT_NE(run.Out.find(std::string(kMalformed) + " failed: " + message + "\n"), std::string::npos)
      << run.Out;

  // The console: a plain line for every source that ended, then the summary.
  std::vector<std::string> lines = LinesOf(run.Out);
  ASSERT_GE(lines.size(), 17u) << run.Out;
  EXPECT_EQ(lines[0], "orolift-batch: 7 sources, tiles in tiles, 3 at once, into out");
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(lines[i].substr(0, 6), "[" + std::to_string(i) + "/7] ");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9].substr(0, 6), "Source");
  EXPECT_NE(run.Out.find("LAKES1.ASM (LAKES.ASM is taken)"), std::string::npos);
  EXPECT_TRUE(lines.back().starts_with("6 converted, 1 failed, of 7 in ")) << lines.back();
  EXPECT_TRUE(lines.back().ends_with("; the summary is in out/orolift-batch.csv"));

  // The summary: a row per source, in the order they were named.
  auto rows = ParseCsv(e2e::ReadFile(root_ / "out" / "orolift-batch.csv"));
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"source", "result", "cell", "points", "lowest", "highest",
                                      "span", "output", "temp", "seconds", "message", "findings",
                                      "invented", "filled", "outside"}));
  const std::vector<std::string> kOrder = {"region/CORNER.LWM", "region/EDGE.LWM", kMalformed,
                                           "region/SOUTH.LWM",  "region/east.lwm", "a/LAKES.LWM",
                                           "b/LAKES.LWM"};
  for (std::size_t i = 0; i < kOrder.size(); ++i) {
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), 15u);
    EXPECT_EQ(row[0], kOrder[i]);
    EXPECT_EQ(row[11], "");  // unchecked
    if (kOrder[i] == kMalformed) {
      EXPECT_EQ(row[1], "failed");
      EXPECT_EQ(row[2], "401/116");
      EXPECT_EQ(row[7], "");
      EXPECT_EQ(row[10], message);
      EXPECT_EQ(std::vector<std::string>(row.begin() + 12, row.end()),
                (std::vector<std::string>{"", "", ""}));  // nothing was counted
      continue;
    }
    EXPECT_EQ(row[1], "converted");
    // Tiles without masks invent no height.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 12, row.end()),
              (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(row[3], "240");  // five areas of two lakes of 24 points
    EXPECT_EQ(row[7], kOutputs.at(kOrder[i]));
    EXPECT_EQ(row[10], kOutputs.at(kOrder[i]).starts_with("LAKES") ? "LAKES.ASM is taken" : "");
    // The span of 0..255 is the range of the output's polygon headers.
    std::string output = e2e::ReadFile(root_ / "out" / row[7]);
    std::string span = row[6];
    std::size_t dots = span.find("..");
    ASSERT_NE(dots, std::string::npos) << span;
    EXPECT_NE(
        output.find(",  " + span.substr(0, dots) + ", 0, " + span.substr(dots + 2) + ", 0\r\n"),
        std::string::npos)
        << span;
  }
  EXPECT_EQ(rows[1][2], "401/116");
  EXPECT_EQ(rows[4][2], "400/120");
}

TEST_F(Region, KeptTemporaryFilesAreTheConvertersOwnAndShareTheirOutputsNumber) {
  Put(root_ / "out" / "LAKES.TMP", "an earlier temporary file\r\n");
  CommandRun run = RunBatch(root_, {"--keep-temp", "--tiles", "tiles", "--out", "out",
                                    "region/CORNER.LWM", "a/LAKES.LWM", "b/LAKES.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  const std::vector<std::pair<std::size_t, std::string>> kKept = {
      {0, "CORNER"}, {4, "LAKES1"}, {5, "LAKES2"}};
  for (const auto& [index, stem] : kKept) {
    HandRun hand = WithHeights(kRegion[index]);
    EXPECT_EQ(e2e::ReadFile(root_ / "out" / (stem + ".ASM")), hand.Output) << stem;
    EXPECT_EQ(e2e::ReadFile(root_ / "out" / (stem + ".TMP")), hand.Temp) << stem;
  }
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "LAKES.TMP"), "an earlier temporary file\r\n");
  EXPECT_FALSE(fs::exists(root_ / "out" / "LAKES.ASM"));
  EXPECT_NE(run.Out.find("LAKES1.ASM + LAKES1.TMP (LAKES.ASM is taken)"), std::string::npos)
      << run.Out;
}

TEST_F(Region, TheOtherModesAreTheConvertersOwnToo) {
  // Without heights no tile is read; the default output folder is the current one.
  CommandRun run =
      RunBatch(root_, {"--mode", "no-heights", "region/CORNER.LWM", "region/SOUTH.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  for (std::size_t index : {0u, 2u}) {
    const RegionSource& source = kRegion[index];
    HandRun hand = ByHand(source.Path, source.HandName, "2\n" + source.HandName + "\n");
    EXPECT_NE(hand.Output, "");
    EXPECT_EQ(e2e::ReadFile(root_ / (fs::path(source.Path).stem().string() + ".ASM")), hand.Output);
    // The temporary files of these runs are the sources of the next mode.
    Put(root_ / "temps" / (fs::path(source.Path).stem().string() + ".TMP"),
        WithHeights(source).Temp);
  }
  EXPECT_NE(run.Out.find("the summary is in orolift-batch.csv"), std::string::npos) << run.Out;

  // A folder of temporary files scaled again: its *.TMP files.
  Put(root_ / "temps" / "notes.txt", "not a source");
  run = RunBatch(root_, {"--mode", "from-temp", "--out", "scaled", "temps"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  for (const char* stem : {"CORNER", "SOUTH"}) {
    HandRun hand = ByHand(std::string("temps/") + stem + ".TMP", "TEMP1.TMP", "t\nTEMP1.TMP\n");
    EXPECT_EQ(hand.Run.Status, 0);
    EXPECT_NE(hand.Output, "");
    EXPECT_EQ(e2e::ReadFile(root_ / "scaled" / (std::string(stem) + ".ASM")), hand.Output) << stem;
  }
  EXPECT_EQ(Entries(root_ / "scaled"),
            (std::vector<std::string>{"CORNER.ASM", "SOUTH.ASM", "orolift-batch.csv"}));
  // The heights of a file scaled again are those of its point lines, not the widened range.
  auto rows = ParseCsv(e2e::ReadFile(root_ / "scaled" / "orolift-batch.csv"));
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<std::string>& row = rows[i + 1];
    Heights heights = HeightsOfPoints(e2e::ReadFile(root_ / row[0]));
    EXPECT_EQ(row[4], std::to_string(heights.Lowest)) << row[0];
    EXPECT_EQ(row[5], std::to_string(heights.Highest)) << row[0];
    EXPECT_EQ(row[6], HeaderRange(e2e::ReadFile(root_ / "scaled" / row[7]))) << row[0];
  }
}

TEST_F(Region, TheHeightsAreTheDatasAndTheirScaledSpanHasAColumnOfItsOwn) {
  std::vector<std::string> args = {"--tiles", "tiles", "--out", "out"};
  for (const RegionSource& source : kRegion) args.push_back(source.Path);
  CommandRun run = RunBatch(root_, args);
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  auto rows = ParseCsv(e2e::ReadFile(root_ / "out" / "orolift-batch.csv"));
  ASSERT_EQ(rows.size(), kRegion.size() + 1);
  bool widened = false;
  for (std::size_t i = 0; i < kRegion.size(); ++i) {
    HandRun hand = WithHeights(kRegion[i]);
    Heights heights = HeightsOfPoints(hand.Temp);
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), 15u);
    EXPECT_EQ(row[11], "0") << kRegion[i].Path;  // checked with heights, and clean
    EXPECT_EQ(row[4], std::to_string(heights.Lowest)) << kRegion[i].Path;
    EXPECT_EQ(row[5], std::to_string(heights.Highest)) << kRegion[i].Path;
    EXPECT_EQ(row[6], HeaderRange(hand.Output)) << kRegion[i].Path;
    // The table says the same, in its columns Heights (m) and 0..255 (m).
    std::string real = std::to_string(heights.Lowest) + ".." + std::to_string(heights.Highest);
    std::size_t at = run.Out.find("\n" + kRegion[i].Path + "  ", run.Out.find("\nSource "));
    ASSERT_NE(at, std::string::npos) << run.Out;
    std::string line = run.Out.substr(at + 1, run.Out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find("  " + real + "  "), std::string::npos) << line;
    EXPECT_NE(line.find("  " + row[6] + "  ", line.find(real) + real.size() - 1), std::string::npos)
        << line;
    widened = widened || heights.Highest - heights.Lowest < 256;
  }
  // A range narrower than 256 m is widened before the converter scales: the two differ.
  EXPECT_TRUE(widened);
}

TEST_F(Region, AnOutputOverwritesTheFileOfItsNameOnlyWithOverwrite) {
  Put(root_ / "out" / "LAKES.ASM", "an earlier output\r\n");
  Put(root_ / "out" / "LAKES.TMP", "an earlier temporary file\r\n");
  Put(root_ / "out" / "orolift-batch.csv", "an earlier summary\r\n");
  CommandRun run = RunBatch(root_, {"--overwrite", "--keep-temp", "--tiles", "tiles", "--out",
                                    "out", "a/LAKES.LWM", "b/LAKES.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The first source takes the names; the second, of the same stem, the next ones.
  HandRun first = WithHeights(kRegion[4]), second = WithHeights(kRegion[5]);
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "LAKES.ASM"), first.Output);
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "LAKES.TMP"), first.Temp);
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "LAKES1.ASM"), second.Output);
  EXPECT_EQ(e2e::ReadFile(root_ / "out" / "LAKES1.TMP"), second.Temp);
  EXPECT_EQ(Entries(root_ / "out"),
            (std::vector<std::string>{"LAKES.ASM", "LAKES.TMP", "LAKES1.ASM", "LAKES1.TMP",
                                      "orolift-batch.csv"}));
  EXPECT_EQ(ParseCsv(e2e::ReadFile(root_ / "out" / "orolift-batch.csv")).size(), 3u);
  // The earlier file of the name does not count; the name the first source took does.
  EXPECT_NE(run.Out.find("a/LAKES.LWM: LAKES.ASM, "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("b/LAKES.LWM: LAKES1.ASM (LAKES.ASM is taken), "), std::string::npos)
      << run.Out;
}

TEST_F(Region, ASourceWhoseTileIsMissingFailsAloneWithoutRunningTheConverter) {
  fs::remove(root_ / "tiles" / TileName(7, 47));
  CommandRun run = RunBatch(root_, {"--tiles", "tiles", "--out", "out", "region/CORNER.LWM",
                                    "region/SOUTH.LWM", "region/EDGE.LWM"});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("region/SOUTH.LWM failed: tile N47E007.DEM is not in tiles/\n"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(Entries(root_ / "out"),
            (std::vector<std::string>{"CORNER.ASM", "EDGE.ASM", "orolift-batch.csv"}));
}

TEST_F(Region, SourcesThatCannotBeReadFailAlone) {
  ASSERT_EQ(mkfifo((root_ / "region" / "PIPE.LWM").c_str(), 0644), 0);
  std::vector<std::string> args = {"--tiles", "tiles",           "--out",
                                   "out",     "region/PIPE.LWM", "region/CORNER.LWM"};
  if (geteuid() != 0) {  // the superuser reads every file
    Put(root_ / "region" / "LOCKED.LWM", SourceOfCell(401, 116));
    fs::permissions(root_ / "region" / "LOCKED.LWM", fs::perms::none);
    args.push_back("region/LOCKED.LWM");
  }
  CommandRun run = RunBatch(root_, args);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("region/PIPE.LWM failed: is no file to read\n"), std::string::npos)
      << run.Out;
  if (geteuid() != 0) {
    EXPECT_NE(run.Out.find("region/LOCKED.LWM failed: cannot be read: Permission denied\n"),
              std::string::npos)
        << run.Out;
  }
  EXPECT_TRUE(fs::exists(root_ / "out" / "CORNER.ASM"));
}

}  // namespace
