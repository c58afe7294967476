// Every companion program run on what a hostile user gives it: numbers off the globe, garbage
// under a good name, names of outputs that are inputs, links and folders where files go. Each
// program has one table: the arguments and the files laid out in a fresh scratch folder, then
// the exact exit status and standard error, and the files left afterwards (every file laid out
// keeps its bytes unless the row says it is replaced).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/companions/programs.h"
#include "tests/file_bytes.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

namespace fs = std::filesystem;

// Runs the companion programs as separate processes and holds each run against a table row. A test
// builds its rows, partly from message pieces that several rows share, and passes them with the
// program's name to RunRows. That looks up the executable, lays out the row's files and then its
// links in a folder of its own, runs the program there, and compares exit status, standard error,
// chosen lines of standard output, the names left and the bytes of the files laid out. Rows share
// no state, so their order does not matter. The checks do not stop the loop, so one failing row
// does not hide the next.
struct HostileRow {
  // Used only as the label in failure messages. The row does not own the text, so it has to
  // outlive the row; string literals do, including those Locate takes from its loops.
  const char* Case;
  // Without the program itself, which RunRows puts in front. Each entry reaches the program as one
  // argument, so blanks and empty strings need no quoting. File names are relative to the row's
  // folder.
  std::vector<std::string> Arguments;
  std::map<std::string, std::string> Files;  ///< laid out by name; a name ending in / is a folder
  std::map<std::string, std::string> Links;  ///< symbolic links laid out: name and target
  // Compared exactly. What a number means differs by program: 3 in the orolift-check table is an
  // input that could not be read or checked to its end, while the other tables use 0, 1 and 2.
  int Status;
  // Compared as a whole, final newline included, so an empty string demands that the program says
  // nothing there.
  std::string Err;             ///< the exact standard error
  // Must match in both directions: a missing name fails the row, and so does an extra one such as
  // a half-written output. A name inside a folder needs the folder listed too, as with "s/" and
  // "s/readme.txt". A link is written "name -> target".
  std::set<std::string> Left;  ///< the names in the folder afterwards, folders ending in /
  // Each entry must be a whole line, leading blanks included; order and further lines are not
  // checked. Left empty, the standard output is not looked at. The default lets a row end after
  // Left.
  std::vector<std::string> OutHas = {};  ///< lines the standard output must hold
  // Each in the form NAME=value. A row that sets this must also give OutHas, if only as {},
  // because the fields are filled by position.
  std::vector<std::string> Set = {};     ///< environment variables set for the run
};

// Gives the path of the program listed under exactly this name, or an empty string when the list
// does not hold it. RunRows turns the empty string into a skipped test, so a misspelt name also
// shows up as a skip and not as a failure.
std::string PathOf(const std::string& program) {
  for (const CompanionProgram& companion : CompanionPrograms())
    if (program == companion.Name) return companion.Path;
  return "";
}

// Every name under `folder`, relative to it: a folder's ending in /, a link's followed by
// " -> " and its target (links are not followed).
std::set<std::string> NamesIn(const fs::path& folder) {
  // A set, so the order in which the file system lists its entries has no effect on the
  // comparison.
  std::set<std::string> names;
  // By default this iterator goes down into real folders but not through links to folders, so the
  // walk stays inside the scratch folder.
  for (auto at = fs::recursive_directory_iterator(folder); at != fs::recursive_directory_iterator();
       ++at) {
    // Cuts off the scratch folder's own path, so that rows can write names such as
    // "tiles/N49E007.DEM".
    std::string name = at->path().lexically_relative(folder).string();
    // The link test has to come first: is_directory() follows links, so a link to a folder would
    // otherwise be listed as a folder. The target is given as stored, whether or not it exists, so
    // a link left in place can be told from a file that replaced it.
    if (at->is_symlink())
      names.insert(name + " -> " + fs::read_symlink(at->path()).string());
    else
      names.insert(at->is_directory() ? name + "/" : name);
  }
  return names;
}

