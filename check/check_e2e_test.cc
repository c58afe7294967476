// End-to-end tests of orolift-check: the real program in a scratch folder, on the bundled
// example and on small faulty copies of it, and the real converter on the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

namespace fs = std::filesystem;

// Reads the file at the first call and returns the same text after that. The bytes have to stay as
// they are in the file, because several edits below look for \r\n.
const std::string& Example() {
  static const std::string text = ReadFileBytes(fs::path(OROLIFT_SOURCE_DIR) / "example/LAKES.LWM");
  return text;
}

using Edits = std::vector<std::pair<std::string, std::string>>;

// The example with each text of `edits` (each standing in it once) replaced.
std::string EditedExample(const Edits& edits) {
  std::string text = Example();
  for (const auto& [from, to] : edits) {
    std::size_t at = text.find(from);
    // EXPECT and not ASSERT, because an ASSERT_ macro returns without a value and cannot stand in
    // a function that returns a string. A missing text is recorded as a failure and its edit is
    // left out.
    EXPECT_NE(at, std::string::npos) << from;
    // When nothing was found, at is npos and at + 1 wraps round to 0: this search starts from the
    // front, finds nothing either, and the test shows one failure and not two.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " stands more than once";
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// A scratch folder holding the four elevation tiles of the example's cell 401/116 in tiles/,
// for the converter's runs with heights.
class CheckE2e : public testing::Test {
 protected:
  // Runs once for the tests of CheckE2e and once more for those of Faults, which inherits it, and
  // sets folder_ anew each time. GoogleTest finishes one suite before it starts the next, so
  // TearDownTestSuite has dropped the former folder by then.
  static void SetUpTestSuite() {
    folder_ = new fs::path(MakeScratchFolder("check"));
    fs::create_directory(*folder_ / "tiles");
    for (auto [lon, lat] : {std::pair{7, 49}, {8, 49}, {7, 48}, {8, 48}}) {
      // The fixed "E00" gives a longitude of three digits for one-digit values alone: 7 and 49
      // make N49E007. The names have to be those that the converter asks for, which the CELLNOTE
      // row lists.
      std::string name = std::string("N") + std::to_string(lat) + "E00" + std::to_string(lon);
      ASSERT_TRUE(WriteTile((*folder_ / "tiles" / (name + ".DEM")).string(),
                            [=](int c, int r) { return SmoothTerrain(lon, lat, c, r); }));
    }
  }
  static void TearDownTestSuite() {
    std::error_code error;
    fs::remove_all(*folder_, error);
    delete folder_;
  }

  // A folder of its own for one file, beside the tiles.
  fs::path Here(const std::string& name) {
    // create_directory takes an existing folder without an error, so two tests with the same name
    // would work among each other's files, TEMP1.TMP and OUTPUT.ASM included. A name should
    // therefore be used by one run of the suite alone.
    fs::path here = *folder_ / name;
    fs::create_directory(here);
    return here;
  }

  // The program goes in front of the arguments, in the copy that the by-value parameter makes. The
  // run starts in `here`, so files can be named without a folder and the messages show the bare
  // name.
  static CommandRun Check(const fs::path& here, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), OROLIFT_CHECK);
    return RunCommandIn(here, arguments);
  }

  // The converter with the menu answers `answers`.
  static CommandRun Convert(const fs::path& here, const std::string& answers) {
    // The answers go to the converter's prompts, one on each line: the mode (an empty line for
    // heights, 2 for none, t for the output pass over a temporary file), then the file name, and
    // with heights the folder of the tiles.
    return RunCommandIn(here, {OROLIFT_BINARY}, answers);
  }

  static fs::path* folder_;
};

fs::path* CheckE2e::folder_ = nullptr;

