// orolift-import run as a child process with a region, on several threads, across the
// antimeridian, with what is left out and with an interrupt: its console and the bytes of the
// sources it writes.
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "import/test_layers.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using import_test::Box;
using import_test::Collection;
using import_test::Feature;
using import_test::Star;

// Runs the program with the scratch folder as its working folder, so plain file names and the
// default output folder "." stay inside it.
CommandRun Import(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {OROLIFT_IMPORT};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommandIn(folder, argv);
}

// The files of `folder` by name, with their bytes.
std::map<std::string, std::string> FilesOf(const TempFolder& scratch, const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  // With an error_code a folder that is not there gives an empty map instead of an exception. The
  // interrupt test needs this, as it looks into its output folder before the program has made it.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path() / folder, error)) {
    std::string name = entry.path().filename().string();
    files[name] = scratch.Get(folder + "/" + name);
  }
  return files;
}

// The source of a cell that no polygon reaches.
std::string EmptySource(int column, int row, const std::string& from) {
  const std::string cell = std::to_string(column) + "/" + std::to_string(row);
  // Written out by hand, not taken from the program's own code, so a change in the header, the
  // blanks or the CR LF line ends shows up as different bytes.
  return "; cell " + cell + ", land/water mask made by orolift-import\r\n; from " + from +
         "\r\n\r\nlwmfileheader 513, 2, 0\r\nlwmcellid        16, " + std::to_string(column) +
         ", " + std::to_string(row) + "\r\n";
}

// Lakes in cells 397/114, 398/114 and 397/115, and one across the border of the first two.
// Cell 397/114 spans 6.09375 to 6.5625 E and 49.5703125 to 49.921875 N.
std::string FourLakes() {
  // D runs from 6.56 to 6.565 and so crosses the border at 6.5625: it belongs to both 397/114 and
  // 398/114. The four lakes therefore give three sources.
  return Collection({Feature("\"name\":\"A\"", Box(6.1, 49.6, 6.103, 49.602)),
                     Feature("\"name\":\"B\"", Box(6.7, 49.7, 6.704, 49.703)),
                     Feature("\"name\":\"C\"", Box(6.2, 49.3, 6.204, 49.303)),
                     Feature("\"name\":\"D\"", Box(6.56, 49.8, 6.565, 49.803))});
}