// Runs `program` on each row in a fresh folder and compares what it did with the row.
void RunRows(const std::string& program, const std::vector<HostileRow>& rows) {
  // Looked up once for the table, before any folder is made, so a skipped test leaves nothing
  // behind.
  const std::string path = PathOf(program);
  // GTEST_SKIP returns from this function only, not from the test that called it. The tests call
  // RunRows as their last step; anything put after the call would still run for a program that is
  // not built.
  if (path.empty()) GTEST_SKIP() << program << " is not built here";
  // A new folder for each row keeps the outputs of one row from being the "there already" files of
  // the next.
  for (const HostileRow& row : rows) {
    // The checks below sit in one shared loop, so their line numbers alone would not tell which
    // row failed; this adds the program and the case to each message.
    SCOPED_TRACE(program + ": " + row.Case);
    const fs::path folder = MakeScratchFolder("hostile");
    // Files go in before links and before the run. The same map is read again after the run as the
    // record of what the bytes must still be.
    for (const auto& [name, bytes] : row.Files) {
      // For a folder only the name counts; the text beside it is ignored, and rows give "".
      if (name.ends_with("/")) {
        fs::create_directories(folder / name);
      } else {
        // Rows lay out "s/readme.txt" and "tiles/N49E007.DEM" without an entry for the folder, so
        // this call has to make the parent folder as well.
        WriteFileBytes(folder / name, bytes);
      }
    }
    // The target is stored as written and is resolved from the folder the link lies in, so
    // "victim" means the file beside it. It need not exist, which is how a row gets a link to no
    // file. A name already laid out as a file makes this call throw.
    for (const auto& [name, target] : row.Links) fs::create_symlink(target, folder / name);
    // The program's path goes first, as the command itself; the row's arguments follow it
    // unchanged.
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), row.Arguments.begin(), row.Arguments.end());
    CommandSetup setup;
    setup.Set = row.Set;
    // The program runs inside the scratch folder, so the relative names in the arguments are also
    // the names it prints. That is what lets Err be an exact text although the folder differs from
    // row to row.
    CommandRun run = RunCommandIn(folder, argv, setup);
    // EXPECT and not ASSERT, here and below: a failed ASSERT would return at once, leaving the
    // folder behind and the remaining rows untried. The standard error is added because it usually
    // explains a wrong status.
    EXPECT_EQ(run.Status, row.Status) << run.Err;
    EXPECT_EQ(run.Err, row.Err);
    // GDAL's own complaints are told in the program's words, never as GDAL prints them.
    EXPECT_EQ(("\n" + run.Err).find("\nERROR "), std::string::npos) << run.Err;
    // The newline on both sides makes the match a whole line: "1 polygon" would not be found
    // inside "1 polygon, 1 piece". The newline put before the output lets its first line match
    // too, while the last line matches only if the program ended it with a newline.
    for (const std::string& line : row.OutHas)
      EXPECT_NE(("\n" + run.Out).find("\n" + line + "\n"), std::string::npos) << line << "\nin\n"
                                                                              << run.Out;
    // Catches what the status cannot: an output made by a run that should have refused, a
    // temporary file left over, or a link that is still a link when it should have been replaced.
    EXPECT_EQ(NamesIn(folder), row.Left);
    // Holds for each file in Files without exception, so a row cannot lay out a file there and
    // expect it to be rewritten. The rows where --overwrite succeeds put a link in the output's
    // place instead, and list the link's target here to show that it was not written through.
    for (const auto& [name, bytes] : row.Files)
      if (!name.ends_with("/")) {
        EXPECT_EQ(ReadFileBytes(folder / name), bytes) << name << " changed";
      }
    // Reached after failed checks too. A link is removed itself; its target is not followed.
    fs::remove_all(folder);
  }
}

// A GeoJSON layer of one feature: `geometry` of type `type` with `coordinates`.
std::string Layer(const std::string& type, const std::string& coordinates,
                  const std::string& properties = "") {
  // The pieces are joined as plain text, without escaping or checking, so the caller passes ready
  // JSON. This is what lets rows hold NaN, Infinity or 1e308 as coordinates.
  return "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{" +
         properties + "},\"geometry\":{\"type\":\"" + type + "\",\"coordinates\":" + coordinates +
         "}}]}\n";
}

// A polygon of one ring of "[lon,lat]" pairs.
std::string Ring(const std::string& points) {
  // Adds the two outer brackets of a polygon with one ring. The ring is not closed here: the
  // caller repeats the first point at the end, as kLake does with five pairs for four corners, or
  // leaves it out on purpose, as the ring of 2 points does.
  return Layer("Polygon", "[[" + points + "]]");
}

// A small lake in cell 397/114.
const std::string kLake = Ring("[6.1,49.6],[6.103,49.6],[6.103,49.602],[6.1,49.602],[6.1,49.6]");

// A source of cell 401/116 with one triangle.
const std::string kSource =
    "lwmcellid        16, 401, 116\r\nlwmdataareadrawpolygons 1, 0, 0, 1, 5\r\n"
    "lwmpoly2 3, 1, 0, 0 ; lake\r\nlwmpoint 10, 10\r\nlwmpoint 200, 10\r\nlwmpoint 100, 200\r\n";

// The bytes at the start of a program, with no line of an LWM file.
const std::string kBinary(
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\r\n\xff\xfe\x80 lwm\r\n\x01\x02",
    22);

// The summary when no polygon got as far as being counted, as with one off the globe or a layer of
// points only. A polygon read but without area is still counted, so the sliver row expects "1
// polygon in 0 cells" instead.
const char* const kNoSources =
    "0 sources written (0 polygons in 0 cells: 0 pieces, 0 points, 0 dropped)";