// Compares the whole output, so a false finding on a correct source shows up here. The rows of
// kFaults start from the same counts: an edit that adds or removes lines moves them from 93.
TEST_F(CheckE2e, TheExampleIsClean) {
  fs::path here = Here("example");
  WriteFileBytes(here / "LAKES.LWM", Example());
  CommandRun run = Check(here, {"LAKES.LWM"});
  EXPECT_EQ(run.Out, "1 file, 93 lines, 7 polygons, 64 points: no findings\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Status, 0);
}

// Saved with LF line ends alone, the example reads as it does with CR LF: the converter takes
// each LF as a line end in a file without any CR.
TEST_F(CheckE2e, TheExampleWithLfLineEndsIsClean) {
  fs::path here = Here("example-lf");
  std::string lf;
  for (char c : Example())
    if (c != '\r') lf += c;
  WriteFileBytes(here / "LAKES.LWM", lf);
  CommandRun run = Check(here, {"LAKES.LWM"});
  EXPECT_EQ(run.Out, "1 file, 93 lines, 7 polygons, 64 points: no findings\n");
  EXPECT_EQ(run.Status, 0);
}

// The temporary file and the output that the converter itself makes of the example, with
// heights from the tiles and without.
TEST_F(CheckE2e, TheConvertersOwnFilesAreClean) {
  // The first character of the answers also picks the folder, so the second run does not meet the
  // files of the first. The folder of the tiles is sent in both modes, though the mode 2 can do
  // without it, as TemporaryFiles shows.
  for (const char* answers : {"\nLAKES.LWM\n", "2\nLAKES.LWM\n"}) {
    fs::path here = Here(answers[0] == '2' ? "no-heights" : "heights");
    WriteFileBytes(here / "LAKES.LWM", Example());
    ASSERT_EQ(Convert(here, answers + (*folder_ / "tiles").string() + "\n").Status, 0);
    CommandRun run = Check(here, {"TEMP1.TMP", "OUTPUT.ASM"});
    // The temporary file has 115 lines and the output 122, which makes 237; both hold the
    // example's 7 polygons and 64 points, so the sums are 14 and 128.
    EXPECT_EQ(run.Out, "2 files, 237 lines, 14 polygons, 128 points: no findings\n") << here;
    EXPECT_EQ(run.Status, 0);
  }
}

// The first point line of the temporary file `text` with the height -32768, a void.
std::string WithVoid(std::string text) {
  std::size_t point = text.find("LWMPoint3");
  // Searches back from the line end for the last comma with two blanks and steps three characters
  // on, to the third blank. The new height takes that blank too: "LWMPoint3   218,   128,   0"
  // becomes "LWMPoint3   218,   128,  -32768".
  std::size_t height = text.rfind(",  ", text.find("\r\n", point)) + 3;
  return text.replace(height, text.find("\r\n", point) - height, "-32768");
}

// Follows one void through both forms: first in a temporary file, where its point line is told,
// then in the output made from that file, where the height range of the headers tells of it.
TEST_F(CheckE2e, VoidsTakenAsHeights) {
  fs::path here = Here("voids");
  WriteFileBytes(here / "LAKES.LWM", Example());
  ASSERT_EQ(Convert(here, "\nLAKES.LWM\n" + (*folder_ / "tiles").string() + "\n").Status, 0);
  WriteFileBytes(here / "VOID.TMP", WithVoid(ReadFileBytes(here / "TEMP1.TMP")));
  CommandRun run = Check(here, {"VOID.TMP"});
  // The void stretches the range to 816 + 32768 = 33584, so the real heights are left with the top
  // of the scale, 253 to 255. Status 1 means that there are findings but the converter still gets
  // through the file.
  EXPECT_EQ(
      run.Out,
      "VOID.TMP:11: the height -32768 is a void of the elevation data, which the converter takes "
      "as a height: the file's height range runs from -32768 to 816, and the output gets the other "
      "heights as 253 to 255 of 0..255\n1 file, 115 lines, 7 polygons, 64 points: 1 finding\n");
  EXPECT_EQ(run.Status, 1);

  // The output made from it carries the void in the height range of its headers.
  fs::remove(here / "OUTPUT.ASM");
  // The first conversion left an OUTPUT.ASM of its own. With that one removed, the file checked
  // below can only come from VOID.TMP.
  ASSERT_EQ(Convert(here, "t\nVOID.TMP\n").Status, 0);
  run = Check(here, {"OUTPUT.ASM"});
  EXPECT_EQ(
      run.Out,
      "OUTPUT.ASM:9: the height range of the polygon headers starts at -32768: a void of the "
      "elevation data was taken as a height when this output was made, and the other heights were "
      "scaled from there, near 255\n1 file, 122 lines, 7 polygons, 64 points: 1 finding\n");
  EXPECT_EQ(run.Status, 1);
}

// A point line behind a comment of a temporary file, and the faults of an LWM3 file that end
// the output pass.
TEST_F(CheckE2e, TemporaryFiles) {
  fs::path here = Here("temporary");
  WriteFileBytes(here / "LAKES.LWM", Example());
  ASSERT_EQ(Convert(here, "2\nLAKES.LWM\n").Status, 0);
  std::string temp = ReadFileBytes(here / "TEMP1.TMP");
  std::size_t cell = temp.find("lwmcellid");
  std::size_t after = temp.find("\r\n", cell) + 2;
  WriteFileBytes(here / "NOTED.TMP",
                 std::string(temp).insert(after, "   ; LWMPoint3   1,   2,   900\r\n"));
  std::size_t point = temp.find("LWMPoint3   218,   128,   0");
  // 27 is the length of the text searched for, so the replacement covers it exactly and leaves the
  // line end alone. The new text has no comma at which the fields could be split.
  WriteFileBytes(here / "CUT.TMP",
                 std::string(temp).replace(point, 27, "LWMPoint3   218   128   0"));
  CommandRun run = Check(here, {"NOTED.TMP", "CUT.TMP"});
  // 231 lines are 116 and 115. Both files keep 64 points: the one behind the comment is not taken,
  // while the one that cannot be split is counted before the attempt. One file that ends the run
  // is enough for status 3.
  EXPECT_EQ(run.Out,
            "NOTED.TMP:6: a point line behind a comment: the output pass drops it, but the range "
            "scan takes its height 900 into the file's height range\nCUT.TMP:11: the point line "
            "cannot be taken apart (it needs two commas behind \"lwmpoint\", the first not right "
            "behind it), and the converter ends the run with \"invalid argument\"\n2 files, 231 "
            "lines, 14 polygons, 128 points: 2 findings; the converter could not convert 1 file\n");
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(Convert(here, "t\nCUT.TMP\n").Status, 255);
  EXPECT_EQ(Convert(here, "t\nNOTED.TMP\n").Status, 0);
}

TEST_F(CheckE2e, FilesTheConverterCannotTake) {
  fs::path here = Here("names");
  WriteFileBytes(here / "LAKESANDPONDS.LWM", Example());
  WriteFileBytes(here / "LAKES", Example());
  CommandRun run = Check(here, {"LAKESANDPONDS.LWM", "LAKES", "MISSING.LWM"});
  EXPECT_EQ(run.Out,
            "LAKESANDPONDS.LWM: the name has more than 8 characters before its point, and the "
            "converter's name prompt refuses it with \"file name to long, use DOS convention  8+3  "
            "!!!\"\nLAKES: the name has no point, and the converter's name prompt refuses it with "
            "\"file name extention missing !!!\"\nMISSING.LWM: cannot be read (no such file), and "
            "the converter says \"File - MISSING.LWM - not found!!\"\n3 files, 186 lines, 14 "
            "polygons, 128 points: 3 findings; the converter could not convert 1 file\n");
  EXPECT_EQ(run.Err, "orolift-check: MISSING.LWM: cannot be read (no such file)\n");
  EXPECT_EQ(run.Status, 3);
}

// The findings come first, each written as it is found, then the files with their counts, and
// last the summary, which orolift-batch reads.
TEST_F(CheckE2e, Json) {
  fs::path here = Here("json");
  WriteFileBytes(here / "COMMENT.LWM", EditedExample({{"222, 182", "222, 182 ; \"corner\""}}));
  CommandRun run = Check(here, {"--json", "COMMENT.LWM", "MISSING.LWM"});
  EXPECT_EQ(
      run.Out,
      "{\n  \"findings\": [\n    {\n      \"file\": \"COMMENT.LWM\",\n      \"line\": 11,\n      "
      "\"kind\": \"comment\",\n      \"message\": \"the comment \\\"; \\\\\\\"corner\\\\\\\"\\\" "
      "on this "
      "point line is dropped by the converter\"\n    },\n    {\n      \"file\": \"MISSING.LWM\",\n "
      "     \"line\": 0,\n      \"kind\": \"unreadable\",\n      \"message\": \"cannot be read (no "
      "such file), and the converter says \\\"File - MISSING.LWM - not found!!\\\"\"\n    }\n  "
      "],\n "
      " \"files\": [\n    {\n      \"file\": \"COMMENT.LWM\",\n      \"form\": \"source\",\n      "
      "\"lines\": 93,\n      \"polygons\": 7,\n      \"points\": 64,\n      \"findings\": 1,\n     "
      " "
      "\"converts\": true\n    },\n    {\n      \"file\": \"MISSING.LWM\",\n      \"form\": "
      "\"source\",\n      \"lines\": 0,\n      \"polygons\": 0,\n      \"points\": 0,\n      "
      "\"findings\": 1,\n      \"converts\": false\n    }\n  ],\n  \"summary\": {\n    \"files\": "
      "2,\n    \"lines\": 93,\n    \"polygons\": 7,\n    \"points\": 64,\n    \"findings\": 2,\n   "
      " "
      "\"unconvertible\": 1,\n    \"status\": 3\n  }\n}\n");
  EXPECT_EQ(run.Status, 3);
}

// Python's json module reads the JSON document `json_file` as strict UTF-8 and prints its
// members, how many findings it holds and its summary counts, and whether each finding is told
// as the report in lines `text_file` tells it, in the same order (its bytes that are not UTF-8
// read as U+FFFD, as the document has them).
constexpr char kJsonAgrees[] = R"(
import json, sys
document = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))
lines = open(sys.argv[2], 'rb').read().decode('utf-8', 'replace').split('\n')
told = [f['file'] + (':%d' % f['line'] if f['line'] > 0 else '') + ': ' + f['message']
        for f in document['findings']]