// Shows that choosing a region changes which sources are written but not their bytes. Each file is
// compared with the one from a run without a region, or with an empty source where that run wrote
// none.
TEST(ImportRegion, OnlyTheCellsOfTheRegionEachAsWithoutARegion) {
  TempFolder folder;
  folder.Put("lakes.geojson", FourLakes());
  CommandRun all = Import(folder.path(), {"lakes.geojson", "--out", "all"});
  ASSERT_EQ(all.Status, 0) << all.Err;
  const std::map<std::string, std::string> everywhere = FilesOf(folder, "all");
  // Cell 398/115 holds no lake, and without a region such a cell gets no file.
  ASSERT_EQ(everywhere.size(), 3u);

  struct Case {
    std::vector<std::string> Args;
    std::string FirstLine;
    std::vector<std::string> Sources;  // those that no polygon reaches are empty
  };
  // The second box crosses 6.5625 E and 49.5703125 N and so takes two columns and two rows, among
  // them 398/115 without a lake. The last box starts on the grid lines at 0 degrees: it takes
  // columns 384 and 385 but only row 255, not row 256 south of the equator. The --cells-of case
  // reads sources that the first run wrote.
  const Case cases[] = {
      {{"--bbox", "6.1", "49.58", "6.3", "49.65"},
       "region: the box 6.1 49.58 6.3 49.65: 1 cell",
       {"C397114.LWM"}},
      {{"--bbox", "6.2", "49.5", "6.7", "49.75"},
       "region: the box 6.2 49.5 6.7 49.75: 4 cells",
       {"C397114.LWM", "C397115.LWM", "C398114.LWM", "C398115.LWM"}},
      {{"--cell", "398/114", "--cell", "397/115"},
       "region: cells 398/114, 397/115: 2 cells",
       {"C397115.LWM", "C398114.LWM"}},
      {{"--cells-of", "all/C397114.LWM", "all/C397115.LWM"},
       "region: the cells of 2 sources: 2 cells",
       {"C397114.LWM", "C397115.LWM"}},
      {{"--bbox", "0", "0", "0.5", "0.3"},
       "region: the box 0 0 0.5 0.3: 2 cells",
       {"C384255.LWM", "C385255.LWM"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes to a folder of its own, so no file of an earlier case is in the way or gets
    // counted.
    const std::string out = "region" + std::to_string(n++);
    std::vector<std::string> args = {"lakes.geojson", "--out", out, "-j", "3"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    CommandRun run = Import(folder.path(), args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), c.FirstLine);
    std::map<std::string, std::string> files = FilesOf(folder, out);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
      names.push_back(name);
      auto same = everywhere.find(name);
      // The name holds three digits of column and three of row after the C: "C397114.LWM" gives
      // 397 and 114.
      const int column = std::stoi(name.substr(1, 3)), row = std::stoi(name.substr(4, 3));
      EXPECT_EQ(bytes,
                same != everywhere.end() ? same->second : EmptySource(column, row, "lakes.geojson"))
          << c.FirstLine << ": " << name;
    }
    // The map hands out the names in sorted order, so the lists in the cases must be sorted as
    // well.
    EXPECT_EQ(names, c.Sources) << c.FirstLine;
  }

  // Where no feature lies, the layer's line says so.
  CommandRun empty = Import(
      folder.path(), {"lakes.geojson", "--out", "nothing", "--bbox", "0", "0", "0.1", "0.1"});
  // The cell has its source although nothing lies in it, and the layer counts 0 features, as only
  // those in the region are counted.
  EXPECT_EQ(empty.Out,
            "region: the box 0 0 0.1 0.1: 1 cell\n"
            "C384255.LWM  cell 384/255: 0 polygons, 0 pieces, 0 points, 0 dropped\n"
            "lakes.geojson, layer lakes: 0 features, 0 polygons; all water, named by the field "
            "name\n"
            "1 source written (0 polygons in 1 cell: 0 pieces, 0 points, 0 dropped)\n");
}

// Status 2 stands for a wrong command line, status 1 for a --cells-of source that is missing or
// names no cell. In both cases the program stops before it prints the region or writes a file.
TEST(ImportRegion, WrongRegionsAreWrongUsageOrNamed) {
  TempFolder folder;
  folder.Put("lakes.geojson", FourLakes());
  // A source that can be read but has no lwmcellid line, so that the search for its cell comes
  // back with nothing found.
  folder.Put("NOCELL.LWM", "lwmfileheader 513, 2, 0\r\n");
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string FirstLine;
  };
  // 768/3 is one beyond the last column, 767, and 190 is beyond the last longitude. The box with
  // three numbers is refused for its count before its values matter.
  const Case cases[] = {
      {{"--bbox", "6", "50", "7", "49"}, 2, "orolift-import: --bbox: SOUTH is not south of NORTH"},
      {{"--bbox", "6", "49", "7"}, 2, "orolift-import: --bbox: At least 4 required but received 3"},
      {{"--bbox", "6", "x", "7", "50"}, 2, "orolift-import: --bbox: x is not a number of degrees"},
      {{"--bbox", "190", "49", "7", "50"},
       2,
       "orolift-import: --bbox: WEST and EAST are longitudes from -180 to 180"},
      {{"--cell", "768/3"},
       2,
       "orolift-import: --cell: 768/3 is not a cell like 397/114 (column 0 to 767, row 0 to 511)"},
      {{"--cells-of", "NONE.LWM"}, 1, "orolift-import: --cells-of NONE.LWM: no such file"},
      {{"--cells-of", "NOCELL.LWM"},
       1,
       "orolift-import: --cells-of NOCELL.LWM: it has no cell line the converter takes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"lakes.geojson"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    CommandRun run = Import(folder.path(), args);
    EXPECT_EQ(run.Status, c.Status) << c.FirstLine;
    // Compares the first line alone, so further lines after the message do not matter here.
    EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), c.FirstLine);
    EXPECT_EQ(run.Out, "");
  }
  // The lakes do reach this cell, so its file would be there had a run gone on with the region
  // ignored. The default output folder is the scratch folder itself.
  EXPECT_FALSE(fs::exists(folder.path() / "C397114.LWM"));
}