TEST(HostileInputs, Import) {
  // Shared by the rows with a number off the globe, which add the coordinate at fault and its
  // value. Layer "a" comes from the file name a.geojson, and features count from 0. The value is
  // printed as the number read, not as typed: 1e308 comes back as 1e+308 and NaN as nan.
  const std::string off = "orolift-import: a.geojson, layer a, feature 0: ";
  // The feature is counted, but its polygon is not, as one bad point leaves out the whole polygon.
  const std::string off_out =
      "a.geojson, layer a: 1 feature, 0 polygons, 1 polygon off the globe left out; all water, "
      "no field name, so unnamed";
  // Four points for the five pairs of kLake: the closing pair repeats the first and is not
  // counted. The two blanks after the file name are part of the line to match.
  const std::string one_lake = "C397114.LWM  cell 397/114: 1 polygon, 1 piece, 4 points, 0 dropped";
  // Covers three ways to have no area: fewer than 3 points, one point repeated, and points all on
  // latitude 49.6.
  const std::string no_area = "1 polygon without area left out";
  // The counts in brackets are those of the lake that was worked out, although nothing reached the
  // disk; they agree with one_lake.
  const std::string not_written =
      "0 sources written, 1 not (1 polygon in 1 cell: 1 piece, 4 points, 0 dropped)";
  // Starts like the cell line of kSource, blanks included. It serves as the argument, the name of
  // the file laid out and a name left afterwards, so the file itself must keep this name; only its
  // mention in the source is broken up.
  const std::string keyword = "lwmcellid        16, 5, 5.geojson";
  // In the antimeridian row each side has 140 pieces of 4 points, 560 in all, so the total is 280
  // pieces and 1,120 points, but still 1 polygon in 2 cells. The three link rows belong together:
  // without --overwrite the link counts as a file already there; with it the link gives way to a
  // real file, "victim" keeps its bytes, and where "victim" did not exist it must not appear.
  RunRows(
      "orolift-import",
      {
          {"a longitude of 1e308",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[1e308,49.6],[6.1,49.7],[6.1,49.6]")}},
           {},
           1,
           off + "longitude 1e+308 is off the globe; its polygon is left out\n",
           {"a.geojson"},
           {off_out, kNoSources}},
          {"a latitude of 95",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[6.2,95],[6.1,49.7],[6.1,49.6]")}},
           {},
           1,
           off + "latitude 95 is off the globe; its polygon is left out\n",
           {"a.geojson"},
           {off_out}},
          {"a NaN",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[NaN,49.6],[6.1,49.7],[6.1,49.6]")}},
           {},
           1,
           off + "longitude nan is off the globe; its polygon is left out\n",
           {"a.geojson"},
           {off_out}},
          {"an Infinity",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[6.1,Infinity],[6.1,49.7],[6.1,49.6]")}},
           {},
           1,
           off + "latitude inf is off the globe; its polygon is left out\n",
           {"a.geojson"},
           {off_out}},
          {"a ring across the antimeridian: both parts kept",
           {"a.geojson"},
           {{"a.geojson", Ring("[179.8,10],[-179.8,10],[-179.8,10.1],[179.8,10.1],[179.8,10]")}},
           {},
           0,
           "",
           {"a.geojson", "C000227.LWM", "C767227.LWM"},
           {"C000227.LWM  cell 0/227: 1 polygon, 140 pieces, 560 points, 0 dropped",
            "C767227.LWM  cell 767/227: 1 polygon, 140 pieces, 560 points, 0 dropped",
            "1 polygon split at the antimeridian",
            "2 sources written (1 polygon in 2 cells: 280 pieces, 1,120 points, 0 dropped)"}},
          {"metres without a coordinate system",
           {"metres.csv"},
           {{"metres.csv",
             "WKT,name\n\"POLYGON((300000 5500000,301000 5500000,301000 5501000,300000 "
             "5500000))\",a\n"}},
           {},
           1,
           "orolift-import: metres.csv, layer metres: it has no coordinate system (a Shapefile's "
           ".prj file is missing?), and its coordinates, from 300000, 5500000 to 301000, "
           "5501000, are no longitudes and latitudes\n"
           "orolift-import: no source written, as the layer could not be read\n",
           {"metres.csv"}},
          {"a ring of 2 points",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[6.2,49.6]")}},
           {},
           0,
           "",
           {"a.geojson"},
           {no_area}},
          {"a ring of 4 equal points",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[6.1,49.6],[6.1,49.6],[6.1,49.6]")}},
           {},
           0,
           "",
           {"a.geojson"},
           {no_area}},
          {"a sliver of no area",
           {"a.geojson"},
           {{"a.geojson", Ring("[6.1,49.6],[6.2,49.6],[6.3,49.6],[6.1,49.6]")}},
           {},
           0,
           "",
           {"a.geojson"},
           {no_area, "0 sources written (1 polygon in 0 cells: 0 pieces, 0 points, 0 dropped)"}},
          {"a file name holding a keyword of the converter",
           {keyword},
           {{keyword, kLake}},
           {},
           0,
           "",
           {keyword, "C397114.LWM"},
           {one_lake,
            "in 1 source a keyword of the converter in a name or a file name was broken with a "
            "blank (lw m)"}},
          {"an input named twice",
           {"a.geojson", "./a.geojson"},
           {{"a.geojson", kLake}},
           {},
           0,
           "orolift-import: ./a.geojson: named before as a.geojson; read once\n",
           {"a.geojson", "C397114.LWM"},
           {one_lake}},
          {"a missing input",
           {"nothere.geojson"},
           {},
           {},
           1,
           "orolift-import: nothere.geojson: no such file or folder\n"
           "orolift-import: no source written, as the layer could not be read\n",
           {}},
          {"garbage named .geojson",
           {"g.geojson"},
           {{"g.geojson", kBinary}},
           {},
           1,
           "orolift-import: g.geojson: not vector data that GDAL reads\n"
           "orolift-import: no source written, as the layer could not be read\n",
           {"g.geojson"}},
          {"an empty file",
           {"e.geojson"},
           {{"e.geojson", ""}},
           {},
           1,
           "orolift-import: e.geojson: not vector data that GDAL reads\n"
           "orolift-import: no source written, as the layer could not be read\n",
           {"e.geojson"}},
          {"an empty folder: no read told as failed",
           {"d"},
           {{"d/", ""}},
           {},
           1,
           "orolift-import: d: not vector data that GDAL reads\n"
           "orolift-import: no source written, as the layer could not be read\n",
           {"d/"}},
          {"a layer whose only feature is a point",
           {"p.geojson"},
           {{"p.geojson", Layer("Point", "[6.1,49.6]")}},
           {},
           0,
           "",
           {"p.geojson"},
           {"p.geojson, layer p: 1 feature, 0 polygons, 1 feature without a polygon; all water, "
            "no field name, so unnamed",
            kNoSources}},
          {"--out naming a file",
           {"a.geojson", "--out", "out"},
           {{"a.geojson", kLake}, {"out", "a file\n"}},
           {},
           1,
           "orolift-import: out: the folder cannot be made: Not a directory\n",
           {"a.geojson", "out"},
           {not_written}},
          {"a source there already without --overwrite",
           {"a.geojson"},
           {{"a.geojson", kLake}, {"C397114.LWM", "mine\r\n"}},
           {},
           1,
           "orolift-import: ./C397114.LWM: there already (--overwrite replaces it)\n",
           {"a.geojson", "C397114.LWM"},
           {not_written}},
          {"a folder where the source goes",
           {"a.geojson", "--overwrite"},
           {{"a.geojson", kLake}, {"C397114.LWM/", ""}},
           {},
           1,
           "orolift-import: cannot write ./C397114.LWM: Is a directory\n",
           {"a.geojson", "C397114.LWM/"},
           {not_written}},
          {"a link where the source goes",
           {"a.geojson"},
           {{"a.geojson", kLake}, {"victim", "victim\n"}},
           {{"C397114.LWM", "victim"}},
           1,
           "orolift-import: ./C397114.LWM: there already (--overwrite replaces it)\n",
           {"a.geojson", "C397114.LWM -> victim", "victim"},
           {not_written}},
          {"a link where the source goes, with --overwrite: the link replaced, not followed",
           {"a.geojson", "--overwrite"},
           {{"a.geojson", kLake}, {"victim", "victim\n"}},
           {{"C397114.LWM", "victim"}},
           0,
           "",
           {"a.geojson", "C397114.LWM", "victim"},
           {one_lake}},
          {"a link to no file where the source goes, with --overwrite: no file made through it",
           {"a.geojson", "--overwrite"},
           {{"a.geojson", kLake}},
           {{"C397114.LWM", "victim"}},
           0,
           "",
           {"a.geojson", "C397114.LWM"},
           {one_lake}},
      });
}

