// orolift-export run as a child process on the bundled example, its temporary file and its
// output: the console, and the layers it writes read back with GDAL.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/gis_layers.h"
#include "companion/polygon_facts.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

namespace fs = std::filesystem;

// Puts the exporter's path in front of args and runs it in folder, so the tests can pass bare file
// names and compare messages that hold no path of the scratch folder.
CommandRun Export(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {OROLIFT_EXPORT};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommandIn(folder, argv);
}

// Holds a dataset open for the length of a scope. Data stays null when GDAL cannot open the path,
// so a test asserts it before asking for a layer. Layers belong to the dataset, and GDAL wants
// features deleted before it closes: declare the Opened ahead of the features read from it, as
// locals are destroyed in reverse order.
struct Opened {
  GDALDataset* Data = nullptr;
  explicit Opened(const fs::path& path) {
    GDALAllRegister();
    Data = GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR);
  }
  ~Opened() {
    if (Data) GDALClose(GDALDataset::ToHandle(Data));
  }
};

// The features of `layer`, in order.
std::vector<std::unique_ptr<OGRFeature>> Features(OGRLayer& layer) {
  std::vector<std::unique_ptr<OGRFeature>> features;
  // Rewinds the layer, so the result starts at the first feature even if something has read from
  // it before. GetNextFeature hands each feature over to the caller; the unique_ptr takes it on
  // and deletes it.
  layer.ResetReading();
  while (OGRFeature* feature = layer.GetNextFeature()) features.emplace_back(feature);
  return features;
}

// The bundled example in `folder`, converted with heights from synthetic tiles.
void ConvertExample(const TempFolder& folder) {
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.LWM");
  fs::create_directory(folder.path() / "tiles");
  // The example's cell starts at 7.96875 east and 49.21875 north and is 0.46875 by 0.3515625
  // degrees in size, so it crosses both 8 east and 49 north. That takes four tiles; without one of
  // the neighbours the converter would end with status 1.
  for (auto [lon, lat] : {std::pair{7, 49}, {8, 49}, {7, 48}, {8, 48}}) {
    char name[32];
    // Latitude has two digits and longitude three: 49 and 7 give N49E007.DEM.
    std::snprintf(name, sizeof name, "N%02dE%03d.DEM", lat, lon);
    ASSERT_TRUE(WriteTile((folder.path() / "tiles" / name).string(),
                          [=](int c, int r) { return SmoothTerrain(lon, lat, c, r); }));
  }
  // The three answers follow the dialogue. The empty line picks heights from the tiles, then comes
  // the source name, and the tile folder is asked for because the first tile is not in the current
  // folder.
  CommandRun converted = RunCommandIn(folder.path(), {OROLIFT_BINARY}, "\nLAKES.LWM\ntiles\n");
  ASSERT_EQ(converted.Status, 0) << converted.Out;
}