// A layer of many lakes over four cells, one long shore across them with an island, and a lake
// with a hole across area borders: work for every thread.
std::string ManyPolygons(int lakes = 300) {
  std::vector<std::string> features;
  unsigned seed = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps round by definition, so the same numbers and the same layer come
    // out on each run. The shift leaves 24 bits of a 32-bit value, which divided by 2^24 give a
    // number from 0 up to but not including 1.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < lakes; ++i) {
    // The centres lie from 6.1 to 7.0 E and 49.23 to 49.91 N. With sizes below 0.005 they keep
    // inside the outer borders of the four cells, 6.09375 to 7.03125 E and 49.21875 to 49.921875
    // N, so no fifth cell is reached.
    const double x = 6.1 + 0.9 * next(), y = 49.23 + 0.68 * next();
    features.push_back(Feature("\"name\":\"lake " + std::to_string(i) + "\"",
                               Star(x, y, 0.001 + 0.004 * next(), 12 + i % 40, i)));
  }
  // The shore and the ring come on top of the lakes asked for: 300 give 302 features and 3000 give
  // 3,002, the numbers the consoles below are tested for.
  features.push_back(Feature("\"name\":\"shore\"",
                             {Star(6.56, 49.57, 0.3, 5000, 2), Star(6.5, 49.5, 0.02, 300, 3)}));
  features.push_back(
      Feature("\"name\":\"ring\"", {Box(6.3, 49.7, 6.34, 49.73), Box(6.31, 49.71, 6.33, 49.72)}));
  return Collection(features);
}

// The run on one thread sets the measure. With more threads the cells may be finished in another
// order, yet both the files and the console have to be the same.
TEST(ImportRegion, TheSameBytesOnAnyNumberOfThreads) {
  TempFolder folder;
  folder.Put("many.geojson", ManyPolygons());
  CommandRun one = Import(folder.path(), {"many.geojson", "--out", "one", "-j", "1"});
  ASSERT_EQ(one.Status, 0) << one.Err;
  const std::map<std::string, std::string> by_one = FilesOf(folder, "one");
  EXPECT_EQ(by_one.size(), 4u);
  for (const char* jobs : {"2", "8"}) {
    CommandRun many = Import(folder.path(), {"many.geojson", "--out", jobs, "-j", jobs});
    EXPECT_EQ(many.Status, 0) << many.Err;
    // Comparing the whole console also holds the order of the cell lines fixed, not only the
    // counts.
    EXPECT_EQ(many.Out, one.Out) << jobs;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of whole sources.
    EXPECT_TRUE(FilesOf(folder, jobs) == by_one) << jobs;
  }
  // With a region of two of the cells the same two sources.
  CommandRun two = Import(folder.path(), {"many.geojson", "--out", "two", "-j", "8", "--cell",
                                          "398/115", "--cell", "397/114"});
  // The two cells touch only at a corner, so each row of the region holds a different column. They
  // are also named against the order of the grid, which must not matter.
  EXPECT_EQ(two.Status, 0) << two.Err;
  std::map<std::string, std::string> of_two = FilesOf(folder, "two");
  ASSERT_EQ(of_two.size(), 2u);
  EXPECT_EQ(of_two["C397114.LWM"], by_one.at("C397114.LWM"));
  EXPECT_EQ(of_two["C398115.LWM"], by_one.at("C398115.LWM"));
}