// What a source the export read gives.
const char* const kExported = "A.LWM: source, no heights, cell 401/116, 1 polygon, 3 points";

// An output that is also an input is refused with status 1 even with --overwrite, and the
// comparison is of files and not of spellings, as "./a.gpkg" and "a.gpkg" show. With --points the
// second output, a-points.geojson for a.geojson, is held to the same rules.
TEST(HostileInputs, Export) {
  // The closing message after each unreadable input has been told. In the row of the mistyped
  // input it also stands for the promise that a.gpkg keeps its old bytes, although --overwrite was
  // given.
  const std::string none_read = "orolift-export: a.gpkg: not written, as no file could be read\n";
  // Follows the message only when the command line itself is wrong, which is status 2; here that
  // is an output of the wrong extension.
  const std::string usage =
      "Usage: orolift-export [OPTIONS] FILE...\nTry 'orolift-export --help'.\n";
  // Some rows pin down an order of checks. A.LWM as both input and output is told as a wrong
  // extension, so that check comes before the one for the same file. The missing output folder is
  // told after the line for the source read. A points file in the way leaves no a.geojson either,
  // so a refusal of one output must not leave the other behind.
  RunRows("orolift-export",
          {
              {"the output named as the input",
               {"a.geojson", "-o", "a.geojson", "--overwrite"},
               {{"a.geojson", kSource}},
               {},
               1,
               "orolift-export: a.geojson: it is the input a.geojson; the output needs a name of "
               "its own\n",
               {"a.geojson"}},
              {"the output named as the input under another name",
               {"./a.gpkg", "-o", "a.gpkg", "--overwrite"},
               {{"a.gpkg", kSource}},
               {},
               1,
               "orolift-export: a.gpkg: it is the input ./a.gpkg; the output needs a name of its "
               "own\n",
               {"a.gpkg"}},
              {"the points file named as the input",
               {"a-points.geojson", "-o", "a.geojson", "--points", "--overwrite"},
               {{"a-points.geojson", kSource}},
               {},
               1,
               "orolift-export: a-points.geojson: it is the input a-points.geojson; the output "
               "needs a name of its own\n",
               {"a-points.geojson"}},
              {"the output named as the input by extension only",
               {"A.LWM", "-o", "A.LWM"},
               {{"A.LWM", kSource}},
               {},
               2,
               "orolift-export: OUT must end in .gpkg or .geojson, not A.LWM\n" + usage,
               {"A.LWM"}},
              {"a mistyped input with --overwrite: the old output kept",
               {"B.LWM", "-o", "a.gpkg", "--overwrite"},
               {{"A.LWM", kSource}, {"a.gpkg", "old output\n"}},
               {},
               1,
               "orolift-export: cannot read B.LWM: no such file\n" + none_read,
               {"A.LWM", "a.gpkg"}},
              {"binary garbage named .ASM",
               {"N.ASM", "-o", "a.gpkg"},
               {{"N.ASM", kBinary}},
               {},
               1,
               "orolift-export: cannot read N.ASM: no LWM file: it has no cell line and no "
               "polygon\n" +
                   none_read,
               {"N.ASM"}},
              {"an empty file",
               {"E.LWM", "-o", "a.gpkg"},
               {{"E.LWM", ""}},
               {},
               1,
               "orolift-export: cannot read E.LWM: no LWM file: it has no cell line and no "
               "polygon\n" +
                   none_read,
               {"E.LWM"}},
              {"a folder as the input",
               {"D.LWM", "-o", "a.gpkg"},
               {{"D.LWM/", ""}},
               {},
               1,
               "orolift-export: cannot read D.LWM: cannot be opened\n" + none_read,
               {"D.LWM/"}},
              {"an output of an unknown kind",
               {"A.LWM", "-o", "a.shp"},
               {{"A.LWM", kSource}},
               {},
               2,
               "orolift-export: OUT must end in .gpkg or .geojson, not a.shp\n" + usage,
               {"A.LWM"}},
              {"an output in a folder that does not exist",
               {"A.LWM", "-o", "no/a.gpkg"},
               {{"A.LWM", kSource}},
               {},
               1,
               "orolift-export: cannot write no/a.gpkg: No such file or directory\n",
               {"A.LWM"},
               {kExported}},
              {"a points file there already without --overwrite",
               {"A.LWM", "-o", "a.geojson", "--points"},
               {{"A.LWM", kSource}, {"a-points.geojson", "mine\n"}},
               {},
               1,
               "orolift-export: a-points.geojson: there already (--overwrite replaces it)\n",
               {"A.LWM", "a-points.geojson"}},
              {"a link where the output goes, with --overwrite: the link replaced, not followed",
               {"A.LWM", "-o", "a.gpkg", "--overwrite"},
               {{"A.LWM", kSource}, {"victim", "victim\n"}},
               {{"a.gpkg", "victim"}},
               0,
               "",
               {"A.LWM", "a.gpkg", "victim"},
               {kExported, "wrote a.gpkg: 1 polygon"}},
          });
}