print(list(document), len(told), document['summary']['findings'], told == lines[:-2])
)";

// The findings written as they are found keep the order of their lines, also where one is
// known only after the lines behind it (what a polygon's count does, told at its header) and
// where the cell locator found one before (the cell line's): in lines as in JSON.
TEST_F(CheckE2e, FindingsWrittenAsFoundKeepTheOrderOfTheLines) {
  fs::path here = Here("order");
  WriteFileBytes(here / "ORDER.LWM", EditedExample({{"lwmpoly2 12,", "lwmpoly2 13,"},
                                                    {"218, 128", "300, 128"},
                                                    {"lwmpoly2 5, 1", "lwmpoly2 4, 1"},
                                                    {"16, 401, 116", "16, 401,    116"}}));
  // One polygon whose count is too small, known after 20000 points outside its area, each a
  // finding that waits for it: more than wait in memory.
  std::string many = "lwmcellid        16, 401, 116\r\nlwmpoly2 20000, 0, 0, 0\r\n";
  for (int i = 0; i < 20001; ++i) many += "lwmpoint " + std::to_string(300 + i % 7) + ", 5\r\n";
  WriteFileBytes(here / "MANY.LWM", many);

  CommandRun text = Check(here, {"--no-heights", "ORDER.LWM", "MISSING.LWM"});
  EXPECT_EQ(text.Out,
            "ORDER.LWM:5: the row is read from the five characters \"    1\" alone: the converter "
            "reads the cell 401/1 (without heights it reads no tile, and every height stays 0)\n"
            "ORDER.LWM:9: the count 13 is larger than the polygon's 12 point lines, and the "
            "converter reads on: it drops the polygon header of line 23 and takes 1 point of it "
            "into this polygon\nORDER.LWM:10: the point 300, 128 lies outside its area (0 to 256 "
            "each way), outside the cell: the converter gives it the height 0\nORDER.LWM:23: this "
            "polygon header is dropped into the polygon of line 9, and the converter copies lines "
            "25 to 29, the rest of its point lines, as plain lines, without heights\nORDER.LWM:57: "
            "the count 4 is smaller than the polygon's 5 point lines: the converter ends the "
            "polygon at line 61 and copies line 62 as a plain line, without height\nMISSING.LWM: "
            "cannot be read (no such file), and the converter says \"File - MISSING.LWM - not "
            "found!!\"\n2 files, 93 lines, 6 polygons, 58 points: 6 findings; the converter could "
            "not convert 1 file\n");
  EXPECT_EQ(text.Status, 3);
  CommandRun json = Check(here, {"--json", "--no-heights", "ORDER.LWM", "MISSING.LWM"});
  EXPECT_EQ(json.Status, 3);
  WriteFileBytes(here / "order.json", json.Out);
  WriteFileBytes(here / "order.txt", text.Out);
  EXPECT_EQ(RunCommandIn(here, {"python3", "-c", kJsonAgrees, "order.json", "order.txt"}).Out,
            "['findings', 'files', 'summary'] 6 6 True\n");

  text = Check(here, {"--no-heights", "MANY.LWM"});
  EXPECT_EQ(text.Status, 1);
  EXPECT_EQ(text.Out.substr(0, text.Out.find('\n') + 1),
            "MANY.LWM:2: the count 20000 is smaller than the polygon's 20001 point lines: the "
            "converter ends the polygon at line 20002 and copies line 20003 as a plain line, "
            "without height\n");
  std::istringstream lines(text.Out);
  std::string line;
  std::getline(lines, line);
  long expected = 3, told = 0;
  while (std::getline(lines, line) && line.starts_with("MANY.LWM:")) {
    std::string outside = "MANY.LWM:" + std::to_string(expected) + ": the point ";
    ASSERT_EQ(line.substr(0, outside.size()), outside);
    ++expected, ++told;
  }
  EXPECT_EQ(told, 20000);
  EXPECT_EQ(line, "1 file, 20003 lines, 1 polygon, 20000 points: 20001 findings");
  json = Check(here, {"--json", "--no-heights", "MANY.LWM"});
  WriteFileBytes(here / "many.json", json.Out);
  WriteFileBytes(here / "many.txt", text.Out);
  EXPECT_EQ(RunCommandIn(here, {"python3", "-c", kJsonAgrees, "many.json", "many.txt"}).Out,
            "['findings', 'files', 'summary'] 20001 20001 True\n");
}