// Exports the source without converting it first, then follows one polygon and its first point
// through both layers of the GeoPackage.
TEST(Export, TheExampleSourceAsPolygonsAndPoints) {
  TempFolder folder;
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.LWM");
  CommandRun run = Export(folder.path(), {"LAKES.LWM", "-o", "lakes.gpkg", "--points"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out,
            "LAKES.LWM: source, no heights, cell 401/116, 7 polygons, 64 points\n"
            "wrote lakes.gpkg: 7 polygons, 64 points in the layer points\n");

  Opened gpkg(folder.path() / "lakes.gpkg");
  ASSERT_TRUE(gpkg.Data);
  OGRLayer* polygons = gpkg.Data->GetLayerByName("polygons");
  OGRLayer* points = gpkg.Data->GetLayerByName("points");
  ASSERT_TRUE(polygons && points);
  EXPECT_EQ(polygons->GetGeomType(), wkbPolygon);  // no heights in metres: no Z
  auto features = Features(*polygons);
  ASSERT_EQ(features.size(), 7u);
  const OGRFeature& lake = *features[0];
  EXPECT_STREQ(lake.GetFieldAsString("file"), "LAKES.LWM");
  EXPECT_EQ(lake.GetFieldAsInteger("line"), 9);
  EXPECT_STREQ(lake.GetFieldAsString("cell"), "401/116");
  EXPECT_STREQ(lake.GetFieldAsString("area"), "1/5");
  EXPECT_EQ(lake.GetFieldAsInteger("kind"), 1);
  EXPECT_STREQ(lake.GetFieldAsString("name"), "Mooswald lake");
  // The attribute counts the 12 points of the block; the ring below has 13, as a polygon ring
  // repeats its first point at the end.
  EXPECT_EQ(lake.GetFieldAsInteger("points"), 12);
  EXPECT_STREQ(lake.GetFieldAsString("heights"), "none");
  // Without heights the attribute stays unset or null. A 0 here would read as a real height.
  EXPECT_FALSE(lake.IsFieldSetAndNotNull(lake.GetFieldIndex("height_low")));
  const OGRLinearRing* ring = lake.GetGeometryRef()->toPolygon()->getExteriorRing();
  ASSERT_EQ(ring->getNumPoints(), 13);  // closed
  // lwmpoint 218, 128 of area 1/5: east of 7.96875 by (218/256 + 1) areas of 0.46875/32.
  EXPECT_EQ(ring->getX(0), 7.96875 + (218.0 / 256 + 1) * 0.46875 / 32);
  // Latitude falls from the north edge of the cell: 128/256 + 5 = 5.5 areas of 0.010986328125
  // degrees, so 49.21875 becomes 49.1583251953125. The factors are all binary fractions, which a
  // double holds exactly, so EXPECT_EQ can compare without a tolerance.
  EXPECT_EQ(ring->getY(0), 49.21875 - (128.0 / 256 + 5) * 0.3515625 / 32);
  EXPECT_EQ(ring->getX(12), ring->getX(0));
  const OGRFeature& island = *features[1];
  EXPECT_EQ(island.GetFieldAsInteger("kind"), 0);
  EXPECT_STREQ(island.GetFieldAsString("name"), "island in it");

  auto dots = Features(*points);
  ASSERT_EQ(dots.size(), 64u);
  EXPECT_EQ(dots[0]->GetFieldAsInteger("line"), 10);
  EXPECT_EQ(dots[0]->GetFieldAsInteger("polygon"), 9);
  EXPECT_EQ(dots[0]->GetFieldAsDouble("Xp"), 218);
  EXPECT_EQ(dots[0]->GetFieldAsDouble("Yp"), 128);
  EXPECT_EQ(dots[0]->GetGeometryRef()->toPoint()->getX(), ring->getX(0));
}

// Exports two files into one output. It takes the expected heights straight from the text of both
// files and looks each point up by its file and line, so a height that lands on the wrong point
// shows.
TEST(Export, HeightsOfTheTemporaryFileAsZValuesOfTheOutputAsAttributes) {
  TempFolder folder;
  ConvertExample(folder);
  CommandRun run =
      Export(folder.path(), {"TEMP1.TMP", "OUTPUT.ASM", "-o", "lakes.geojson", "--points"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "TEMP1.TMP: temporary file, heights in metres, cell 401/116, 7 polygons, 64 points\n"
            "OUTPUT.ASM: output, heights scaled to 0..255, cell 401/116, 7 polygons, 64 points\n"
            "wrote lakes.geojson: 14 polygons, 128 points in lakes-points.geojson\n");

  // The heights as the two files give them, by file and line.
  std::map<std::string, std::map<long, double>> heights;
  for (const char* name : {"TEMP1.TMP", "OUTPUT.ASM"}) {
    std::istringstream in(folder.Get(name));
    long number = 0;
    // The comma operator counts each line before the test looks at it, so the keys are line
    // numbers from 1, counting lines without a point too, as the line attribute does. The height
    // is the number after the last comma; stod skips blanks before it and stops at a CR after it.
    for (std::string line; std::getline(in, line);)
      if (++number, line.find("LWMPoint3") != std::string::npos)
        heights[name][number] = std::stod(line.substr(line.rfind(',') + 1));
  }
  Opened points(folder.path() / "lakes-points.geojson");
  ASSERT_TRUE(points.Data);
  auto dots = Features(*points.Data->GetLayer(0));
  ASSERT_EQ(dots.size(), 128u);
  for (const auto& dot : dots) {
    std::string file = dot->GetFieldAsString("file");
    long line = dot->GetFieldAsInteger("line");
    double height = heights[file][line];
    double z = dot->GetGeometryRef()->toPoint()->getZ();
    // Metres are true elevations and become the Z value as well as the height attribute. The
    // scaled 0..255 numbers are no elevations: they go into value, Z reads as 0, and height stays
    // empty.
    if (file == "TEMP1.TMP") {
      EXPECT_EQ(z, height) << line;
      EXPECT_EQ(dot->GetFieldAsDouble("height"), height);
      EXPECT_FALSE(dot->IsFieldSetAndNotNull(dot->GetFieldIndex("value")));
    } else {
      EXPECT_EQ(z, 0) << line;
      EXPECT_EQ(dot->GetFieldAsDouble("value"), height);
      EXPECT_FALSE(dot->IsFieldSetAndNotNull(dot->GetFieldIndex("height")));
    }
  }
  Opened polygons(folder.path() / "lakes.geojson");
  ASSERT_TRUE(polygons.Data);
  // Features follow the order of the arguments: 0 to 6 come from TEMP1.TMP and 7 to 13 from
  // OUTPUT.ASM, so shapes[7] is the first scaled polygon.
  auto shapes = Features(*polygons.Data->GetLayer(0));
  ASSERT_EQ(shapes.size(), 14u);
  EXPECT_STREQ(shapes[0]->GetFieldAsString("heights"), "metres");
  EXPECT_TRUE(shapes[0]->IsFieldSetAndNotNull(shapes[0]->GetFieldIndex("height_low")));
  EXPECT_STREQ(shapes[7]->GetFieldAsString("heights"), "scaled");
  EXPECT_TRUE(shapes[7]->IsFieldSetAndNotNull(shapes[7]->GetFieldIndex("value_high")));
  EXPECT_LE(shapes[7]->GetFieldAsDouble("value_high"), 255);
}

// Only the points file is in the way here, while the name of the main output is free. That
// lakes.geojson does not appear shows that both names are checked before either is written.
TEST(Export, NeverReplacesAnOutputWithoutOverwrite) {
  TempFolder folder;
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.LWM");
  folder.Put("lakes-points.geojson", "mine");
  CommandRun refused = Export(folder.path(), {"LAKES.LWM", "-o", "lakes.geojson", "--points"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err,
            "orolift-export: lakes-points.geojson: there already (--overwrite replaces it)\n");
  EXPECT_FALSE(fs::exists(folder.path() / "lakes.geojson"));
  EXPECT_EQ(folder.Get("lakes-points.geojson"), "mine");
  CommandRun replaced =
      Export(folder.path(), {"LAKES.LWM", "-o", "lakes.geojson", "--points", "--overwrite"});
  EXPECT_EQ(replaced.Status, 0) << replaced.Err;
  EXPECT_NE(folder.Get("lakes-points.geojson"), "mine");
}

TEST(Export, AFileThatCannotBeReadEndsWithStatus1) {
  TempFolder folder;
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.LWM");
  // A block that the file ends in: the converter's run would end there too.
  folder.Put("CUT.LWM",
             "lwmcellid        16, 401, 116\r\nlwmpoly2 3, 1, 0, 0\r\nlwmpoint 1, 2\r\n");
  // Bytes of no LWM file under a name of one: no cell line, no polygon.
  folder.Put("NOISE.ASM", std::string("\x7f"
                                      "ELF\x02\x01\x01\0\0\0\r\n\xff\xfe lwm\r\n",
                                      20));
  folder.Put("EMPTY.LWM", "");
  CommandRun run = Export(folder.path(), {"NOPE.TMP", "CUT.LWM", "NOISE.ASM", "EMPTY.LWM",
                                          "LAKES.LWM", "-o", "x.gpkg"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "orolift-export: cannot read NOPE.TMP: no such file\n"
            "orolift-export: cannot read CUT.LWM, line 4 (the polygon block of line 2): "
            "ends too early\n"
            "orolift-export: cannot read NOISE.ASM: no LWM file: it has no cell line and no "
            "polygon\n"
            "orolift-export: cannot read EMPTY.LWM: no LWM file: it has no cell line and no "
            "polygon\n");
  EXPECT_EQ(run.Out,
            "LAKES.LWM: source, no heights, cell 401/116, 7 polygons, 64 points\n"
            "wrote x.gpkg: 7 polygons\n");
}

// The names of the files of `folder`.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order. The sort is by byte, so capitals come before
  // small letters: LAKES.LWM, LAKES.json, good.gpkg.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Export, AnOutputIsWholeOrNotThereAndAnOldOneStaysUntilThen) {
  TempFolder folder;
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.LWM");
  // The same source under an ending that is also a valid output format. With LAKES.LWM as the
  // output name, the format would be refused before the clash with the input could be tested.
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.json");
  ASSERT_EQ(Export(folder.path(), {"LAKES.LWM", "-o", "good.gpkg", "--points"}).Status, 0);
  const std::string good = folder.Get("good.gpkg");
  const std::string lakes = folder.Get("LAKES.json");

  // An output named as its input is refused before anything is touched.
  CommandRun same = Export(folder.path(), {"LAKES.json", "-o", "LAKES.json", "--overwrite"});
  EXPECT_EQ(same.Status, 1);
  EXPECT_EQ(same.Err,
            "orolift-export: LAKES.json: it is the input LAKES.json; the output needs a name of "
            "its own\n");
  EXPECT_EQ(folder.Get("LAKES.json"), lakes);

  // A mistyped input with --overwrite: nothing to write, the old output stays.
  CommandRun typo = Export(folder.path(), {"TEMPl.TMP", "-o", "good.gpkg", "--overwrite"});
  EXPECT_EQ(typo.Status, 1);
  // With no readable input left there is nothing to write, so --overwrite must not cost the old
  // file. One readable input among several would be enough for an output.
  EXPECT_EQ(typo.Err,
            "orolift-export: cannot read TEMPl.TMP: no such file\n"
            "orolift-export: good.gpkg: not written, as no file could be read\n");
  EXPECT_EQ(folder.Get("good.gpkg"), good);

  // A disk that is full partway, in both formats, with the points: the old output stays, and
  // nothing else is left behind.
  for (const char* out : {"good.gpkg", "good.geojson"}) {
    CommandSetup full;
    // Stands in for the full disk: writing fails once a file reaches this size. The input is still
    // read and summed up on standard output, but no line starting with "wrote" follows.
    full.FileSizeLimit = 4096;
    CommandRun cut = RunCommandIn(
        folder.path(), {OROLIFT_EXPORT, "LAKES.LWM", "-o", out, "--points", "--overwrite"}, full);
    EXPECT_EQ(cut.Status, 1) << out;
    EXPECT_TRUE(cut.Err.starts_with("orolift-export: cannot write good")) << cut.Err;
    EXPECT_EQ(cut.Out, "LAKES.LWM: source, no heights, cell 401/116, 7 polygons, 64 points\n");
  }
  EXPECT_EQ(folder.Get("good.gpkg"), good);
  // Neither good.geojson nor good-points.geojson existed before, so the list also shows that the
  // failed runs left no partial output and no temporary file.
  EXPECT_EQ(NamesIn(folder.path()),
            (std::vector<std::string>{"LAKES.LWM", "LAKES.json", "good.gpkg"}));
}

// The child process takes PROJ_DATA from this one's environment, so the variable is set just for
// the one run and removed right after it, before later tests start their own. The message is
// compared only up to the folders PROJ looked in, which depend on the machine.
TEST(Export, WithoutPROJsDatabaseNothingIsWritten) {
  TempFolder folder;
  fs::copy_file(fs::path(OROLIFT_EXAMPLE) / "LAKES.LWM", folder.path() / "LAKES.LWM");
  setenv("PROJ_DATA", "/nonexistent", 1);
  CommandRun run = Export(folder.path(), {"LAKES.LWM", "-o", "x.gpkg"});
  unsetenv("PROJ_DATA");
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(
      run.Err.starts_with("orolift-export: cannot write x.gpkg: WGS 84 cannot be set up: "
                          "PROJ's database proj.db is missing (PROJ looked in "))
      << run.Err;
  EXPECT_FALSE(fs::exists(folder.path() / "x.gpkg"));
}

TEST(Export, WrongUsageEndsWithStatus2) {
  TempFolder folder;
  // No arguments, no output, no input, and an ending that names no supported format. The folder is
  // empty, so the last row also shows that the format is checked before the input is read: a
  // missing LAKES.LWM would give status 1.
  const std::vector<std::string> wrong[] = {
      {}, {"LAKES.LWM"}, {"-o", "x.gpkg"}, {"LAKES.LWM", "-o", "x.shp"}};
  for (const auto& args : wrong) {
    CommandRun run = Export(folder.path(), args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("Try 'orolift-export --help'."), std::string::npos) << run.Err;
  }
}

// Calls the functions directly, without a child process. The kind is the second number after the
// keyword, so a header with just one number has none and Kind stays 0. The comment runs from the
// first semicolon, trimmed at both ends: ";lake; north " gives "lake; north", keeping the later
// semicolon.
TEST(FactsOfHeader, KindAndNameOfEitherForm) {
  const struct {
    const char* Line;
    bool HasKind;
    int Kind;
    const char* Comment;
  } rows[] = {
      {"    lwmpoly2 12, 1, 0, 0 ; Mooswald lake", true, 1, "Mooswald lake"},
      {"    lwmPoly2ex 5, 0, 0, 12, 7 ;lake; north ", true, 0, "lake; north"},
      {"    LWMPoly3 3, 1, 0,  150, 0, 300, 0", true, 1, ""},
      {"lwmpoly2 3", false, 0, ""},
  };
  for (const auto& row : rows) {
    companion::HeaderFacts facts = companion::FactsOfHeader(row.Line);
    EXPECT_EQ(facts.HasKind, row.HasKind) << row.Line;
    EXPECT_EQ(facts.Kind, row.Kind) << row.Line;
    EXPECT_EQ(facts.Comment, row.Comment) << row.Line;
  }
  EXPECT_EQ(lwm_export::PointsFileOf("out/lakes.geojson"), "out/lakes-points.geojson");
  // The ending decides the format, whatever its letter case, and .json counts as GeoJSON just as
  // .geojson does. An ending that is not supported gives a result that tests as false.
  EXPECT_EQ(lwm_export::FormatOfName("A.GPKG"), lwm_export::GisFormat::GeoPackage);
  EXPECT_EQ(lwm_export::FormatOfName("a.json"), lwm_export::GisFormat::GeoJson);
  EXPECT_FALSE(lwm_export::FormatOfName("a.shp"));
}

}  // namespace