// No row gets as far as a tile, so the names left are exactly those laid out.
TEST(HostileInputs, Tiles) {
  // Ends the message when a named input was missing or unreadable. An empty folder and a wrong
  // --out stop the run with a message of their own and without this line.
  const std::string none = "orolift-tiles: no tiles made\n";
  // Added when an option's value is wrong, with status 2, as in the two --outside rows.
  const std::string usage =
      "Usage: orolift-tiles [OPTIONS] [INPUT...]\nTry 'orolift-tiles --help'.\n";
  // 1000 zero bytes, the "1,000 bytes" of the message. A .hgt has 2 bytes a sample, so the sizes
  // it is held against are 1201 * 1201 * 2 = 2,884,802 and 3601 * 3601 * 2 = 25,934,402.
  const std::string short_hgt(1000, '\0');
  // The row with --out naming a file uses the .hgt of the wrong size too, yet expects only the
  // complaint about the folder: the output folder has to be checked before the inputs are read.
  RunRows("orolift-tiles",
          {
              {"a .hgt of the wrong size",
               {"N49E007.hgt"},
               {{"N49E007.hgt", short_hgt}},
               {},
               1,
               "orolift-tiles: N49E007.hgt: a corrupt .hgt: 1,000 bytes, where a .hgt has "
               "2,884,802 (1201 by 1201 samples, 3 arc-seconds) or 25,934,402 (3601 by 3601, 1 "
               "arc-second)\n" +
                   none,
               {"N49E007.hgt"}},
              {"garbage named .tif",
               {"a.tif"},
               {{"a.tif", kBinary}},
               {},
               1,
               "orolift-tiles: a.tif: not a raster GDAL can read\n" + none,
               {"a.tif"}},
              {"a zip that is not one",
               {"N49E007.hgt.zip"},
               {{"N49E007.hgt.zip", "not a zip\n"}},
               {},
               1,
               "orolift-tiles: N49E007.hgt.zip: not a zip archive GDAL can read\n" + none,
               {"N49E007.hgt.zip"}},
              {"a missing input",
               {"nothere.hgt"},
               {},
               {},
               1,
               "orolift-tiles: nothere.hgt: no such file or folder\n" + none,
               {}},
              {"an empty folder",
               {"d"},
               {{"d/", ""}},
               {},
               1,
               "orolift-tiles: the inputs hold no elevation raster\n",
               {"d/"}},
              {"--out naming a file",
               {"N49E007.hgt", "--out", "out"},
               {{"N49E007.hgt", short_hgt}, {"out", "a file\n"}},
               {},
               1,
               "orolift-tiles: out: not a folder\n",
               {"N49E007.hgt", "out"}},
              {"--outside not a number",
               {"--outside", "abc", "--tile", "N49E007"},
               {},
               {},
               2,
               "orolift-tiles: --outside: abc is not a height in whole metres from -32767 to "
               "32767\n" +
                   usage,
               {}},
              {"--outside nan",
               {"--outside", "nan", "--tile", "N49E007"},
               {},
               {},
               2,
               "orolift-tiles: --outside: nan is not a height in whole metres from -32767 to "
               "32767\n" +
                   usage,
               {}},
          });
}

