// orolift-import run as a child process on small layers: its console, the bytes of the sources
// it writes, and the converter taking them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/test_layers.h"
#include "terrain/cell_locator.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Drives the importer from outside: a test puts input layers in a scratch folder, runs the program
// there with relative paths, and compares exit status, console text and the files left behind.
// This helper puts the program's path before the arguments and uses the folder as working
// directory, so without --out the sources land beside the layers. Status 0 stands for a complete
// run, 1 for a layer not read or a source not written, 2 for wrong usage. Runs within one test
// share their folder, so a later run meets the sources of an earlier one and the order of the
// calls matters.
CommandRun Import(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {OROLIFT_IMPORT};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommandIn(folder, argv);
}

using import_test::Collection;
using import_test::Feature;

// A small lake north-east of 6.1 E 49.6 N, in area 0/29 of cell 397/114.
const std::string kLake = "[6.1,49.6],[6.103,49.6],[6.103,49.602],[6.1,49.602],[6.1,49.6]";

// Compares the whole console output and the whole file, so a change of wording, spacing or line
// ending fails here first. The other tests look only for the lines that concern them.
TEST(Import, OneLakeGivesOneSourceThatTheConverterTakes) {
  TempFolder folder;
  folder.Put("lake.geojson", Collection({Feature("\"name\":\"Weiher\"", kLake)}));
  // The folder sources does not exist yet; the importer has to make it.
  CommandRun run = Import(folder.path(), {"lake.geojson", "--out", "sources"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out,
            "C397114.LWM  cell 397/114: 1 polygon, 1 piece, 4 points, 0 dropped\n"
            "lake.geojson, layer lake: 1 feature, 1 polygon; all water, named by the field "
            "name\n"
            "1 source written (1 polygon in 1 cell: 1 piece, 4 points, 0 dropped)\n");
  // A cell is 8192 steps each way over 0.46875 degrees of longitude and 0.3515625 of latitude, and
  // an area is 256 steps. From the west edge 6.09375, 6.1 is 109.2 steps, so 109. From the north
  // edge 49.921875, 49.6 is 7500.2 steps; 29 areas take 7424 of them and leave 76. Y therefore
  // grows southward, and 49.602 gives the smaller 30. The ring's fifth place repeats the first and
  // is not written, which leaves 4 points.
  EXPECT_EQ(folder.Get("sources/C397114.LWM"),
            "; cell 397/114, land/water mask made by orolift-import\r\n"
            "; from lake.geojson\r\n"
            "\r\n"
            "lwmfileheader 513, 2, 0\r\n"
            "lwmcellid        16, 397, 114\r\n"
            "\r\n"
            "lwmdataareadrawpolygons 1, 0, 0, 0, 29\r\n"
            "    lwmpoly2 4, 1, 0, 0 ; Weiher\r\n"
            "        lwmpoint 109, 76\r\n"
            "        lwmpoint 162, 76\r\n"
            "        lwmpoint 162, 30\r\n"
            "        lwmpoint 109, 30\r\n");

  // Runs inside sources, so that the bare file name is found and TEMP1.TMP is looked for in the
  // same folder.
  CommandRun converted =
      RunCommandIn(folder.path() / "sources", {OROLIFT_BINARY}, "2\nC397114.LWM\n");
  EXPECT_EQ(converted.Status, 0) << converted.Out;
  // The first point of the source, 109, 76, has to come back in the converter's own text, which
  // shows that the polygon was read and not just that the program ended well.
  EXPECT_NE(folder.Get("sources/TEMP1.TMP").find("      LWMPoint3   109,   76,   0\r\n"),
            std::string::npos);
}

// Layer names and feature names end up in comments of the source, and the converter finds its
// keywords anywhere in a line. Unbroken, this file name would stand in the second line as a cell
// 5/5, ahead of the real lwmcellid.
TEST(Import, AFileNameCannotChangeTheCellOfASource) {
  TempFolder folder;
  const std::string name = "lwmcellid        16, 5, 5.geojson";
  folder.Put(name, Collection({Feature("\"name\":\"LWMPOINT 3, 4\"", kLake)}));
  CommandRun run = Import(folder.path(), {name});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Counts sources, not names: both the file name and the feature's name are broken here, yet the
  // message says 1.
  EXPECT_NE(run.Out.find("\nin 1 source a keyword of the converter in a name or a file name was "
                         "broken with a blank (lw m)\n"),
            std::string::npos)
      << run.Out;
  // Reads the cell back from the written file, so the check rests on how a source is understood
  // and not only on its text.
  LocatedCell located = LocateCellOfFile((folder.path() / "C397114.LWM").string());
  EXPECT_TRUE(located.Found);
  EXPECT_EQ(CellText(located.Cell), "397/114");
  // The blank goes in after the second letter and the letter case stays: LWMPOINT becomes LW
  // MPOINT.
  EXPECT_NE(folder.Get("C397114.LWM").find("    lwmpoly2 4, 1, 0, 0 ; LW MPOINT 3, 4\r\n"),
            std::string::npos);
}

TEST(Import, NeverReplacesASourceWithoutOverwrite) {
  TempFolder folder;
  folder.Put("lake.geojson", Collection({Feature("", kLake)}));
  folder.Put("C397114.LWM", "mine\r\n");
  // A refusal counts as a source not written, hence status 1, though the layer itself was read
  // without trouble.
  CommandRun refused = Import(folder.path(), {"lake.geojson"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err,
            "orolift-import: ./C397114.LWM: there already (--overwrite replaces it)\n");
  EXPECT_NE(refused.Out.find("0 sources written, 1 not"), std::string::npos) << refused.Out;
  EXPECT_EQ(folder.Get("C397114.LWM"), "mine\r\n");

  CommandRun replaced = Import(folder.path(), {"lake.geojson", "--overwrite"});
  EXPECT_EQ(replaced.Status, 0) << replaced.Err;
  EXPECT_TRUE(folder.Get("C397114.LWM").starts_with("; cell 397/114"));
}

// The filter works before the kinds are counted: size > 1 drops the fourth feature, so 3 are
// reported. Of these, sea is neither water nor land and is left out, which leaves 2 polygons.
TEST(Import, KindsAndFeaturesChosenByFieldAndFilter) {
  TempFolder folder;
  const std::string island = "[6.101,49.6005],[6.102,49.6005],[6.102,49.601],[6.101,49.6005]";
  folder.Put("mixed.geojson", Collection({Feature("\"what\":\"water\",\"size\":5", kLake),
                                          Feature("\"what\":\"land\",\"size\":2", island),
                                          Feature("\"what\":\"sea\",\"size\":9", kLake),
                                          Feature("\"what\":\"water\",\"size\":0", kLake)}));
  CommandRun run =
      Import(folder.path(), {"mixed.geojson", "--kind-field", "what", "--where", "size > 1"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nmixed.geojson, layer mixed: 3 features, 2 polygons, 1 feature "
                         "without a kind left out; water or land by the field what, no field "
                         "name, so unnamed\n"),
            std::string::npos)
      << run.Out;
  std::string source = folder.Get("C397114.LWM");
  // The second number is the kind, 1 for water and 0 for land. With no field name in the layer,
  // the line ends after the numbers, without a comment.
  EXPECT_NE(source.find("    lwmpoly2 4, 1, 0, 0\r\n"), std::string::npos) << source;
  // The island is a triangle: four places in the ring, three points once the closing one is left
  // out.
  EXPECT_NE(source.find("    lwmpoly2 3, 0, 0, 0\r\n"), std::string::npos) << source;
}

TEST(Import, TheMultipolygonsOfAnOpenStreetMapFile) {
  TempFolder folder;
  // A lake with an island, both as ways of a multipolygon relation, and a bench that is no
  // polygon. The island lies inside area 8/28 of cell 397/114.
  std::string nodes;
  const double places[][2] = {{6.20, 49.60},   {6.24, 49.60},   {6.24, 49.63},   {6.20, 49.63},
                              {6.2125, 49.61}, {6.2135, 49.61}, {6.2135, 49.611}};
  // Node ids run from 1 to 7 in the order of places: 1 to 4 are the lake's corners, 5 to 7 the
  // island's. The ways below refer to them by these ids.
  for (int i = 0; i < 7; ++i) {
    std::ostringstream node;
    node << "  <node id=\"" << i + 1 << "\" lon=\"" << places[i][0] << "\" lat=\"" << places[i][1]
         << "\" version=\"1\"/>\n";
    nodes += node.str();
  }
  // Nodes come before the ways that use them, and ways before the relation. The water tag and the
  // name stand on the relation alone, so the one polygon takes both from there.
  folder.Put("lake.osm",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n" + nodes +
                 "  <node id=\"9\" lat=\"49.5\" lon=\"6.1\" version=\"1\"><tag k=\"amenity\" "
                 "v=\"bench\"/></node>\n"
                 "  <way id=\"10\" version=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/>"
                 "<nd ref=\"4\"/><nd ref=\"1\"/></way>\n"
                 "  <way id=\"11\" version=\"1\"><nd ref=\"5\"/><nd ref=\"6\"/><nd ref=\"7\"/>"
                 "<nd ref=\"5\"/></way>\n"
                 "  <relation id=\"20\" version=\"1\"><member type=\"way\" ref=\"10\" "
                 "role=\"outer\"/><member type=\"way\" ref=\"11\" role=\"inner\"/>"
                 "<tag k=\"type\" v=\"multipolygon\"/><tag k=\"natural\" v=\"water\"/>"
                 "<tag k=\"name\" v=\"Stausee\"/></relation>\n</osm>\n");
  CommandRun run = Import(folder.path(), {"lake.osm", "--where", "natural = 'water'"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nlake.osm, layer multipolygons: 1 feature, 1 polygon; all water, "
                         "named by the field name\n"),
            std::string::npos)
      << run.Out;
  std::string source = folder.Get("C397114.LWM");
  // The lake reaches from area column 7 to 9 and from row 26 to 29, so it covers area 8/28 wholly.
  // Its piece there is the area's square, hence the 4 points looked for below.
  std::size_t area = source.find("lwmdataareadrawpolygons 1, 0, 0, 8, 28\r\n");
  ASSERT_NE(area, std::string::npos) << source;
  // The hole becomes a polygon of the other kind and keeps the name of the lake it lies in.
  // Searching from area on skips the lake's pieces in the areas before.
  std::size_t island = source.find("    lwmpoly2 3, 0, 0, 0 ; Stausee\r\n", area);
  EXPECT_NE(island, std::string::npos) << source;
  // The island comes right after the lake's piece of its area.
  std::size_t lake = source.find("    lwmpoly2 4, 1, 0, 0 ; Stausee\r\n", area);
  // A lake line that is not found gives npos, the largest value, so this check fails then too.
  EXPECT_LT(lake, island);
}

TEST(Import, ALayerThatCannotBeReadEndsWithStatus1) {
  TempFolder folder;
  folder.Put("lake.geojson", Collection({Feature("", kLake)}));
  folder.Put("junk.geojson", "this is not GeoJSON\n");
  // The missing layer comes first, to show that a failure does not stop the layers after it; the
  // status still tells of it.
  CommandRun missing = Import(folder.path(), {"nope.gpkg", "lake.geojson"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Err, "orolift-import: nope.gpkg: no such file or folder\n");
  // The other layer is imported all the same.
  EXPECT_TRUE(fs::exists(folder.path() / "C397114.LWM"));

  CommandRun junk = Import(folder.path(), {"junk.geojson"});
  EXPECT_EQ(junk.Status, 1);
  EXPECT_EQ(junk.Err,
            "orolift-import: junk.geojson: not vector data that GDAL reads\n"
            "orolift-import: no source written, as the layer could not be read\n");
  // A region's empty sources are not written when no layer could be read: with --overwrite
  // they would take the place of those there.
  folder.Put("kept/C397114.LWM", "; a source of before\r\n");
  // Both cells are asked for by name and --overwrite is given, so nothing but the unread layer
  // holds the writing back.
  CommandRun region = Import(folder.path(), {"nope.gpkg", "--cell", "397/114", "--cell",
                                             "398/114", "--out", "kept", "--overwrite"});
  EXPECT_EQ(region.Status, 1);
  EXPECT_EQ(region.Err,
            "orolift-import: nope.gpkg: no such file or folder\n"
            "orolift-import: no source written, as the layer could not be read\n");
  EXPECT_EQ(folder.Get("kept/C397114.LWM"), "; a source of before\r\n");
  EXPECT_FALSE(fs::exists(folder.path() / "kept" / "C398114.LWM"));
  // C397114.LWM is still there from the first run and --overwrite is not given, yet the message is
  // about the field alone: a layer that fails ends the run before that file matters.
  CommandRun field = Import(folder.path(), {"lake.geojson", "--kind-field", "kind"});
  EXPECT_EQ(field.Status, 1);
  EXPECT_EQ(field.Err,
            "orolift-import: lake.geojson, layer lake: no field kind (--kind-field)\n"
            "orolift-import: no source written, as the layer could not be read\n");
  CommandRun filter = Import(folder.path(), {"lake.geojson", "--where", "size >"});
  EXPECT_EQ(filter.Status, 1);
  // Only the start is compared; the reason after the filter's text is left open.
  EXPECT_TRUE(filter.Err.starts_with("orolift-import: lake.geojson, layer lake: --where size >: "))
      << filter.Err;
}

// Sets an environment variable of the programs started while it lives.
struct Environment {
  // Replaces a value that is already set. The name is kept as a pointer, so it has to outlive the
  // object, as the string literals below do.
  Environment(const char* name, const char* value) : Name(name) { setenv(name, value, 1); }
  // Removes the variable altogether; an earlier value does not come back.
  ~Environment() { unsetenv(Name); }
  const char* Name;
};

TEST(Import, WithoutTheDataOfPROJOrGDALSaysWhichIsMissing) {
  TempFolder folder;
  folder.Put("lake.geojson", Collection({Feature("", kLake)}));
  folder.Put("lake.osm", "<?xml version=\"1.0\"?>\n<osm version=\"0.6\"></osm>\n");
  {
    // The block ends this setting before the GDAL part, which needs PROJ's database to get as far
    // as its own message.
    Environment nowhere("PROJ_DATA", "/nonexistent");
    CommandRun run = Import(folder.path(), {"lake.geojson"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(
        run.Err.starts_with("orolift-import: no coordinate system can be set up, so no "
                            "polygon can be placed: PROJ's database proj.db is missing "
                            "(PROJ looked in "))
        << run.Err;
    // The folders PROJ looked in vary with the installation, so only the two ends of the message
    // are compared.
    EXPECT_TRUE(run.Err.ends_with("/nonexistent; PROJ_DATA names the folder that holds it)\n"))
        << run.Err;
  }
  Environment nowhere("GDAL_DATA", "/nonexistent");
  // The file holds no features at all, so the message can only come from opening it.
  CommandRun run = Import(folder.path(), {"lake.osm"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "orolift-import: lake.osm: GDAL's osmconf.ini is missing (not in /nonexistent, which "
            "GDAL_DATA names)\n"
            "orolift-import: no source written, as the layer could not be read\n");
}

TEST(Import, WrongUsageEndsWithStatus2) {
  TempFolder folder;
  // No layer at all, a kind that does not exist, and an option without its value. There is no
  // a.geojson in the folder, yet the status is 2 and not 1: wrong usage is found before a missing
  // layer is reported.
  const std::vector<std::string> wrong[] = {{}, {"a.geojson", "--kind", "sea"}, {"--out"}};
  for (const auto& args : wrong) {
    CommandRun run = Import(folder.path(), args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("Try 'orolift-import --help'."), std::string::npos) << run.Err;
  }
  // Help that was asked for goes to the standard output with status 0, while the hint after wrong
  // usage goes to the error output.
  CommandRun help = Import(folder.path(), {"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: orolift-import"), std::string::npos);
}

}  // namespace