// A name that is not UTF-8 (Latin-1, as an older system writes it) stays as it is in the lines,
// and becomes U+FFFD in the JSON document, one for each maximal ill-formed part.
TEST_F(CheckE2e, NamesThatAreNotUtf8AreValidInJson) {
  fs::path here = Here("names-latin1");
  const std::string cafe = "caf\xE9.LWM", cut = "n\xC3\xA4\xE2\x82.LWM";
  WriteFileBytes(here / cafe, EditedExample({{"222, 182", "222, 182 ; caf\xE9"}}));
  CommandRun text = Check(here, {cafe, cut});
  EXPECT_EQ(text.Out,
            "caf\xE9.LWM:11: the comment \"; caf\\xE9\" on this point line is dropped by the "
            "converter\nn\xC3\xA4\xE2\x82.LWM: cannot be read (no such file), and the converter "
            "says \"File - n\xC3\xA4\xE2\x82.LWM - not found!!\"\n2 files, 93 lines, 7 polygons, "
            "64 points: 2 findings; the converter could not convert 1 file\n");
  CommandRun json = Check(here, {"--json", cafe, cut});
  EXPECT_EQ(json.Status, 3);
  for (const char* member :
       {"\"file\": \"caf\xEF\xBF\xBD.LWM\",", "\"file\": \"n\xC3\xA4\xEF\xBF\xBD.LWM\",",
        "\"message\": \"cannot be read (no such file), and the converter says \\\"File - "
        "n\xC3\xA4\xEF\xBF\xBD.LWM - not found!!\\\"\""})
    EXPECT_NE(json.Out.find(member), std::string::npos) << member;
  WriteFileBytes(here / "names.json", json.Out);
  WriteFileBytes(here / "names.txt", text.Out);
  EXPECT_EQ(RunCommandIn(here, {"python3", "-c", kJsonAgrees, "names.json", "names.txt"}).Out,
            "['findings', 'files', 'summary'] 2 2 True\n");
}