// Without -o the picture takes the input's name with .svg, so R.LWM gives R.svg, and an input
// already named A.svg would be replaced by its own picture. Such a run is refused with status 2,
// and the advice at the end depends on whether -o was given. The bytes of kBinary are accepted
// here, while orolift-export refuses them as no LWM file.
TEST(HostileInputs, View) {
  // One tile's bytes serve for all four names. Cell 401/116 starts at longitude 401 * 0.46875 -
  // 180 = 7.97 and latitude 90 - 116 * 0.3515625 = 49.22 and reaches to 8.44 and 48.87, so it
  // crosses both 8 E and 49 N and touches four tiles. With those in place, the mask is what the
  // run stops at.
  const std::string tile = TileBytes(PlaceSample);
  // The link row shows that the check for the input looks through links: B.svg leads to A.LWM, and
  // the message names A.LWM. In the mask row 1201 bytes are one row of samples, where 1201 * 1201
  // = 1,442,401 are needed.
  RunRows("orolift-view",
          {
              {"a missing file",
               {"NOPE.LWM"},
               {},
               {},
               1,
               "orolift-view: cannot read NOPE.LWM: no such file\n",
               {}},
              // As the converter takes it: a file of no cell line at the corner 0, 0, with no
              // polygon (orolift-check tells the cell line missing).
              {"a file of random bytes",
               {"R.LWM"},
               {{"R.LWM", kBinary}},
               {},
               0,
               "",
               {"R.LWM", "R.svg"},
               {"wrote R.svg: 0 polygons, 0 points; marked: 0 voids, 0 outside the cell, 0 "
                "polygons spread"}},
              {"-o naming the input",
               {"A.svg", "-o", "A.svg"},
               {{"A.svg", kSource}},
               {},
               2,
               "orolift-view: the picture would replace A.svg; -o names another file\n",
               {"A.svg"}},
              {"-o naming the input under another name",
               {"A.svg", "-o", "./A.svg"},
               {{"A.svg", kSource}},
               {},
               2,
               "orolift-view: the picture would replace A.svg; -o names another file\n",
               {"A.svg"}},
              {"-o naming a link to the input",
               {"A.LWM", "-o", "B.svg"},
               {{"A.LWM", kSource}},
               {{"B.svg", "A.LWM"}},
               2,
               "orolift-view: the picture would replace A.LWM; -o names another file\n",
               {"A.LWM", "B.svg -> A.LWM"}},
              {"the input's picture name is the input",
               {"A.svg"},
               {{"A.svg", kSource}},
               {},
               2,
               "orolift-view: the picture would replace A.svg; name it with -o\n",
               {"A.svg"}},
              {"a --tiles folder that does not exist",
               {"A.LWM", "--tiles", "nodir"},
               {{"A.LWM", kSource}},
               {},
               1,
               "orolift-view: cannot read the tile nodir/N49E007.DEM: no such folder\n",
               {"A.LWM"}},
              {"a mask of the wrong length beside a tile",
               {"A.LWM", "--tiles", "tiles"},
               {{"A.LWM", kSource},
                {"tiles/N49E007.DEM", tile},
                {"tiles/N49E008.DEM", tile},
                {"tiles/N48E007.DEM", tile},
                {"tiles/N48E008.DEM", tile},
                {"tiles/N49E007.INV", std::string(1201, '\2')}},
               {},
               1,
               "orolift-view: the mask tiles/N49E007.INV is not 1,442,401 bytes long, one for "
               "each sample\n",
               {"A.LWM", "tiles/", "tiles/N49E007.DEM", "tiles/N49E007.INV", "tiles/N49E008.DEM",
                "tiles/N48E007.DEM", "tiles/N48E008.DEM"}},
          });
}