// Writes the GeoJSON layer `from` as the GeoPackage `to` (which has a spatial index), in folder.
void AsGeoPackage(const TempFolder& folder, const std::string& from, const std::string& to) {
  // Registers the drivers in the test's own process; the program under test runs in another.
  GDALAllRegister();
  GDALDatasetH source =
      GDALOpenEx((folder.path() / from).c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  // A failed ASSERT in a helper leaves the helper, not the test that called it. The test then goes
  // on and fails where the GeoPackage is missing.
  ASSERT_NE(source, nullptr);
  const char* words[] = {"-f", "GPKG", nullptr};
  // The function takes char** although the words are constants here, hence the cast. The list has
  // to end with a null pointer.
  GDALVectorTranslateOptions* options =
      GDALVectorTranslateOptionsNew(const_cast<char**>(words), nullptr);
  int failed = 0;
  GDALDatasetH made =
      GDALVectorTranslate((folder.path() / to).c_str(), nullptr, 1, &source, options, &failed);
  GDALVectorTranslateOptionsFree(options);
  ASSERT_NE(made, nullptr);
  // Closing the dataset finishes the file on disk, which must happen before the program opens it
  // from its own process.
  GDALClose(made);
  GDALClose(source);
}

// The GeoJSON layer is read once as a whole, the GeoPackage row by row while cutting. Both ways
// must give the same sources, whatever the number of threads.
TEST(ImportRegion, AGeoPackageReadRowByRowGivesTheSameSources) {
  TempFolder folder;
  // Enough features that several threads read a share of each row, each its own handle.
  folder.Put("many.geojson", ManyPolygons(3000));
  AsGeoPackage(folder, "many.geojson", "many.gpkg");
  CommandRun once = Import(folder.path(), {"many.geojson", "--out", "once"});
  ASSERT_EQ(once.Status, 0) << once.Err;
  // The sources name their inputs.
  auto as_from_geojson = [](std::map<std::string, std::string> files) {
    for (auto& [name, bytes] : files) {
      // Puts the GeoJSON name in place of the GeoPackage's so that the rest can be compared byte
      // by byte; 18 is the length of the text searched for, CR LF included. A file without that
      // line stays as it is.
      std::size_t at = bytes.find("; from many.gpkg\r\n");
      if (at != std::string::npos) bytes.replace(at, 18, "; from many.geojson\r\n");
    }
    return files;
  };
  // With 1 job the layer is read without shares; 8 jobs ask for 3, the most the program takes. The
  // two runs thus go through both ways of reading a row.
  for (const char* jobs : {"1", "8"}) {
    CommandRun rows =
        Import(folder.path(), {"many.gpkg", "--out", std::string("rows") + jobs, "-j", jobs});
    EXPECT_EQ(rows.Status, 0) << rows.Err;
    EXPECT_TRUE(as_from_geojson(FilesOf(folder, std::string("rows") + jobs)) ==
                FilesOf(folder, "once"))
        << jobs;
    // The shore lies in both rows and is met in each of them, yet the count stays at 3,002: a
    // feature read again for a later row is not counted again.
    EXPECT_NE(rows.Out.find("\nmany.gpkg, layer many: 3,002 features, 3,002 polygons; all water, "
                            "named by the field name\n"),
              std::string::npos)
        << rows.Out;
  }
  // A region of the cells in two rows, read row by row.
  CommandRun two = Import(folder.path(),
                          {"many.gpkg", "--out", "two", "--cell", "397/115", "--cell", "398/114"});
  // The region takes column 398 in row 114 and column 397 in row 115, so each row is read with a
  // rectangle of its own. A polygon such as the shore, which reaches both, must still come out
  // whole in each.
  EXPECT_EQ(two.Status, 0) << two.Err;
  std::map<std::string, std::string> of_two = as_from_geojson(FilesOf(folder, "two"));
  std::map<std::string, std::string> of_once = FilesOf(folder, "once");
  ASSERT_EQ(of_two.size(), 2u);
  EXPECT_EQ(of_two["C397115.LWM"], of_once["C397115.LWM"]);
  EXPECT_EQ(of_two["C398114.LWM"], of_once["C398114.LWM"]);
}

// Both ways of writing a ring over the antimeridian must lead to the same handling: one jumps from
// 179.9 to -179.9, the other runs on to 180.05.
TEST(ImportRegion, APolygonAcrossTheAntimeridianIsSplitThere) {
  TempFolder folder;
  // Columns 767 and 0 meet at 180 degrees; row 302 spans -16.171875 to -16.5234375. One lake
  // written the short way across (179.9 to -179.9), one running on beyond 180 (179.95 to
  // 180.05).
  folder.Put("fiji.geojson",
             Collection({Feature("\"name\":\"across\"",
                                 "[179.9,-16.3],[-179.9,-16.3],[-179.9,-16.2],[179.9,-16.2],"
                                 "[179.9,-16.3]"),
                         Feature("\"name\":\"beyond\"", Box(179.95, -16.45, 180.05, -16.4))}));
  CommandRun run = Import(folder.path(), {"fiji.geojson", "--out", "fiji"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Each lake counts in both cells, but only once in the layer's line and in the total of 2
  // polygons. Pieces and points do add up: 94 and 94 give 188, 376 and 376 give 752.
  EXPECT_EQ(run.Out,
            "C000302.LWM  cell 0/302: 2 polygons, 94 pieces, 376 points, 0 dropped\n"
            "C767302.LWM  cell 767/302: 2 polygons, 94 pieces, 376 points, 0 dropped\n"
            "fiji.geojson, layer fiji: 2 features, 2 polygons; all water, named by the field "
            "name\n"
            "2 polygons split at the antimeridian\n"
            "2 sources written (2 polygons in 2 cells: 188 pieces, 752 points, 0 dropped)\n");
  // Each side's pieces touch the antimeridian: Xp 0 in column 0, 256 in column 767.
  EXPECT_NE(folder.Get("fiji/C000302.LWM").find("lwmdataareadrawpolygons 1, 0, 0, 0, "),
            std::string::npos);
  EXPECT_NE(folder.Get("fiji/C767302.LWM").find("lwmdataareadrawpolygons 1, 0, 0, 31, "),
            std::string::npos);
  // A box across it has the same two cells.
  CommandRun box = Import(folder.path(), {"fiji.geojson", "--out", "box", "--bbox", "179.9",
                                          "-16.5", "-179.9", "-16.2"});
  // West is greater than east here, which makes it a box across the antimeridian. Its latitudes
  // stay inside row 302, so one column on each side is left: 767 and 0.
  EXPECT_EQ(box.Status, 0) << box.Err;
  EXPECT_EQ(box.Out.substr(0, box.Out.find('\n')),
            "region: the box 179.9 -16.5 -179.9 -16.2: 2 cells");
  // The box cuts through the lakes' surroundings but selects whole cells, so the bytes are those
  // of the run without a region.
  EXPECT_TRUE(FilesOf(folder, "box") == FilesOf(folder, "fiji"));
}

// One bad polygon must not stop the others: the good one is written, the bad ones are named and
// counted, and the status is 1 all the same.
TEST(ImportRegion, WhatIsLeftOutIsNamedCountedAndFails) {
  TempFolder folder;
  folder.Put(
      "odd.geojson",
      Collection({Feature("\"name\":\"fine\"", Box(6.1, 49.6, 6.103, 49.602)),
                  Feature("\"name\":\"far\"", "[6.2,49.6],[1e308,49.6],[6.2,49.7],[6.2,49.6]"),
                  Feature("", "[6.3,49.6],[6.4,95],[6.5,49.6],[6.3,49.6]")}));
  CommandRun run = Import(folder.path(), {"odd.geojson"});
  EXPECT_EQ(run.Status, 1);
  // Features are numbered from 0, so the second and third of the layer appear as 1 and 2. The
  // number 1e308 is finite and large, and has to be caught by the range of longitudes; 95 is
  // caught by that of latitudes.
  EXPECT_EQ(run.Err,
            "orolift-import: odd.geojson, layer odd, feature 1: longitude 1e+308 is off the globe; "
            "its polygon is left out\n"
            "orolift-import: odd.geojson, layer odd, feature 2: latitude 95 is off the globe; its "
            "polygon is left out\n");
  // The layer's line shows the sum: 3 features less 2 polygons off the globe leave 1 polygon.
  EXPECT_EQ(run.Out,
            "C397114.LWM  cell 397/114: 1 polygon, 1 piece, 4 points, 0 dropped\n"
            "odd.geojson, layer odd: 3 features, 1 polygon, 2 polygons off the globe left out; "
            "all water, named by the field name\n"
            "1 source written (1 polygon in 1 cell: 1 piece, 4 points, 0 dropped)\n");

  // Coordinates without a coordinate system that are no degrees: metres of a projection whose
  // .prj file is missing.
  folder.Put("metres.csv",
             "WKT,name\n\"POLYGON((300000 5500000,301000 5500000,301000 5501000,300000 "
             "5500000))\",a\n");
  CommandRun metres = Import(folder.path(), {"metres.csv"});
  // The only layer is refused when it is opened, so the run ends before the cutting. This is why
  // the second message speaks of "the layer" in the singular.
  EXPECT_EQ(metres.Status, 1);
  EXPECT_EQ(metres.Err,
            "orolift-import: metres.csv, layer metres: it has no coordinate system (a Shapefile's "
            ".prj file is missing?), and its coordinates, from 300000, 5500000 to 301000, 5501000, "
            "are no longitudes and latitudes\n"
            "orolift-import: no source written, as the layer could not be read\n");
}

TEST(ImportRegion, PolygonsWithoutAreaAreCountedSoAndAFileNamedTwiceIsReadOnce) {
  TempFolder folder;
  // Four rings without area: one point repeated, a line out and back, and three points in a row,
  // first along a parallel and then on a slant. On the slant the rounding of the decimals need not
  // leave the points exactly on one line, so that case is the hardest to recognise.
  folder.Put("flat.geojson", Collection({Feature("", "[6.1,49.6],[6.1,49.6],[6.1,49.6],[6.1,49.6]"),
                                         Feature("", "[6.1,49.6],[6.2,49.6],[6.1,49.6]"),
                                         Feature("", "[6.1,49.6],[6.2,49.6],[6.3,49.6],[6.1,49.6]"),
                                         Feature("", "[6.1,49.6],[6.2,49.7],[6.3,49.8],[6.1,49.6]"),
                                         Feature("", Box(6.1, 49.6, 6.103, 49.602))}));
  // Both later names are compared with the first one, because a repeated input is not added to the
  // names read. The message therefore gives flat.geojson as the earlier name both times.
  CommandRun run = Import(folder.path(), {"flat.geojson", "./flat.geojson", "flat.geojson"});
  // Neither a repeated file nor a polygon without area counts as a failure, unlike the polygons
  // off the globe in the test before.
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "orolift-import: ./flat.geojson: named before as flat.geojson; read once\n"
            "orolift-import: flat.geojson: named before as flat.geojson; read once\n");
  // The layer's line and the total count all 5 polygons read; the 4 without area are taken off in
  // a line of their own, and the cell has just 1.
  EXPECT_EQ(run.Out,
            "C397114.LWM  cell 397/114: 1 polygon, 1 piece, 4 points, 0 dropped\n"
            "flat.geojson, layer flat: 5 features, 5 polygons; all water, no field name, so "
            "unnamed\n"
            "4 polygons without area left out\n"
            "1 source written (5 polygons in 1 cell: 1 piece, 4 points, 0 dropped)\n");
}

TEST(ImportRegion, SmallPolygonsAndHolesLeftOutAndPolygonsSimplified) {
  TempFolder folder;
  // A lake of about 0.25 square kilometres with an island of about 70 square metres, and a pond
  // of about 50.
  folder.Put("lakes.geojson",
             Collection({Feature("\"name\":\"lake\"",
                                 {Star(6.3, 49.7, 0.003, 2000), Box(6.3, 49.7, 6.3001, 49.70006)}),
                         Feature("\"name\":\"pond\"", Box(6.2, 49.6, 6.2001, 49.60004))}));
  CommandRun small = Import(folder.path(), {"lakes.geojson", "--out", "a", "--min-area", "100"});
  EXPECT_EQ(small.Status, 0) << small.Err;
  // The pond counts as a polygon left out and the island as a hole. Both were read, so the total
  // still says 2 polygons.
  EXPECT_NE(small.Out.find("\n--min-area: 1 polygon and 1 hole smaller than 100 square metres "
                           "left out\n1 source written (2 polygons in 1 cell: "),
            std::string::npos)
      << small.Out;
  // The name of the pond must not be left in the source when its polygon is gone.
  EXPECT_EQ(folder.Get("a/C397114.LWM").find("pond"), std::string::npos);

  CommandRun simple = Import(folder.path(), {"lakes.geojson", "--out", "b", "--simplify", "20"});
  EXPECT_EQ(simple.Status, 0) << simple.Err;
  // The count before takes in both features with their holes and not just the lake's shore, so it
  // is above 2,000.
  EXPECT_NE(simple.Out.find("\n--simplify: 2,011 points simplified to 53\n"), std::string::npos)
      << simple.Out;
  const std::string whole = Import(folder.path(), {"lakes.geojson", "--out", "c"}).Out;
  // The run without --simplify gives the size to compare with; under half of it shows that the
  // simplified shore is what was written.
  EXPECT_LT(folder.Get("b/C397114.LWM").size(), folder.Get("c/C397114.LWM").size() / 2);
}

// The same import once on a terminal and once with its output caught: the moving line may appear
// only in the first.
TEST(ImportRegion, AProgressLineOnATerminalOnly) {
  TempFolder folder;
  folder.Put("many.geojson", ManyPolygons());
  CommandSetup setup;
  setup.Set = {"TERM=xterm"};
  CommandRun run = RunCommandOnTerminal(
      folder.path(), {OROLIFT_IMPORT, "many.geojson", "--bbox", "6", "49", "7", "50"}, setup);
  // The box from 6 to 7 E and 49 to 50 N takes columns 396 to 398 and rows 113 to 116, which makes
  // the 12 cells expected below. The polygons reach only four of them; the others get empty
  // sources.
  EXPECT_EQ(run.Status, 0) << run.Out;
  const std::string& screen = run.Out;
  // The reading and the cells, each drawn over the line before, and taken away at the end.
  EXPECT_NE(screen.find("302 features read; cells: "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" of 12; "), std::string::npos) << screen;
  // A carriage return and the code that erases to the end of the line: this is how the standing
  // line is taken away.
  EXPECT_NE(screen.find("\r\033[K"), std::string::npos) << screen;
  // Nothing may follow the last line, so the progress must not be drawn again once it has ended.
  EXPECT_TRUE(
      screen.ends_with("12 sources written (302 polygons in 12 cells: 2,592 pieces, "
                       "23,670 points, 6 dropped)\n"))
      << screen;
  // Not on a file: the lines alone (the other tests' exact consoles).
  CommandRun plain =
      Import(folder.path(), {"many.geojson", "--bbox", "6", "49", "7", "50", "--overwrite"});
  // The first run left its sources in the same folder, hence the --overwrite of this one; without
  // it the cells would fail as already there.
  EXPECT_EQ(plain.Out.find("features read"), std::string::npos) << plain.Out;
}

// A source is either there whole or not there under its name. The files left by an interrupted run
// are compared with those of a run that went to its end.
TEST(ImportRegion, AnInterruptLeavesOnlyFinishedSources) {
  TempFolder folder;
  // One long shore over 64 cells, cut on one thread: a few seconds, the sources one by one.
  folder.Put("shore.geojson",
             Collection({Feature("\"name\":\"shore\"", Star(7.97, 48.5, 1.8, 400000, 5))}));
  CommandRun whole = Import(folder.path(), {"shore.geojson", "--out", "whole", "-j", "1"});
  ASSERT_EQ(whole.Status, 0) << whole.Err;
  // Serves twice: its names tell the wait below which files count as finished, and its bytes are
  // what the files left over must equal.
  const std::map<std::string, std::string> finished = FilesOf(folder, "whole");

  BackgroundCommand run(folder.path(),
                        {OROLIFT_IMPORT, "shore.geojson", "--out", "cut", "-j", "1"});
  const auto start = std::chrono::steady_clock::now();
  // Two sources finished: files of their own names (a source being written has another).
  auto finished_now = [&] {
    std::size_t count = 0;
    // Counts names of the full run alone, so a file still being written under another name does
    // not end the wait too early.
    for (const auto& [name, bytes] : FilesOf(folder, "cut")) count += finished.count(name);
    return count;
  };
  // The limit of 60 seconds keeps the test from hanging when the program writes nothing; the tests
  // below then fail.
  while (finished_now() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  run.Signal(SIGINT);
  CommandRun interrupted = run.Wait();
  // 128 plus the number of the signal is the status a shell gives for a process ended by it; for
  // SIGINT, 2, this makes 130.
  EXPECT_EQ(interrupted.Status, 128 + SIGINT);
  EXPECT_NE(interrupted.Err.find("orolift-import: interrupted"), std::string::npos)
      << interrupted.Err;
  std::map<std::string, std::string> left = FilesOf(folder, "cut");
  EXPECT_GE(left.size(), 2u);
  // Fewer sources than the full run wrote shows that the signal came in the middle of the work. If
  // the program were done before the signal, this would fail, so the shore has to be long enough
  // to keep one thread busy.
  EXPECT_LT(left.size(), finished.size());
  for (const auto& [name, bytes] : left) {
    auto same = finished.find(name);
    ASSERT_NE(same, finished.end()) << name;  // no file of another name (one half written)
    EXPECT_EQ(bytes, same->second) << name;
  }
}

}  // namespace