// Files of NULs, as a file made larger than what was written to it holds: the converter drops
// every NUL, so a file of them alone is one empty line, and NULs inside a line leave it as it
// was. Read at the speed of reading them, with the line ends decided over the whole file.
TEST_F(CheckE2e, NulsAreDroppedAsTheConverterDropsThem) {
  const std::string nuls(std::size_t{4} << 20, '\0');
  std::string lf;
  for (char c : Example())
    if (c != '\r') lf += c;
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Out;
    int Status;
  } cases[] = {
      {"ZEROS.LWM", nuls,
       "ZEROS.LWM: no cell line (\"lwmcellid\") that the cell locator can read: the converter "
       "takes the corner at longitude 0, latitude 0 (without heights it reads no tile, and every "
       "height stays 0)\n1 file, 1 line, 0 polygons, 0 points: 1 finding\n",
       1},
      {"INSIDE.LWM", EditedExample({{"222, 182", "22" + nuls + "2, 182"}}),
       "1 file, 93 lines, 7 polygons, 64 points: no findings\n", 0},
      // No CR anywhere, the NULs at the end: LF ends the lines, the CR looked for in vain.
      {"LFNULS.LWM", lf + nuls, "1 file, 94 lines, 7 polygons, 64 points: no findings\n", 0},
      // A CR behind the NULs, beyond the first window: CR ends the lines, an LF stays in them.
      {"LATECR.LWM", "; note\n" + nuls + "\r",
       "LATECR.LWM: no cell line (\"lwmcellid\") that the cell locator can read: the converter "
       "takes the corner at longitude 0, latitude 0 (without heights it reads no tile, and every "
       "height stays 0)\nLATECR.LWM:1: a bare LF (a line feed without CR) at character 7: the "
       "converter ends no line there, and reads the line after it as part of this one\n1 file, 1 "
       "line, 0 polygons, 0 points: 2 findings\n",
       1},
  };
  for (const Case& c : cases) {
    fs::path here = Here(std::string("nuls-") + c.Name);
    WriteFileBytes(here / c.Name, c.Bytes);
    CommandRun run = Check(here, {"--no-heights", c.Name});
    EXPECT_EQ(run.Out, c.Out) << c.Name;
    EXPECT_EQ(run.Status, c.Status) << c.Name;
    // The converter reads it so too, and converts it.
    EXPECT_EQ(Convert(here, std::string("2\n") + c.Name + "\n").Status, 0) << c.Name;
  }
}

TEST_F(CheckE2e, Usage) {
  fs::path here = Here("usage");
  CommandRun help = Check(here, {"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: orolift-check [OPTIONS] SOURCE...\n"), std::string::npos);
  EXPECT_NE(help.Out.find("Exit status:\n  0  no findings\n"), std::string::npos);
  CommandRun none = Check(here, {});
  EXPECT_EQ(none.Status, 2);
  EXPECT_EQ(none.Out, "");
  EXPECT_EQ(none.Err,
            "orolift-check: SOURCE is required\nUsage: orolift-check [OPTIONS] SOURCE...\nTry "
            "'orolift-check --help'.\n");
  EXPECT_EQ(Check(here, {"--colour", "LAKES.LWM"}).Status, 2);
  CommandRun both = Check(here, {"--tiles", "x", "--no-heights", "LAKES.LWM"});
  EXPECT_EQ(both.Status, 2);
  EXPECT_TRUE(
      both.Err.starts_with("orolift-check: --tiles checks the heights a source gets from "
                           "the tiles; --no-heights gets none\n"))
      << both.Err;
}