// Status 0 is a file without findings, 1 a file with findings, and 3 a file that cannot be read or
// whose check ends early. Findings go to standard output, so the 0-byte file and the long line
// leave standard error empty; a file that cannot be read is told there.
TEST(HostileInputs, Check) {
  const std::string long_line = kSource + "; " + std::string(40000, ' ') + "x\r\n";
  // The byte FF cannot occur in UTF-8, so the JSON shows it as EF BF BD, the encoding of the
  // replacement character U+FFFD, while the file keeps its real name. The row needs a file system
  // that takes such a byte in a name.
  RunRows("orolift-check",
          {
              {"a missing file",
               {"NOPE.LWM"},
               {},
               {},
               3,
               "orolift-check: NOPE.LWM: cannot be read (no such file)\n",
               {},
               {"NOPE.LWM: cannot be read (no such file), and the converter says \"File - "
                "NOPE.LWM - not found!!\""}},
              {"a folder as a file",
               {"D.LWM"},
               {{"D.LWM/", ""}},
               {},
               3,
               "orolift-check: D.LWM: cannot be read (cannot be opened)\n",
               {"D.LWM/"}},
              {"a 0-byte file",
               {"E.LWM"},
               {{"E.LWM", ""}},
               {},
               1,
               "",
               {"E.LWM"},
               {"E.LWM: no cell line (\"lwmcellid\") that the cell locator can read: the converter "
                "takes the corner at longitude 0, latitude 0, and asks for the tiles N00E000.DEM "
                "and S01E000.DEM",
                "1 file, 0 lines, 0 polygons, 0 points: 1 finding"}},
              {"a name not UTF-8, in JSON",
               {"--json", "a\xff.LWM"},
               {{"a\xff.LWM", kSource}},
               {},
               0,
               "",
               {"a\xff.LWM"},
               {"      \"file\": \"a\xEF\xBF\xBD.LWM\","}},
              {"a line longer than 32767 characters",
               {"L.LWM"},
               {{"L.LWM", long_line}},
               {},
               3,
               "",
               {"L.LWM"},
               {"L.LWM:7: the line is longer than 32767 characters, and the converter ends the "
                "run with \"a line too long\"; no line after it is checked"}},
          });
}

// The rows are built in loops because their messages differ only in the text typed. Each is a
// usage error with status 2, and the folder has to stay empty.
TEST(HostileInputs, Locate) {
  // Starts with a newline, unlike the usage texts of the other tests, because the messages here
  // are put together without one.
  const std::string usage =
      "\nUsage: orolift-locate [OPTIONS] [LON] [LAT]\nTry 'orolift-locate --help'.\n";
  // The rows add what was typed, or words for it where nothing could be seen.
  const std::string number =
      "orolift-locate: LON must be a decimal number of degrees (6.1, "
      "-75.5), not ";
  std::vector<HostileRow> rows;
  // The leading "--" ends the options, so that "-inf" and "-nan" are read as a longitude and not
  // as options; the last text is a second "--", which is then itself the longitude. strtod would
  // take inf, nan and 0x10 in full and the front of 1e5x, so these rows fail if the program relies
  // on it alone.
  for (const char* text : {"inf", "-inf", "nan", "-nan", "0x10", "1e5x", "--"})
    rows.push_back({text, {"--", text, "49.6"}, {}, {}, 2, number + text + usage, {}});
  // Told in words, as an empty argument shown as typed would leave the message ending in "not ".
  rows.push_back(
      {"an empty string", {"", "49.6"}, {}, {}, 2, number + "an empty argument" + usage, {}});
  rows.push_back({"blanks", {" ", "49.6"}, {}, {}, 2, number + "blanks only" + usage, {}});
  // These are well-formed numbers, so the message is about the range. 1e400 is too large for a
  // double, yet must be told in the same way and shown as typed, not as inf. -180.0001 lies just
  // beyond the limit.
  for (const char* text : {"1e400", "181", "-180.0001"})
    rows.push_back(
        {text,
         {"--", text, "49.6"},
         {},
         {},
         2,
         "orolift-locate: LON must lie from -180 to 180, not " + std::string(text) + usage,
         {}});
  // The longitude is a good one, so that the check of the latitude is reached.
  rows.push_back({"a latitude of 91",
                  {"6.1", "91"},
                  {},
                  {},
                  2,
                  "orolift-locate: LAT must lie from -90 to 90, not 91" + usage,
                  {}});
  // An empty cell counts as no cell given, so the message asks for a place or a cell.
  rows.push_back({"an empty --cell",
                  {"--cell", ""},
                  {},
                  {},
                  2,
                  "orolift-locate: give a place as LON LAT, or a cell with --cell" + usage,
                  {}});
  RunRows("orolift-locate", rows);
}

// Status 2 means the run was refused before anything was converted or written. A missing checker
// alone is only a warning: the source is converted and the status is 0, unless --strict makes the
// checker a condition.
TEST(HostileInputs, Batch) {
  // Only the wrong value of --check-time brings the usage text; the other refusals with status 2
  // end after their message.
  const std::string usage =
      "Usage: orolift-batch [OPTIONS] SOURCE...\nTry 'orolift-batch --help'.\n";
  // What a run that converts A.LWM leaves: the source, its A.ASM and the run's own
  // orolift-batch.csv. The refused rows list no .csv, so they fail if it is made before the checks
  // are over.
  const std::set<std::string> converted = {"A.LWM", "A.ASM", "orolift-batch.csv"};
  // The two rows that expect A.ASM name no converter, so they also need one that orolift-batch
  // finds by itself; RunRows only makes sure of orolift-batch. The last row gives the checker
  // through the environment instead of --checker and must get the same warning, with the path from
  // the variable.
  RunRows("orolift-batch",
          {
              {"a source folder that does not exist",
               {"nodir", "--mode", "no-heights"},
               {},
               {},
               2,
               "orolift-batch: nodir: no such file or folder\n",
               {}},
              {"a --check-time of 0",
               {"A.LWM", "--check-time", "0", "--mode", "no-heights"},
               {{"A.LWM", kSource}},
               {},
               2,
               "orolift-batch: --check-time: 0 is not a whole number from 1 to 604800\n" + usage,
               {"A.LWM"}},
              {"a folder of no sources",
               {"s", "--mode", "no-heights"},
               {{"s/readme.txt", "no source\n"}},
               {},
               2,
               "orolift-batch: s holds no *.LWM sources\norolift-batch: no sources found\n",
               {"s/", "s/readme.txt"}},
              {"a --checker that does not exist",
               {"A.LWM", "--checker", "./nochecker", "--mode", "no-heights"},
               {{"A.LWM", kSource}},
               {},
               0,
               "orolift-batch: the checker orolift-check is not found (looked at ./nochecker); "
               "the sources are converted unchecked\n",
               converted},
              {"--strict with a --checker that does not exist",
               {"A.LWM", "--checker", "./nochecker", "--strict", "--mode", "no-heights"},
               {{"A.LWM", kSource}},
               {},
               2,
               "orolift-batch: --strict needs the checker orolift-check, which is not found "
               "(looked at ./nochecker); name it with --checker PROGRAM\n",
               {"A.LWM"}},
              {"a --converter that does not exist",
               {"A.LWM", "--converter", "./noconv", "--mode", "no-heights"},
               {{"A.LWM", kSource}},
               {},
               2,
               "orolift-batch: cannot find the converter orolift (looked at ./noconv); name it "
               "with --converter PROGRAM\n",
               {"A.LWM"}},
              {"an OROLIFT_CHECK that does not exist",
               {"A.LWM", "--mode", "no-heights"},
               {{"A.LWM", kSource}},
               {},
               0,
               "orolift-batch: the checker orolift-check is not found (looked at "
               "/nonexistent/check); the sources are converted unchecked\n",
               converted,
               {},
               {"OROLIFT_CHECK=/nonexistent/check"}},
          });
}

}  // namespace