// With --tiles, a tile of the cell missing from the folder is a finding of the file, and every
// point whose height sampling reads a sample that a tile's mask marks as invented is one of its
// line. The masks here mark every sample of a tile alike.
TEST_F(CheckE2e, TilesMissingAndHeightsInvented) {
  const char* kTiles[] = {"N49E007", "N49E008", "N48E007", "N48E008"};
  const struct {
    const char* Name;
    char Mark;            // of every sample of every mask; 0 for no masks at all
    const char* Missing;  // a tile taken out of the folder, or none
    long Invented;        // the invented-height findings
    const char* Says;     // the end of each of them
    long Tiles;           // the tiles findings
    int Status;
  } rows[] = {
      {"nomask", 0, nullptr, 0, "", 0, 0},
      {"measured", '\0', nullptr, 0, "", 0, 0},
      {"filled", '\1', nullptr, 64, "that orolift-tiles filled from the heights around it", 0, 1},
      {"outside", '\2', nullptr, 64, "which orolift-tiles set to its --outside height", 0, 1},
      {"primary", 0, "N49E007", 0, "", 1, 1},
      {"east", 0, "N49E008", 0, "", 1, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::path here = Here(std::string("tiles-") + row.Name);
    WriteFileBytes(here / "LAKES.LWM", Example());
    fs::create_directory(here / "tiles");
    for (const char* tile : kTiles) {
      if (row.Missing && std::string(tile) == row.Missing) continue;
      fs::copy_file(*folder_ / "tiles" / (std::string(tile) + ".DEM"),
                    here / "tiles" / (std::string(tile) + ".DEM"));
      if (std::string(row.Name) != "nomask" && !row.Missing)
        WriteFileBytes(here / "tiles" / (std::string(tile) + ".INV"),
                       std::string(1201u * 1201u, row.Mark));
    }
    CommandRun run = Check(here, {"--json", "--tiles", "tiles", "LAKES.LWM"});
    EXPECT_EQ(run.Status, row.Status) << run.Err;
    auto count = [&](const std::string& what) {
      long n = 0;
      for (std::size_t at = run.Out.find(what); at != std::string::npos;
           at = run.Out.find(what, at + 1))
        ++n;
      return n;
    };
    EXPECT_EQ(count("\"kind\": \"invented-height\""), row.Invented);
    if (row.Invented > 0) {
      EXPECT_EQ(count(std::string(row.Says) + "\""), row.Invented);
    }
    EXPECT_EQ(count("\"kind\": \"tiles\""), row.Tiles);
    if (row.Missing) {
      EXPECT_NE(run.Out.find(std::string("the tile ") + row.Missing +
                             ".DEM is not in tiles, and "
                             "the converter "),
                std::string::npos)
          << run.Out;
    }
  }
  // A mask of another length is a finding of the tiles, and the heights are not looked at.
  fs::path here = Here("tiles-short");
  WriteFileBytes(here / "LAKES.LWM", Example());
  fs::create_directory(here / "tiles");
  for (const char* tile : kTiles)
    fs::copy_file(*folder_ / "tiles" / (std::string(tile) + ".DEM"),
                  here / "tiles" / (std::string(tile) + ".DEM"));
  WriteFileBytes(here / "tiles" / "N49E007.INV", std::string(1201, '\1'));
  CommandRun run = Check(here, {"--tiles", "tiles", "LAKES.LWM"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(
      run.Out.starts_with("LAKES.LWM: the mask tiles/N49E007.INV is not 1,442,401 bytes "
                          "long, one for each sample: the points of its tile are not "
                          "looked at for invented heights\n"))
      << run.Out;
}

// One faulty copy of the example for each kind of finding: what the check says, its status, and
// whether the converter agrees that the run ends (status 255) or not (0), in the mode checked.
struct Fault {
  // Eight characters at most, since the converter's name prompt refuses more before the point, and
  // made of letters, digits and underscores, as GoogleTest asks of a parameter's name. It must be
  // unique, because it names the folder of the run too.
  const char* Name;  // the file, and the test's name
  Edits Changes;
  const char* Out;
  // 1 for findings that the converter gets past, 3 where it ends the run; 3 is also what makes the
  // test expect 255 of the converter.
  int Status;
  // Set in the rows where the converter ends up with another cell than 401/116: with heights it
  // would need tiles that the scratch folder does not hold. It stands last and has a default, so
  // the other rows can leave it out.
  bool NoHeights = false;
};

// CheckE2e already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in Test a second time.
class Faults : public CheckE2e, public testing::WithParamInterface<Fault> {};

TEST_P(Faults, ToldAsTheConverterDoesIt) {
  const Fault& fault = GetParam();
  fs::path here = Here(fault.Name);
  std::string file = std::string(fault.Name) + ".LWM";
  WriteFileBytes(here / file, EditedExample(fault.Changes));
  std::vector<std::string> arguments = {file};
  if (fault.NoHeights) arguments.insert(arguments.begin(), "--no-heights");
  CommandRun run = Check(here, arguments);
  EXPECT_EQ(run.Out, fault.Out);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Status, fault.Status);

  // The converter, in the same mode, ends the run just where the check says it would.
  CommandRun converted =
      Convert(here, fault.NoHeights ? "2\n" + file + "\n"
                                    : "\n" + file + "\n" + (*folder_ / "tiles").string() + "\n");
  EXPECT_EQ(converted.Status, fault.Status == 3 ? 255 : 0) << converted.Out;
}

const Fault kFaults[] = {
    {"NOCELL",
     {{"lwmcellid        16, 401, 116", ""}},
     "NOCELL.LWM: no cell line (\"lwmcellid\") that the cell locator can read: the converter takes "
     "the corner at longitude 0, latitude 0 (without heights it reads no tile, and every height "
     "stays 0)\n1 file, 93 lines, 7 polygons, 64 points: 1 finding\n",
     1,
     true},
    {"CELLNEAR",
     {{"lwmcellid        16, 401, 116", "lwmcellid 401, 116"}},
     "CELLNEAR.LWM: no cell line (\"lwmcellid\") that the cell locator can read: the converter "
     "takes the corner at longitude 0, latitude 0 (without heights it reads no tile, and every "
     "height stays 0)\nCELLNEAR.LWM:5: a line with \"lwmcellid\" but no comma eight or more "
     "characters behind it: the cell locator passes over it\n1 file, 93 lines, 7 polygons, 64 "
     "points: 2 findings\n",
     1,
     true},
    {"CELLONE",
     {{"lwmcellid        16, 401, 116", "lwmcellid        16, 401 116"}},
     "CELLONE.LWM:5: the cell line has a comma eight or more characters behind \"lwmcellid\" "
     "but none after it (the cell locator counts no comma nearer to the keyword): it ends its "
     "search here with nothing read, and the converter takes the corner at longitude 0, latitude 0 "
     "(without heights it reads no tile, and every height stays 0)\n1 file, 93 lines, 7 polygons, "
     "64 points: 1 finding\n",
     1,
     true},
    {"CELLCOMA",
     {{"lwmcellid        16, 401, 116", "lwmcellid 16, 401, 116"}},
     "CELLCOMA.LWM:5: the cell line has a comma eight or more characters behind \"lwmcellid\" "
     "but none after it (the cell locator counts no comma nearer to the keyword): it ends its "
     "search here with nothing read, and the converter takes the corner at longitude 0, latitude 0 "
     "(without heights it reads no tile, and every height stays 0)\n1 file, 93 lines, 7 polygons, "
     "64 points: 1 finding\n",
     1,
     true},
    {"CELLROW",
     {{"16, 401, 116", "16, 401,    116"}},
     "CELLROW.LWM:5: the row is read from the five characters \"    1\" alone: the converter reads "
     "the cell 401/1 (without heights it reads no tile, and every height stays 0)\n1 file, 93 "
     "lines, 7 polygons, 64 points: 1 finding\n",
     1,
     true},
    {"CELLNOTE",
     {{"lwmcellid        16", "; lwmcellid        16"}},
     "CELLNOTE.LWM:5: the cell line stands behind a \";\", but the cell locator reads it all the "
     "same: the converter reads the cell 401/116, and asks for the tiles N49E007.DEM, N49E008.DEM, "
     "N48E007.DEM and N48E008.DEM\n1 file, 93 lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"CELLTWO",
     {{"16, 401, 116\r\n", "16, 401, 116\r\nlwmcellid        16, 402, 116\r\n"}},
     "CELLTWO.LWM:6: another cell line: the cell locator took the cell of line 5 and reads no "
     "further\n1 file, 94 lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"LINEENDS",
     {{"north-east of the Rhine bend\r\n", "north-east of the Rhine bend\n"}},
     "LINEENDS.LWM:1: a bare LF (a line feed without CR) at character 66: the converter ends no "
     "line there, and reads the line after it as part of this one\n1 file, 92 lines, 7 polygons, "
     "64 points: 1 finding\n",
     1},
    {"HEAD513",
     {{"lwmfileheader 513", "lwmfileheader 15130"}},
     "HEAD513.LWM:4: the first \"513\" of the file header stands inside the number 15130, and the "
     "converter makes it 17680\n1 file, 93 lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"AREAKEPT",
     {{"0, 0, 12, 7", "0, 0 12 7"}},
     "AREAKEPT.LWM:32: the area line has fewer than three commas behind its keyword: the converter "
     "takes no area from it, and the points after it keep the area 1/5\n1 file, 93 lines, 7 "
     "polygons, 64 points: 1 finding\n",
     1},
    {"COUNT",
     {{"lwmpoly2 6, 0", "lwmpoly2 5.5, 0"}},
     "COUNT.LWM:23: the count 5.5 is not a whole number, and the converter takes points until it "
     "has 6\n1 file, 93 lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"BIG",
     {{"lwmpoly2 12,", "lwmpoly2 13,"}},
     "BIG.LWM:9: the count 13 is larger than the polygon's 12 point lines, and the converter reads "
     "on: it drops the polygon header of line 23 and takes 1 point of it into this "
     "polygon\nBIG.LWM:23: this polygon header is dropped into the polygon of line 9, and the "
     "converter copies lines 25 to 29, the rest of its point lines, as plain lines, without "
     "heights\n1 file, 93 lines, 6 polygons, 59 points: 2 findings\n",
     1},
    {"SMALL",
     {{"lwmpoly2 12,", "lwmpoly2 10,"}},
     "SMALL.LWM:9: the count 10 is smaller than the polygon's 12 point lines: the converter ends "
     "the polygon at line 19 and copies lines 20 to 21 as plain lines, without heights\n1 file, 93 "
     "lines, 7 polygons, 62 points: 1 finding\n",
     1},
    {"DROPPED",
     {{"lwmpoint 128, 200\r\n", "lwmpoint 128, 200\r\nlwmdataareadrawpolygons 1, 0, 0, 2, 5\r\n"}},
     "DROPPED.LWM:14: this area line stands inside the polygon of line 9, whose count 12 is not "
     "reached yet: the converter drops it, and the points after it keep the area 1/5\n1 file, 94 "
     "lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"STRAY",
     {{"16, 401, 116\r\n", "16, 401, 116\r\nlwmpoint 10, 10\r\n"}},
     "STRAY.LWM:6: a point line outside any polygon: the converter copies line 6 as a plain line, "
     "without height\n1 file, 94 lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"NUMBERS",
     {{"218, 128", "abc, 128"},
      {"222, 182", "222, 1 82"},
      {"173, 206", "&H10, 206"},
      {"lwmpoint 128, 200", "lwmpoint128, 200"}},
     "NUMBERS.LWM:10: the x field \"abc\" is not a plain number, and the converter reads it as "
     "0\nNUMBERS.LWM:11: the y field \"1 82\" is not a plain number, and the converter reads it as "
     "182\nNUMBERS.LWM:12: the x field \"&H10\" is not a plain number, and the converter reads it "
     "as 16\nNUMBERS.LWM:13: the \"1\" right behind \"lwmpoint\" is skipped, and the converter "
     "reads the x field \"28\" as 28\n1 file, 93 lines, 7 polygons, 64 points: 4 findings\n",
     1},
    {"OUTSIDE",
     {{"218, 128", "300, 128"}, {"0, 0, 1, 25", "0, 0, 1, 32"}},
     "OUTSIDE.LWM:10: the point 300, 128 lies outside its area (0 to 256 each way), outside the "
     "cell: the converter samples the height there, in the tile N49E008.DEM\nOUTSIDE.LWM:46: the "
     "area 1/32 lies outside the cell (its areas are 0 to 31 each way): so do the points after "
     "it\n1 file, 93 lines, 7 polygons, 64 points: 2 findings\n",
     1},
    {"FEW",
     {{"lwmpoly2 6, 0", "lwmpoly2 2, 0"},
      {"        lwmpoint 108, 152\r\n        lwmpoint 95, 130\r\n        lwmpoint 107, "
       "108\r\n        lwmpoint 132, 108\r\n",
       ""}},
     "FEW.LWM:23: the polygon has only 2 points, and the converter writes it so, though a polygon "
     "needs three\n1 file, 89 lines, 7 polygons, 60 points: 1 finding\n",
     1},
    {"COMMENT",
     {{"222, 182", "222, 182 ; corner"}},
     "COMMENT.LWM:11: the comment \"; corner\" on this point line is dropped by the converter\n1 "
     "file, 93 lines, 7 polygons, 64 points: 1 finding\n",
     1},
    {"BADHEAD",
     {{"lwmpoly2 12, 1, 0, 0", "lwmpoly2 12, 1"}},
     "BADHEAD.LWM:9: the polygon header cannot be taken apart (it needs three commas behind its "
     "keyword, the first not right behind \"lwmpoly2ex\"), and the converter ends the run with "
     "\"invalid argument\"\n1 file, 93 lines, 7 polygons, 64 points: 1 finding; the converter "
     "could not convert 1 file\n",
     3},
    {"BADPOINT",
     {{"lwmpoint 222, 182", "lwmpoint 222 182"}},
     "BADPOINT.LWM:11: the point line cannot be taken apart (it needs a comma behind \"lwmpoint\", "
     "not right behind it), and the converter ends the run with \"invalid argument\"\n1 file, 93 "
     "lines, 7 polygons, 64 points: 1 finding; the converter could not convert 1 file\n",
     3},
    {"BADAREA",
     {{"0, 0, 12, 7", "0, 0, 12"}},
     "BADAREA.LWM:32: the area line has a third comma behind its keyword but no fourth, and the "
     "converter ends the run with \"invalid argument\"\n1 file, 93 lines, 7 polygons, 64 points: 1 "
     "finding; the converter could not convert 1 file\n",
     3},
    {"HUGE",
     {{"lwmpoint 253, 180", "lwmpoint 253, 1e39"}},
     "HUGE.LWM:68: the y field \"1e39\" is out of range, and the converter ends the run with \"a "
     "number out of range\"\n1 file, 93 lines, 7 polygons, 64 points: 1 finding; the converter "
     "could not convert 1 file\n",
     3},
    {"FARAWAY",
     {{"lwmpoint 253, 180", "lwmpoint 30000, 180"}},
     "FARAWAY.LWM:68: the point 30000, 180 of area 20/28 lies outside the cell, in no tile the "
     "converter opens, and the converter ends the run with \"invalid argument\"\n1 file, 93 lines, "
     "7 polygons, 64 points: 1 finding; the converter could not convert 1 file\n",
     3},
    {"CUTOFF",
     {{"lwmpoly2 7,", "lwmpoly2 8,"}},
     "CUTOFF.LWM:84: the file ends inside this polygon, whose count 8 is larger than its 7 point "
     "lines, and the converter ends the run with \"ends too early\"\n1 file, 93 lines, 7 polygons, "
     "64 points: 1 finding; the converter could not convert 1 file\n",
     3},
    {"LONGLINE",
     {{"units of 1/256", "units of 1/256" + std::string(33000, '.')}},
     "LONGLINE.LWM:2: the line is longer than 32767 characters, and the converter ends the run "
     "with \"a line too long\"; no line after it is checked\n1 file, 2 lines, 0 polygons, 0 "
     "points: 1 finding; the converter could not convert 1 file\n",
     3},
};

INSTANTIATE_TEST_SUITE_P(Check, Faults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                           // Makes the row's name the end of the test's name, so one row can be
                           // run with the filter Check/Faults.ToldAsTheConverterDoesIt/BIG.
                           // Without it the rows would be numbered from 0.
                           return std::string(info.param.Name);
                         });

}  // namespace
