// orolift-tiles end to end: rasters written by GDAL's own drivers (SRTMHGT, GTiff, its zip and
// gzip writers), filled from formulas whose values name their samples or lie on a plane; every
// sample of each tile made is read back through the layout's offsets and compared with the
// formula, and a handful of places with what gdallocationinfo reads from the input.
#include <cpl_vsi.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

#include "tiles/e2e/test_support.h"

namespace tiles_e2e {
namespace {

// The corners, the middles of the edges and the centre of a tile.
constexpr int kPlaces[][2] = {{0, 0},   {0, 1200},   {1200, 0},   {1200, 1200}, {600, 0},
                              {0, 600}, {1200, 600}, {600, 1200}, {600, 600}};

// Compares the tile's samples at the handful of places with what gdallocationinfo reads from
// the input that holds each place.
void CheckPlaces(const fs::path& tile_path, int west, int south,
                 const std::function<fs::path(int c, int k)>& input_at) {
  // A missing gdallocationinfo gives a note on the console and no failure, so on such a machine
  // only the comparison with the formula speaks for the tile.
  if (!HaveLocationInfo()) {
    std::cout << "gdallocationinfo (Debian package gdal-bin) is missing: places not checked\n";
    return;
  }
  std::vector<std::int16_t> tile = ReadTile(tile_path);
  // ReadTile gives an empty vector for a file of the wrong length, and SampleAt does not check its
  // index, so this must come before the loop. An ASSERT ends this function alone; the calling test
  // goes on.
  ASSERT_FALSE(tile.empty());
  for (auto [c, k] : kPlaces) {
    // Column and row become degrees from the tile's south-west corner: column 600 of a tile at 7
    // east is 7.5. In the callers' inputs a pixel is centred on each of these places, so a
    // rounding of the degrees cannot tip the reading into a neighbouring pixel.
    std::optional<double> value =
        LocationValue(input_at(c, k), west + c / 1200.0, south + k / 1200.0);
    ASSERT_TRUE(value) << "gdallocationinfo read nothing at column " << c << ", row " << k;
    // The comparison is exact, which suits inputs whose samples are copied; a tile made by
    // interpolation would need a tolerance here.
    EXPECT_EQ(SampleAt(tile, c, k), *value) << "column " << c << ", row " << k;
  }
}

// The header's identifying lines and the maker's name.
bool OwnHeader(const fs::path& path) {
  // The first 21 bytes and the 13 bytes from offset 138 are compared as they stand. More than 192
  // bytes are asked for, so a header without a single sample after it does not pass.
  std::string bytes = ReadFile(path);
  return bytes.size() > 192 && bytes.compare(0, 21, "*MICRODEM v.2\r60\r192\r") == 0 &&
         bytes.compare(138, 13, "orolift-tiles") == 0;
}

// Copies `from` into `zip_path` as `member`, with GDAL's zip writer.
void Zip(const fs::path& from, const fs::path& zip_path, const std::string& member) {
  // The member's name is given apart from the file's own, so that a test can store N49E007.hgt as
  // n49e007.hgt. The source file stays; callers remove it where it must not be found.
  std::string bytes = ReadFile(from);
  std::string name = "/vsizip/" + zip_path.string() + "/" + member;
  VSILFILE* out = VSIFOpenL(name.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(VSIFWriteL(bytes.data(), 1, bytes.size(), out), bytes.size());
  // The closing is checked as well as the writing, because a zip's directory is written last: an
  // archive whose closing failed could not be read.
  ASSERT_EQ(VSIFCloseL(out), 0);
}

// Copies `from` into the gzip file `to`, with GDAL's gzip writer.
void Gzip(const fs::path& from, const fs::path& to) {
  std::string bytes = ReadFile(from);
  // The prefix makes GDAL compress what is written, so the bytes handed over are the plain ones of
  // `from`.
  VSILFILE* out = VSIFOpenL(("/vsigzip/" + to.string()).c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(VSIFWriteL(bytes.data(), 1, bytes.size(), out), bytes.size());
  // A gzip file ends with the checksum and length of its contents, written on closing, so a
  // failure here would leave a broken input.
  ASSERT_EQ(VSIFCloseL(out), 0);
}

// --- Inputs on the tile's lattice: every sample copied unchanged -----------------------------

struct LatticeCase {
  // Serves as the test's name too, with everything but letters and digits made into '_', so two
  // labels must differ in more than their punctuation.
  const char* label;
  int side;          // 1201: 3 arc-seconds, 3601: 1 arc-second
  // Chooses the branch in the test that turns the .hgt into the input; "hgt" matches none of them
  // and leaves the file as written.
  const char* kind;  // "hgt", "zip", "nasadem", "gz", "vrt", "tif"
  // The value for --resampling; with nullptr the option is left out and the program's own choice
  // is tested.
  const char* resampling;
  const char* method;  // as the tile's line names it
};

// Each row is one input and the method its line must name. Where no resampling is asked the method
// must be "nearest", which shows that the program saw the input's samples lying on the tile's. The
// rows that ask for bilinear or cubic must give the same heights.
const LatticeCase kLatticeCases[] = {
    {"3-second .hgt", 1201, "hgt", nullptr, "nearest"},
    {"3-second .hgt.zip", 1201, "zip", nullptr, "nearest"},
    {"NASADEM zip with a lower-case member", 1201, "nasadem", nullptr, "nearest"},
    {"3-second .hgt.gz", 1201, "gz", nullptr, "nearest"},
    {"1-second .hgt: every third sample", 3601, "hgt", nullptr, "nearest"},
    {"1-second .hgt.zip", 3601, "zip", nullptr, "nearest"},
    {"a VRT over a 3-second .hgt", 1201, "vrt", nullptr, "nearest"},
    {"3-second .hgt, bilinear asked", 1201, "hgt", "bilinear", "bilinear"},
    // Downsampling must not widen the kernel: bilinear and cubic at a sample are the sample.
    {"1-second .hgt, bilinear asked", 3601, "hgt", "bilinear", "bilinear"},
    {"1-second .hgt, cubic asked", 3601, "hgt", "cubic", "cubic"},
    // Nor may the warp take a reduced copy of the input in its place.
    {"1-second GeoTIFF with overviews", 3601, "tif", nullptr, "nearest"},
    {"1-second GeoTIFF with overviews, bilinear asked", 3601, "tif", "bilinear", "bilinear"},
};

// GoogleTest finds this overload by the argument's type and prints the label with a case; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const LatticeCase& c, std::ostream* out) {
  *out << c.label;
}

// Each case a test of its own, so that ctest spreads them over the processors.
class LatticeInputsEach : public testing::TestWithParam<LatticeCase> {};

// Every case starts from the same .hgt, is repacked by its kind, run through the program, and then
// judged four ways: the console, the files left, each sample against the formula, and a few places
// against gdallocationinfo.
TEST_P(LatticeInputsEach, EverySampleCopiedUnchanged) {
  const LatticeCase& c = GetParam();
  TempFolder scratch;
  // GDAL's SRTMHGT driver takes a raster's place from its file name, so this name must agree with
  // the 7 and 49 given to WriteHgt.
  fs::path hgt = scratch.path() / "N49E007.hgt";
  WriteHgt(hgt, 7, 49, c.side, NamedHgt(7, 49, c.side));
  fs::path input = hgt;
  std::string kind = c.kind;
  if (kind == "zip" || kind == "nasadem") {
    fs::create_directory(scratch.path() / "data");
    input =
        scratch.path() / "data" / (kind == "zip" ? "N49E007.hgt.zip" : "NASADEM_HGT_n49e007.zip");
    // The two kinds of zip differ in the names alone: the NASADEM one has a name that is not that
    // of its member, and the member is in lower case.
    Zip(hgt, input, kind == "zip" ? "N49E007.hgt" : "n49e007.hgt");
    // With the plain .hgt gone, the heights can only come out of the archive.
    fs::remove(hgt);
  } else if (kind == "gz") {
    input = scratch.path() / "N49E007.hgt.gz";
    Gzip(hgt, input);
    fs::remove(hgt);
  } else if (kind == "vrt") {
    // The VRT only refers to the .hgt, so this branch, unlike the others, must not remove it.
    input = scratch.path() / "mosaic.vrt";
    const char* names[] = {hgt.c_str()};
    GDALDatasetH vrt = GDALBuildVRT(input.c_str(), 1, nullptr, names, nullptr, nullptr);
    ASSERT_NE(vrt, nullptr);
    // GDAL writes the VRT's file when the dataset is closed; without this the program would find
    // no input.
    GDALClose(vrt);
  } else if (kind == "tif") {
    // The same lattice as a pixel-is-point GeoTIFF.
    TiffRaster tiff;
    tiff.Width = tiff.Height = c.side;
    // The distance between samples in degrees: 1/3600 for 3601 samples a side, for these span both
    // edges of the tile.
    const double step = 1.0 / (c.side - 1);
    // GDAL's transform gives the outer corner of the first pixel, not its centre. Going half a
    // step west of 7 and north of 50 puts the centre of pixel (0, 0) on the tile's north-west
    // corner, where the .hgt has its first sample.
    tiff.Transform = {7 - step / 2, step, 0, 50 + step / 2, 0, -step};
    tiff.PixelIsPoint = true;
    // The reduced copies hold other heights than the full raster, so a program that read one of
    // them would fail the comparison below.
    tiff.Overviews = true;
    input = scratch.path() / "N49E007_1sec.tif";
    WriteGeoTiff(input, tiff, NamedHgt(7, 49, c.side));
    fs::remove(hgt);
  }
  std::vector<std::string> args = {"--out", "tiles", input.string()};
  // The option goes in front of the others, so the input stays the last argument.
  if (c.resampling) args.insert(args.begin(), {"--resampling", c.resampling});
  CommandRun run = RunTiles(args, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // An input on the lattice without voids must give no warning either, and so nothing at all on
  // the error stream.
  EXPECT_EQ(run.Err, "");
  // The line is expected to name the member as well when the zip is not named after its tile; for
  // N49E007.hgt.zip the archive's name is enough.
  std::string label = input.filename().string() + (kind == "nasadem" ? "/n49e007.hgt" : "");
  EXPECT_NE(run.Out.find("N49E007.DEM: from " + label + ", " + c.method + ", no voids, heights "),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("1 tile made in tiles, 0 kept, 0 failed"), std::string::npos) << run.Out;
  // FilesIn lists hidden files too, so this also shows that no temporary file stays behind, and
  // that a tile without invented samples has no .INV mask.
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{"N49E007.DEM"});

  // How many input samples make one tile sample: 1 for 1201 a side, 3 for 3601.
  const int step = (c.side - 1) / 1200;
  fs::path tile = scratch.path() / "tiles" / "N49E007.DEM";
  // Global indices are scaled as the input's are. With step 3, column 1 and row 0 give
  // Named(25203, 176400) = 2,696,700 mod 8999 = 5999. One input column more would add 100 and one
  // row more 1, before the wrap at 8999, so a slip of a single sample shows.
  EXPECT_TRUE(EverySample(tile, [&](int col, int row) {
    return Named(step * (7 * 1200LL + col), step * (49 * 1200LL + row));
  }));
  EXPECT_TRUE(OwnHeader(tile));
  // gdallocationinfo is given GDAL's own paths into the gzip file and to the zip's lower-case
  // member; the other inputs it is given by their plain names.
  CheckPlaces(tile, 7, 49, [&](int, int) {
    if (kind == "gz") return fs::path("/vsigzip/" + input.string());
    if (kind == "nasadem") return fs::path("/vsizip/" + input.string() + "/n49e007.hgt");
    return input;
  });
}

// GoogleTest takes only letters, digits and '_' in a test's name, and no name twice, so each label
// is turned into one: "3-second .hgt.gz" becomes "3_second__hgt_gz".
INSTANTIATE_TEST_SUITE_P(LatticeInputs, LatticeInputsEach, testing::ValuesIn(kLatticeCases),
                         [](const testing::TestParamInfo<LatticeCase>& info) {
                           std::string name;
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // negative values, which a plain char may have.
                           for (const char* at = info.param.label; *at; ++at)
                             name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
                           return name;
                         });

// With neither --tile nor --for the program itself must work out from the inputs which tiles to
// make.
TEST(LatticeInputs, WithNeitherTileNorSourceEveryTileOfTheInputs) {
  TempFolder scratch;
  fs::create_directory(scratch.path() / "data");
  WriteHgt(scratch.path() / "data" / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  WriteHgt(scratch.path() / "data" / "N49E008.hgt", 8, 49, 1201, NamedHgt(8, 49, 1201));
  // A file that is no raster must be passed over and counted when it lies in a folder; named
  // directly it is an error, as in the BadInputs cases.
  WriteFile(scratch.path() / "data" / "README.txt", "not a raster\n");
  CommandRun run = RunTiles({"--out", "tiles", "data"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The half pixel by which a .hgt's pixels reach into the next tiles makes no tile of them.
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"),
            (std::vector<std::string>{"N49E007.DEM", "N49E008.DEM"}));
  EXPECT_NE(run.Out.find("passed over 1 file of the folders that is no elevation raster\n"),
            std::string::npos)
      << run.Out;
  // Column 1200 of the west tile and column 0 of the east one have the same global index, 9600, so
  // it makes no difference to the expected heights which of the two inputs gives the shared edge.
  for (int west : {7, 8})
    EXPECT_TRUE(
        EverySample(scratch.path() / "tiles" / ("N49E00" + std::to_string(west) + ".DEM"),
                    [&](int c, int k) { return Named(west * 1200LL + c, 49 * 1200LL + k); }));
}

// The same two inputs are given in both orders. The flat raster holds 5 m, so nearly every sample
// tells which input it came from.
TEST(LatticeInputs, WhereInputsOverlapTheFirstNamedWinsAndTheOthersFillItsVoids) {
  TempFolder scratch;
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  // Another input on the same lattice: 5 m everywhere but a block of voids.
  TiffRaster tiff;
  tiff.Width = tiff.Height = 1201;
  // Half a pixel is taken off to the west and added to the north, so that the pixel centres fall
  // on the .hgt's samples and both inputs can be copied.
  tiff.Transform = {7 - 0.5 / 1200, 1.0 / 1200, 0, 50 + 0.5 / 1200, 0, -1.0 / 1200};
  tiff.PixelIsPoint = true;
  tiff.NoData = -32768;
  // A block of 10 columns by 20 rows, 200 samples, counted as in the tile: columns from the west,
  // rows from the south.
  auto in_block = [](int c, int k) { return c >= 300 && c < 310 && k >= 700 && k < 720; };
  // A raster's rows run from the north and the tile's from the south, so row j of the raster is
  // row 1200 - j of the tile.
  WriteGeoTiff(scratch.path() / "flat.tif", tiff,
               [&](int i, int j) { return in_block(i, 1200 - j) ? -32768.0 : 5.0; });

  CommandRun run = RunTiles({"--out", "a", "flat.tif", "N49E007.hgt"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("N49E007.DEM: from flat.tif and N49E007.hgt, nearest, no voids"),
            std::string::npos)
      << run.Out;
  // Only the 200 voids of the first input take the second one's heights; everywhere else the 5 m
  // of the first must stand, though the .hgt has a height there too.
  EXPECT_TRUE(EverySample(scratch.path() / "a" / "N49E007.DEM", [&](int c, int k) {
    return in_block(c, k) ? Named(7 * 1200LL + c, 49 * 1200LL + k) : 5;
  }));

  run = RunTiles({"--out", "b", "N49E007.hgt", "flat.tif"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // With the .hgt first nothing is left for flat.tif to give, so the line must not name it as a
  // source.
  EXPECT_NE(run.Out.find("N49E007.DEM: from N49E007.hgt, nearest, no voids"), std::string::npos)
      << run.Out;
  EXPECT_TRUE(EverySample(scratch.path() / "b" / "N49E007.DEM",
                          [](int c, int k) { return Named(7 * 1200LL + c, 49 * 1200LL + k); }));
}

TEST(LatticeInputs, TheSharedEdgeOfTwoTilesComesFromTheFirstNamed) {
  TempFolder scratch;
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  // The next tile's samples are one more, so that its west edge differs from the first's east.
  WriteHgt(scratch.path() / "N49E008.hgt", 8, 49, 1201,
           [](int i, int j) { return Named(8 * 1200LL + i, 50 * 1200LL - j) + 1.0; });
  // Both rounds make tile N49E008, whose column 0 lies in both files; only the order of the inputs
  // changes.
  for (bool first_west : {true, false}) {
    SCOPED_TRACE(first_west ? "N49E007.hgt first" : "N49E008.hgt first");
    std::vector<std::string> inputs = {"N49E007.hgt", "N49E008.hgt"};
    if (!first_west) std::swap(inputs[0], inputs[1]);
    CommandRun run =
        RunTiles({"--overwrite", "--tile", "N49E008", "--out", "tiles", inputs[0], inputs[1]},
                 scratch.path());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N49E008.DEM", [&](int c, int k) {
      // The east file's samples are the formula plus 1, and the west file's the formula itself. So
      // column 0 has no extra metre when the west file comes first; the other columns lie in the
      // east file alone and have it in both rounds.
      return Named(8 * 1200LL + c, 49 * 1200LL + k) + (c == 0 && first_west ? 0 : 1);
    }));
  }
}

// --- A Copernicus-like mosaic: east column and south row from the neighbours ---------------

// A GLO-90 tile: 1200 by 1200 pixel-is-point samples, the first centred on the north-west
// corner, the east column and the south row left out.
void WriteCopernicus(const fs::path& folder, int west, int south) {
  TiffRaster tiff;
  // One sample fewer than a .hgt each way: the columns end at west + 1199/1200 and the rows at
  // south + 1/1200, so the tile's column 1200 and row 0 are missing.
  tiff.Width = tiff.Height = 1200;
  // The outer corner of the first pixel lies half a pixel outside the tile, which puts its centre
  // on the north-west corner.
  tiff.Transform = {west - 0.5 / 1200, 1.0 / 1200, 0, south + 1 + 0.5 / 1200, 0, -1.0 / 1200};
  tiff.Type = GDT_Float32;
  tiff.PixelIsPoint = true;
  char name[96];
  // The letters N and E are fixed, so this serves only tiles north of the equator and east of
  // Greenwich. The latitude comes first in the name, which decides the order of a folder's files.
  std::snprintf(name, sizeof name, "Copernicus_DSM_COG_30_N%02d_00_E%03d_00_DEM.tif", south, west);
  // The heights follow the global lattice and not the file, so neighbouring rasters continue each
  // other and one formula holds for a tile put together from several.
  WriteGeoTiff(folder / name, tiff, [=](int i, int j) {
    return static_cast<double>(Named(west * 1200LL + i, (south + 1) * 1200LL - j));
  });
}

// Must build the same name as WriteCopernicus, so the two formats have to be changed together;
// otherwise CheckPlaces would ask for files that do not exist.
fs::path CopernicusName(const fs::path& folder, int west, int south) {
  char name[96];
  std::snprintf(name, sizeof name, "Copernicus_DSM_COG_30_N%02d_00_E%03d_00_DEM.tif", south, west);
  return folder / name;
}

// The tile's own raster gives columns 0 to 1199 of rows 1 to 1200. The east neighbour gives column
// 1200, the south neighbour row 0, and the south-east one a single sample, the corner (1200, 0),
// so all four must be named as sources.
TEST(CopernicusMosaic, EdgesComeFromTheNeighbours) {
  TempFolder scratch;
  fs::create_directory(scratch.path() / "glo90");
  for (auto [west, south] : {std::pair{7, 49}, {8, 49}, {7, 48}, {8, 48}})
    WriteCopernicus(scratch.path() / "glo90", west, south);
  CommandRun run = RunTiles({"--tile", "N49E007", "--out", "tiles", "glo90"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The folder's files in the order of their names.
  EXPECT_NE(run.Out.find("N49E007.DEM: from Copernicus_DSM_COG_30_N48_00_E007_00_DEM.tif, "
                         "Copernicus_DSM_COG_30_N48_00_E008_00_DEM.tif, "
                         "Copernicus_DSM_COG_30_N49_00_E007_00_DEM.tif and "
                         "Copernicus_DSM_COG_30_N49_00_E008_00_DEM.tif, nearest, no voids"),
            std::string::npos)
      << run.Out;
  fs::path tile = scratch.path() / "tiles" / "N49E007.DEM";
  EXPECT_TRUE(
      EverySample(tile, [](int c, int k) { return Named(7 * 1200LL + c, 49 * 1200LL + k); }));
  // Each place is looked up in the raster that holds it: column 1200 in the one at 8 east, row 0
  // in the one at 48 north, and the corner that is both in N48E008.
  CheckPlaces(tile, 7, 49, [&](int c, int k) {
    return CopernicusName(scratch.path() / "glo90", c == 1200 ? 8 : 7, k == 0 ? 48 : 49);
  });
}

TEST(CopernicusMosaic, WithoutNeighboursTheEdgesAreOutside) {
  TempFolder scratch;
  WriteCopernicus(scratch.path(), 7, 49);
  fs::path input = CopernicusName(scratch.path(), 7, 49);
  CommandRun run =
      RunTiles({"--tile", "N49E007", "--out", "tiles", input.string()}, scratch.path());
  // One sample without a source is enough to refuse the tile; the program must not fill the gap on
  // its own.
  EXPECT_EQ(run.Status, 1);
  // The missing east column and south row have 1201 samples each and share the corner: 1201 + 1201
  // - 1 = 2,401, which is 0.17% of 1201 * 1201 and is shown as 0.2%.
  EXPECT_EQ(run.Err,
            "[1/1] N49E007.DEM: 2,401 of its 1,442,401 samples (0.2%) lie outside every input; "
            "give the inputs that hold them, or --outside 0 where it is sea\n");
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{});

  // Sea beyond them.
  run = RunTiles({"--tile", "N49E007", "--outside", "0", "--out", "tiles", input.string()},
                 scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find(", 2,401 outside the inputs set to 0, "), std::string::npos) << run.Out;
  // The 0 goes to the samples that no input covers, and the measured ones beside them must stay as
  // they were.
  EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N49E007.DEM", [](int c, int k) {
    return c == 1200 || k == 0 ? 0 : Named(7 * 1200LL + c, 49 * 1200LL + k);
  }));
}

TEST(CopernicusMosaic, ACellAtSeaHasItsTilesFromOutsideAlone) {
  TempFolder scratch;
  // Cell 394/104 in the North Sea needs N53E004 and N53E005; no raster of the sea is needed.
  scratch.Put("C394104.LWM", "lwmcellid        16, 394, 104\r\n");
  // The tiles are chosen by --for from the source file, and no input is given: --outside alone
  // supplies each height.
  CommandRun run =
      RunTiles({"--for", "C394104.LWM", "--outside", "0", "--out", "sea"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Each tile has a .INV beside it, since a tile made from --outside alone consists of invented
  // samples.
  EXPECT_EQ(FilesIn(scratch.path() / "sea"),
            (std::vector<std::string>{"N53E004.DEM", "N53E004.INV", "N53E005.DEM", "N53E005.INV"}));
  EXPECT_TRUE(EverySample(scratch.path() / "sea" / "N53E004.DEM", [](int, int) { return 0; }));
  // Without --outside there is nothing to make them of; and a folder made for tiles of which
  // none was made does not stay.
  run = RunTiles({"--for", "C394104.LWM", "--out", "none"}, scratch.path());
  // With neither inputs nor --outside the command is wrong usage, status 2. The next run names an
  // input that does not exist, which is a failure of the work, status 1.
  EXPECT_EQ(run.Status, 2);
  run = RunTiles({"--for", "C394104.LWM", "--out", "none", "nowhere.hgt"}, scratch.path());
  EXPECT_EQ(run.Status, 1);
  // Looked at after both runs, so neither the refused command nor the failed one may leave the
  // folder.
  EXPECT_FALSE(fs::exists(scratch.path() / "none"));
}

// --- Grids that need interpolation -----------------------------------------------------------

// A plane over the 3 by 3 tiles from 6 east, 48 north: whole numbers on the lattice.
double Plane(double lon, double lat) {
  // The plane rises 2 m a column and 4 m a row. Half a pixel each way adds 1 m and 2 m, so the
  // pixel centres hold whole numbers too. The highest corner, at 9 east and 51 north, is 1000 +
  // 7200 + 14400 = 22,600 m, within 16 bits.
  return 1000 + 2 * (lon - 6) * 1200 + 4 * (lat - 48) * 1200;
}

TEST(AreaGrid, InterpolatedExactlyOnAPlaneAcrossTheSeams) {
  TempFolder scratch;
  fs::create_directory(scratch.path() / "grid");
  // Nine GeoTIFFs of 1200 by 1200 pixel-is-area pixels, each covering one whole tile, so that
  // the tile's lattice lies on their pixel corners and the middle tile's edges on the seams.
  for (int west = 6; west <= 8; ++west)
    for (int south = 48; south <= 50; ++south) {
      // The neighbours are needed on all sides: the sample at 7 east, 49 north is the meeting
      // point of four files, and interpolating it takes one pixel from each.
      TiffRaster tiff;
      tiff.Width = tiff.Height = 1200;
      // Here the corner of the first pixel lies on the degree lines themselves, without the half
      // pixel of the point rasters above.
      tiff.Transform = {1.0 * west, 1.0 / 1200, 0, south + 1.0, 0, -1.0 / 1200};
      tiff.Type = GDT_Float32;
      WriteGeoTiff(scratch.path() / "grid" /
                       ("area_" + std::to_string(west) + "_" + std::to_string(south) + ".tif"),
                   tiff, [=](int i, int j) {
                     // The height is taken at the pixel's centre, hence the 0.5 on both axes;
                     // sampled at the corner, the plane would be shifted by half a pixel and the
                     // exact cases would fail.
                     return Plane(west + (i + 0.5) / 1200, south + 1 - (j + 0.5) / 1200);
                   });
    }
  // One run for each method. Without --resampling the program must choose bilinear by itself,
  // because the samples do not lie on the tile's lattice.
  struct Case {
    const char* resampling;
    const char* method;
    // In metres. Nearest takes a pixel whose centre is half a pixel away each way, so it is off by
    // 1 m from the columns and 2 m from the rows, at most 3 together.
    double tolerance;
  };
  // Bilinear, cubic and average reproduce a plane; nearest picks one of the four pixels around.
  for (const Case& c : {Case{nullptr, "bilinear", 0}, Case{"cubic", "cubic", 0},
                        Case{"average", "average", 0}, Case{"near", "nearest", 3}}) {
    SCOPED_TRACE(c.method);
    // The four runs write the same tile, so --overwrite is needed for each to be judged on its own
    // result.
    std::vector<std::string> args = {"--overwrite", "--tile", "N49E007", "--out", "tiles", "grid"};
    if (c.resampling) args.insert(args.begin(), {"--resampling", c.resampling});
    CommandRun run = RunTiles(args, scratch.path());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(std::string(", ") + c.method + ", no voids"), std::string::npos)
        << run.Out;
    // Degrees such as 7 + 1/1200 have no exact binary value, so the plane comes out a hair off a
    // whole number; rounding restores it for the exact comparison.
    EXPECT_TRUE(EverySample(
        scratch.path() / "tiles" / "N49E007.DEM",
        [](int col, int row) { return std::round(Plane(7 + col / 1200.0, 49 + row / 1200.0)); },
        c.tolerance));
  }
}

// The raster is laid out in metres around the projected tile. The expected heights come from
// projecting each sample of the tile back into it, so the program's placing is compared with OGR's
// transformation.
TEST(ProjectedGrid, UtmGeoTiffWithinTheInterpolationError) {
  TempFolder scratch;
  OGRSpatialReference utm, lonlat;
  utm.importFromEPSG(32632);
  lonlat.importFromEPSG(4326);
  // EPSG:4326 has latitude as its first axis. The traditional order makes the transformation take
  // longitude as x and latitude as y, as they are handed over below.
  lonlat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> to_utm(
      OGRCreateCoordinateTransformation(&lonlat, &utm));
  // OGRCreateCoordinateTransformation returns null when it cannot set the transformation up, so
  // this comes before the first use.
  ASSERT_TRUE(to_utm);
  // The tile's corners in the zone, and 2 km around them.
  double e_min = 1e9, e_max = -1e9, n_min = 1e9, n_max = -1e9;
  // The middle longitude is there as well as the corners because a parallel is curved in the
  // projection, so the extreme northing of an edge need not lie at its ends.
  for (double lon : {7.0, 7.5, 8.0})
    for (double lat : {49.0, 50.0}) {
      double x = lon, y = lat;
      // Transform overwrites x and y, so the degrees go in and metres of the zone come out of the
      // same variables.
      ASSERT_TRUE(to_utm->Transform(1, &x, &y));
      e_min = std::min(e_min, x), e_max = std::max(e_max, x);
      n_min = std::min(n_min, y), n_max = std::max(n_max, y);
    }
  constexpr double kPixel = 90;
  // West and north edges are moved outwards to multiples of 90 m, so the margin is at least 2 km
  // and every sample of the tile has pixels around it to interpolate from.
  e_min = std::floor((e_min - 2000) / kPixel) * kPixel;
  n_max = std::ceil((n_max + 2000) / kPixel) * kPixel;
  // Steep enough that half a pixel's shift shows: 4.5 m east, 2.25 m north.
  auto height = [&](double e, double n) {
    // Two even slopes and a wave. The wave bends the surface, so bilinear interpolation is put to
    // work where it is not exact.
    return (e - e_min) / 20 + (n_max - n) / 40 + 30 * std::sin(e / 3000);
  };
  TiffRaster tiff;
  // Rounded up to whole pixels, so the east and south margins are not cut short.
  tiff.Width = static_cast<int>(std::ceil((e_max + 2000 - e_min) / kPixel));
  tiff.Height = static_cast<int>(std::ceil((n_max - (n_min - 2000)) / kPixel));
  tiff.Transform = {e_min, kPixel, 0, n_max, 0, -kPixel};
  tiff.Epsg = 32632;
  tiff.Type = GDT_Float32;
  // Again the height at the centre of the pixel; i and j count from the north-west corner, so the
  // northing falls as j grows.
  WriteGeoTiff(scratch.path() / "utm.tif", tiff, [&](int i, int j) {
    return height(e_min + (i + 0.5) * kPixel, n_max - (j + 0.5) * kPixel);
  });

  CommandRun run = RunTiles({"--out", "tiles", "utm.tif"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("N49E007.DEM: from utm.tif, bilinear, no voids"), std::string::npos)
      << run.Out;
  // The raster reaches some 2 km into the tiles around, and no tile was named; still only the one
  // tile that it covers may be made.
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{"N49E007.DEM"});
  // Bilinear is exact on the plane; the wave's error is below p^2/8 * 30/3000^2 = 0.004 m, so
  // each sample is its height rounded, give or take the rounding.
  EXPECT_TRUE(EverySample(
      scratch.path() / "tiles" / "N49E007.DEM",
      [&](int c, int k) {
        double e = 7 + c / 1200.0, n = 49 + k / 1200.0;
        // The projection overwrites e and n, which hold longitude and latitude before this line
        // and easting and northing after it.
        to_utm->Transform(1, &e, &n);
        return std::round(height(e, n));
      },
      1));
}

// --- Voids -----------------------------------------------------------------------------------

// The voids of the void cases, by tile column and row: one alone, a block of 5 by 5, one on
// the east edge (shared with the next tile) and the south-west corner.
std::vector<std::pair<int, int>> VoidPlaces() {
  // 3 single places and 25 of the block give the 28 voids that the tests below expect in the
  // program's lines.
  std::vector<std::pair<int, int>> places = {{600, 600}, {1200, 300}, {0, 0}};
  for (int c = 100; c < 105; ++c)
    for (int k = 900; k < 905; ++k) places.push_back({c, k});
  return places;
}

// Within N49E007 it runs from 200 m at the south-west corner to 200 + 2400 + 3600 = 6200 m at the
// north-east one. Column numbers go on past 1200 into the next tile.
double Slope(long long c, long long k) {
  return 200 + 2.0 * c + 3.0 * k;  // over the global lattice from 7 east, 49 north
}

void WriteVoidHgt(const fs::path& path, int west) {
  std::vector<std::pair<int, int>> voids = VoidPlaces();
  // 0 for the tile at 7 east and 1200 for the one at 8, so both files use the column numbers of
  // VoidPlaces and Slope.
  const int shift = (west - 7) * 1200;
  // The callback copies the list of voids, so it does not depend on this function's variables.
  WriteHgt(path, west, 49, 1201, [=](int i, int j) {
    // Column 0 of N49E008 becomes column 1200, so the void at (1200, 300) appears in both files,
    // as a shared edge requires. It is the only void that the east file has.
    int c = i + shift, k = 1200 - j;
    for (auto [vc, vk] : voids)
      if (vc == c && vk == k) return -32768.0;
    return Slope(c, k);
  });
}

// Takes columns and rows of N49E007 only; for another tile they would first have to be shifted as
// in WriteVoidHgt.
bool IsVoidPlace(int c, int k) {
  for (auto [vc, vk] : VoidPlaces())
    if (vc == c && vk == k) return true;
  return false;
}

TEST(Voids, FilledFromTheSamplesAroundThem) {
  TempFolder scratch;
  WriteVoidHgt(scratch.path() / "N49E007.hgt", 7);
  WriteVoidHgt(scratch.path() / "N49E008.hgt",
               8);  // holds the east edge's void too, as its west edge
  CommandRun run = RunTiles({"--out", "tiles", "N49E007.hgt", "N49E008.hgt"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // Filling does not change the method: the measured samples are still copied, and the line counts
  // the filled ones apart.
  EXPECT_NE(run.Out.find("N49E007.DEM: from N49E007.hgt, nearest, 28 voids filled"),
            std::string::npos)
      << run.Out;
  // The west edge of the next tile is the east edge of the first, which the first input gives.
  EXPECT_NE(run.Out.find("N49E008.DEM: from N49E007.hgt and N49E008.hgt, nearest, 1 void filled"),
            std::string::npos)
      << run.Out;
  // Both tiles are read, because the void on their common edge has to be compared from both sides
  // at the end.
  std::vector<std::int16_t> tile = ReadTile(scratch.path() / "tiles" / "N49E007.DEM");
  std::vector<std::int16_t> east = ReadTile(scratch.path() / "tiles" / "N49E008.DEM");
  ASSERT_FALSE(tile.empty());
  ASSERT_FALSE(east.empty());
  for (int c = 0; c <= 1200; ++c)
    for (int k = 0; k <= 1200; ++k) {
      // A measured sample must come through exactly, also right beside a void: filling may write
      // only to the voids.
      if (!IsVoidPlace(c, k)) {
        // ASSERT stops at the first wrong sample, where EXPECT could print more than a million
        // messages.
        ASSERT_EQ(SampleAt(tile, c, k), Slope(c, k)) << "column " << c << ", row " << k;
        continue;
      }
      // A filled void lies within the heights around it: the slope rises 2 m a column and 3 m
      // a row, and the block reaches 3 samples from its edge.
      double want = Slope(c, k);
      EXPECT_NEAR(SampleAt(tile, c, k), want, 2 * 3 + 3 * 3) << "column " << c << ", row " << k;
    }
  // Both tiles filled their shared void from the same samples around it.
  EXPECT_NEAR(SampleAt(tile, 1200, 300), SampleAt(east, 0, 300), 1);
}

TEST(Voids, KeptAsTheVoidMarkWithAWarning) {
  TempFolder scratch;
  WriteVoidHgt(scratch.path() / "N49E007.hgt", 7);
  // The counterpart of the test before: with --voids keep the same 28 places must come out as
  // -32768.
  CommandRun run = RunTiles({"--voids", "keep", "--out", "tiles", "N49E007.hgt"}, scratch.path());
  // Kept voids are worth a warning but are no failure, so the status stays 0.
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "warning: N49E007.DEM keeps 28 voids as -32768, which orolift takes as a height\n");
  // The void mark does not count as a height. The lowest place on the slope, (0, 0) with 200 m, is
  // itself a void, so the lowest height left is 202 m at column 1, row 0.
  EXPECT_NE(run.Out.find("N49E007.DEM: from N49E007.hgt, nearest, 28 voids kept, heights 202 to "
                         "6200 m"),
            std::string::npos)
      << run.Out;
  // The exact comparison shows that nothing but the 28 voids holds the mark, and that their
  // neighbours were not touched.
  EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N49E007.DEM",
                          [](int c, int k) { return IsVoidPlace(c, k) ? -32768 : Slope(c, k); }));

  // The check finds them.
  run = RunTiles({"--check", "tiles"}, scratch.path());
  // Here the voids do lead to status 1, though the tile has its full length and counts as whole.
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out,
            "N49E007.DEM: 2,884,994 bytes, 28 voids, none invented, lowest 202, highest 6200, "
            "made by orolift-tiles\n"
            "1 tile checked: 1 whole, 0 of another size, 1 with voids\n");
}

// --- Places outside the inputs, bad inputs, the output folder --------------------------------

TEST(Outside, ATileBeyondTheInputsIsAnErrorUnlessItIsSea) {
  TempFolder scratch;
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  // The tile asked for lies far from the only input, so no sample of it has a source, and the
  // program must say so instead of writing an empty tile.
  CommandRun run = RunTiles({"--tile", "N10E010", "--out", "tiles", "N49E007.hgt"}, scratch.path());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "[1/1] N10E010.DEM: 1,442,401 of its 1,442,401 samples (100.0%) lie outside every "
            "input; give the inputs that hold them, or --outside 0 where it is sea\n");
  // The failure is in the summary too; the tile's own message goes to the error stream.
  EXPECT_NE(run.Out.find("0 tiles made in tiles, 0 kept, 1 failed"), std::string::npos) << run.Out;
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{});

  // One tile wholly outside and one wholly inside in a single run: --outside must fill the first
  // and leave the second as measured.
  run = RunTiles(
      {"--tile", "N10E010", "--tile", "N49E007", "--outside", "0", "--out", "tiles", "N49E007.hgt"},
      scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // A tile without any source names neither an input nor a method, and counts its 1,442,401
  // samples as set.
  EXPECT_NE(run.Out.find("N10E010.DEM: from no input, no resampling, no voids, 1,442,401 outside "
                         "the inputs set to 0, heights 0 to 0 m"),
            std::string::npos)
      << run.Out;
  EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N10E010.DEM", [](int, int) { return 0; }));
  EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N49E007.DEM",
                          [](int c, int k) { return Named(7 * 1200LL + c, 49 * 1200LL + k); }));
}

// --- Invented samples: counted in the tile's header, marked in the mask beside it -----------

bool InVoidBlock(int c, int k) {
  // Columns 300 to 304 and rows 700 to 704 of the tile, well away from the missing east column and
  // south row, so a sample is either a void or outside and not both.
  return c >= 300 && c < 305 && k >= 700 && k < 705;
}

// A Copernicus-like raster of tile N49E007, its east column and south row left out, on the
// slope, with a block of 5 by 5 voids.
void WriteSlopeWithVoids(const fs::path& path) {
  TiffRaster tiff;
  tiff.Width = tiff.Height = 1200;
  // Pixel (0, 0) is centred on 7 east, 50 north, the tile's column 0 and row 1200, so the samples
  // are copied and not interpolated.
  tiff.Transform = {7 - 0.5 / 1200, 1.0 / 1200, 0, 50 + 0.5 / 1200, 0, -1.0 / 1200};
  tiff.Type = GDT_Float32;
  tiff.PixelIsPoint = true;
  tiff.NoData = -32768;
  // Both the voids and the slope are given in the tile's rows from the south, so the raster's row
  // is turned round for each of them.
  WriteGeoTiff(path, tiff, [](int i, int j) {
    return InVoidBlock(i, 1200 - j) ? -32768.0 : Slope(i, 1200 - j);
  });
}

// The counts of invented samples in the header of the tile `path`, filled and set by
// --outside; {-1, -1} when the header holds none.
std::pair<long, long> HeaderCounts(const fs::path& path) {
  std::string bytes = ReadFile(path);
  // The counts are read only when byte 185 is 1. Callers can thus tell a header without counts,
  // {-1, -1}, from one that says there are none, {0, 0}.
  if (bytes.size() < 192 || bytes[185] != 1) return {-1, -1};
  auto at = [&](int offset) {
    long value = 0;
    // Three bytes with the lowest first, put together from the last one down. 2,401 is stored as
    // 0x61, 0x09, 0x00 and gives 0, then 9, then 9 * 256 + 97. The cast keeps bytes from 0x80 up
    // from being read as negative.
    for (int i = 2; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
  };
  // The two counts take the last six bytes of the 192 before the samples: 186 to 188 for the
  // filled, 189 to 191 for those set by --outside.
  return {at(186), at(189)};
}

// Compares the mask `path`, one byte a sample in the tile's order, with `expected`.
testing::AssertionResult EveryMark(const fs::path& path,
                                   const std::function<int(int, int)>& expected) {
  std::string mask = ReadFile(path);
  // The size is checked first, as the loops index the whole mask; a file that ReadFile cannot read
  // comes back empty and fails here as well.
  if (mask.size() != 1201u * 1201u)
    return testing::AssertionFailure() << path << " is missing or not 1,442,401 bytes long";
  // Wrong marks are counted rather than reported one by one, so a mask that is shifted or empty
  // gives one message.
  long wrong = 0;
  for (int c = 0; c < 1201; ++c)
    for (int k = 0; k < 1201; ++k)
      wrong += static_cast<unsigned char>(mask[static_cast<std::size_t>(c) * 1201 + k]) !=
               expected(c, k);
  if (wrong > 0) return testing::AssertionFailure() << wrong << " samples marked wrong";
  return testing::AssertionSuccess();
}

TEST(Invented, CountedInTheHeaderAndMarkedBesideTheTile) {
  // One raster is run with both settings of --voids. The samples set by --outside are the same in
  // both; only what becomes of the 25 voids differs.
  struct Case {
    const char* voids;
    std::string made;  // in the tile's line
    std::string err;
    int void_mark;        // in the mask: filled, or measured when kept
    std::string checked;  // in the line of --check
    // 1 where voids are left in the tile, 0 otherwise; invented samples do not make the check
    // fail.
    int check_status;
  };
  const Case cases[] = {
      {"fill", "25 voids filled, 2,401 outside the inputs set to 0", "", 1,
       "no voids, 25 filled (0.002%), 2,401 set by --outside (0.2%)", 0},
      {"keep", "25 voids kept, 2,401 outside the inputs set to 0",
       "warning: N49E007.DEM keeps 25 voids as -32768, which orolift takes as a height\n", 0,
       "25 voids, 2,401 set by --outside (0.2%)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voids);
    TempFolder scratch;
    WriteSlopeWithVoids(scratch.path() / "glo90.tif");
    CommandRun run = RunTiles(
        {"--voids", c.voids, "--tile", "N49E007", "--outside", "0", "--out", "tiles", "glo90.tif"},
        scratch.path());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, c.err);
    // The lowest height is the 0 of --outside. The highest is at column 1199, row 1200, the
    // raster's last column: 200 + 2398 + 3600 = 6198 m.
    EXPECT_NE(run.Out.find("[1/1] N49E007.DEM: from glo90.tif, nearest, " + c.made +
                           ", heights 0 to 6198 m, marked in N49E007.INV, "),
              std::string::npos)
        << run.Out;
    // The mask is there in the "keep" case too, for the 2,401 samples set by --outside.
    EXPECT_EQ(FilesIn(scratch.path() / "tiles"),
              (std::vector<std::string>{"N49E007.DEM", "N49E007.INV"}));
    // Kept voids are not invented heights, so the header must count 0 filled for them.
    const long filled = c.void_mark == 1 ? 25 : 0;
    EXPECT_EQ(HeaderCounts(scratch.path() / "tiles" / "N49E007.DEM"), std::pair(filled, 2401L));
    // The mask's values are 2 for a sample set by --outside, 1 for a filled void and 0 for a
    // measured sample; a void that is kept counts with the last.
    EXPECT_TRUE(EveryMark(scratch.path() / "tiles" / "N49E007.INV", [&](int col, int row) {
      return col == 1200 || row == 0 ? 2 : InVoidBlock(col, row) ? c.void_mark : 0;
    }));

    run = RunTiles({"--check", "tiles"}, scratch.path());
    EXPECT_EQ(run.Status, c.check_status);
    // The check reads all this back from the finished files. Tiles with voids and tiles with
    // invented samples are counted apart in its summary.
    EXPECT_EQ(run.Out, "N49E007.DEM: 2,884,994 bytes, " + c.checked +
                           ", lowest 0, highest 6198, made by orolift-tiles\n1 tile checked: 1 "
                           "whole, 0 of another size, " +
                           (c.void_mark == 1 ? "0" : "1") +
                           " with voids, 1 with invented samples\n");
  }
}

TEST(Invented, AnOlderMaskGoesWithTheTileItTold) {
  TempFolder scratch;
  WriteSlopeWithVoids(scratch.path() / "glo90.tif");
  // The .hgt covers the whole tile, edges included, so a tile made from it has nothing to mark;
  // the raster above leaves 2,401 samples to --outside and does need a mask.
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  CommandRun run = RunTiles({"--tile", "N49E007", "--outside", "0", "--out", "tiles", "glo90.tif"},
                            scratch.path());
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The mask's bytes are kept to compare after the next run, which must not write it anew.
  const std::string mask = ReadFile(scratch.path() / "tiles" / "N49E007.INV");

  // A tile kept keeps its mask.
  run = RunTiles({"--tile", "N49E007", "--out", "tiles", "N49E007.hgt"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(scratch.path() / "tiles" / "N49E007.INV"), mask);

  // A tile made again of measured samples alone has none.
  run = RunTiles({"--overwrite", "--tile", "N49E007", "--out", "tiles", "N49E007.hgt"},
                 scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // An older mask beside the new tile would mark measured samples as invented, so it has to be
  // gone.
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{"N49E007.DEM"});
  // Both counts are 0 and not -1: the header does say that nothing was invented, and the check's
  // "none invented" below goes with it.
  EXPECT_EQ(HeaderCounts(scratch.path() / "tiles" / "N49E007.DEM"), std::pair(0L, 0L));
  run = RunTiles({"--check", "tiles"}, scratch.path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(run.Out.starts_with("N49E007.DEM: 2,884,994 bytes, no voids, none invented, "))
      << run.Out;
}

TEST(Invented, NoTileIsLeftWithoutItsMask) {
  struct Case {
    const char* label;
    std::vector<std::string> inputs;
    std::string err;
  };
  // A folder in the mask's place, which can neither be replaced nor taken away.
  const Case cases[] = {
      {"a mask to write",
       {"--outside", "0", "glo90.tif"},
       "[1/1] N49E007.DEM: cannot write tiles/N49E007.INV: Is a directory\n"},
      {"an older mask to take away",
       {"N49E007.hgt"},
       "[1/1] N49E007.DEM: cannot take away the older tiles/N49E007.INV: Directory not empty\n"},
  };
  // The first case needs a mask, for the samples set by --outside; the second needs none and must
  // remove the one it finds. Either way the tile may not appear when its mask cannot be put right.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder scratch;
    WriteSlopeWithVoids(scratch.path() / "glo90.tif");
    WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
    fs::create_directories(scratch.path() / "tiles" / "N49E007.INV");
    // The file inside keeps the folder from being removed as an empty one.
    WriteFile(scratch.path() / "tiles" / "N49E007.INV" / "x", "x");
    std::vector<std::string> args = {"--tile", "N49E007", "--out", "tiles"};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    CommandRun run = RunTiles(args, scratch.path());
    EXPECT_EQ(run.Status, 1);
    // Only the text before the last ": " is compared then, which is the program's own part of the
    // message with the name of the file.
    if (OtherSystems())  // the system's own words for the refusal
      EXPECT_EQ(run.Err.substr(0, run.Err.rfind(": ")), c.err.substr(0, c.err.rfind(": ")));
    else
      EXPECT_EQ(run.Err, c.err);
    // Only the folder set up by the test remains: no tile, and no temporary file of one.
    EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{"N49E007.INV"});
  }
}

// --- A coordinate system that PROJ cannot set up ----------------------------------------------

TEST(MissingProj, NoTileIsPlacedWithoutItsDatabase) {
  if (OtherSystems())
    GTEST_SKIP() << "the Windows program takes the proj.db beside it over PROJ_DATA's; "
                    "tools/run_wine_tests.sh runs it without one";
  TempFolder scratch;
  TiffRaster utm;
  utm.Width = utm.Height = 100;
  utm.Transform = {350000, 1000, 0, 5550000, 0, -1000};
  utm.Epsg = 32632;
  utm.Type = GDT_Float32;
  WriteGeoTiff(scratch.path() / "utm.tif", utm, [](int, int) { return 100.0; });
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  // Set only after both inputs are written, because the GDAL of this process also needs PROJ for
  // the coordinate systems. The program started below inherits the variables, and the object puts
  // the old values back at the end of the test.
  EnvironmentSet nowhere({{"PROJ_DATA", "/nonexistent"}, {"PROJ_LIB", "/nonexistent"}});
  // The .hgt, which lies in plain longitude and latitude, must be refused just like the projected
  // raster.
  for (const char* input : {"utm.tif", "N49E007.hgt"}) {
    SCOPED_TRACE(input);
    CommandRun run =
        RunTiles({"--tile", "N49E007", "--outside", "0", "--out", "tiles", input}, scratch.path());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(
        run.Err.starts_with("orolift-tiles: no coordinate system can be set up, so no "
                            "tile can be placed: PROJ's database proj.db is missing "
                            "(PROJ looked in "))
        << run.Err;
    // Only the start and the end of the message are compared; the other folders that PROJ names in
    // between depend on the machine.
    EXPECT_TRUE(run.Err.ends_with(" /nonexistent; PROJ_DATA names the folder that holds it)\n"))
        << run.Err;
    EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{});
  }
}

TEST(BadInputs, EachNamedAndNothingWritten) {
  // Each case writes its input, runs the program and compares the status, the whole error text and
  // the whole output.
  struct Case {
    const char* label;
    std::function<void(const TempFolder&)> make;
    std::vector<std::string> args;
    int status;
    std::string err;
    // Empty unless a case says otherwise; only the folder without rasters prints something before
    // it fails.
    std::string out = "";
  };
  const std::string no_tiles = "orolift-tiles: no tiles made\n";
  // Makes a file with the name and size of a .hgt but no real heights, to test what the program
  // makes of either. 2,884,802 is the right size, 2 * 1201 * 1201, so in that case only the name
  // is wrong.
  auto hgt_of_size = [](const char* name, std::size_t size) {
    return [=](const TempFolder& s) { WriteFile(s.path() / name, std::string(size, '\1')); };
  };
  const std::vector<Case> cases = {
      {"a .hgt of a wrong size",
       hgt_of_size("N49E007.hgt", 1000),
       {"N49E007.hgt"},
       1,
       "orolift-tiles: N49E007.hgt: a corrupt .hgt: 1,000 bytes, where a .hgt has 2,884,802 "
       "(1201 by 1201 samples, 3 arc-seconds) or 25,934,402 (3601 by 3601, 1 arc-second)\n" +
           no_tiles},
      {"a .hgt not named after its tile",
       hgt_of_size("tile.hgt", 2884802),
       {"tile.hgt"},
       1,
       "orolift-tiles: tile.hgt: not a raster GDAL can read; a .hgt must be named after its "
       "tile, like N49E007.hgt\n" +
           no_tiles},
      {"a text file",
       [](const TempFolder& s) { WriteFile(s.path() / "notes.txt", "lakes and islands\n"); },
       {"notes.txt"},
       1,
       "orolift-tiles: notes.txt: not a raster GDAL can read\n" + no_tiles},
      {"a missing file",
       [](const TempFolder&) {},
       {"N49E007.hgt"},
       1,
       "orolift-tiles: N49E007.hgt: no such file or folder\n" + no_tiles},
      {"a picture",
       [](const TempFolder& s) {
         TiffRaster tiff;
         tiff.Width = tiff.Height = 8;
         // 8 pixels of an eighth of a degree cover tile N49E007, so the picture is refused for its
         // bands and not for its place.
         tiff.Transform = {7, 0.125, 0, 50, 0, -0.125};
         tiff.Picture = true;
         WriteGeoTiff(s.path() / "photo.tif", tiff, [](int i, int j) { return i * 8 + j; });
       },
       {"photo.tif"},
       1,
       "orolift-tiles: photo.tif: no elevation band: it is a picture (Red band)\n" + no_tiles},
      {"a raster without a place on the Earth",
       [](const TempFolder& s) {
         TiffRaster tiff;
         tiff.Width = tiff.Height = 8;
         // Both the transform and the coordinate system are left out, so nothing in the file tells
         // where it lies.
         tiff.Georeferenced = false;
         tiff.Epsg = 0;
         WriteGeoTiff(s.path() / "plain.tif", tiff, [](int i, int j) { return i + j; });
       },
       {"plain.tif"},
       1,
       "orolift-tiles: plain.tif: not georeferenced: it has no place on the Earth\n" + no_tiles},
      {"a zip without rasters",
       [](const TempFolder& s) {
         WriteFile(s.path() / "notes.txt", "lakes\n");
         // The archive itself is sound, so the message must be about what it holds.
         Zip(s.path() / "notes.txt", s.path() / "notes.zip", "notes.txt");
       },
       {"notes.zip"},
       1,
       "orolift-tiles: notes.zip: the archive holds no elevation raster\n" + no_tiles},
      {"a folder without rasters",
       [](const TempFolder& s) {
         fs::create_directory(s.path() / "empty");
         WriteFile(s.path() / "empty" / "notes.txt", "lakes\n");
       },
       {"empty"},
       1,
       "orolift-tiles: the inputs hold no elevation raster\n",
       "passed over 1 file of the folders that is no elevation raster\n"},
      {"a source that is not there",
       [](const TempFolder&) {},
       {"--for", "LAKES.LWM", "x.hgt"},
       1,
       "orolift-tiles: LAKES.LWM: no such file\n"},
      {"an output folder that is a file",
       [](const TempFolder& s) {
         // The input is good, so the output folder is the only thing left to complain about.
         WriteHgt(s.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
         WriteFile(s.path() / "tiles", "");
       },
       {"N49E007.hgt"},
       1,
       "orolift-tiles: tiles: not a folder\n"},
      // Wrong usage.
      {"no inputs",
       [](const TempFolder&) {},
       {},
       2,
       "orolift-tiles: no inputs: name the elevation files or folders (or give --outside with "
       "--for or --tile for tiles of that height alone)\n"},
      {"an unknown option",
       [](const TempFolder&) {},
       {"--tiles", "N49E007", "x.hgt"},
       2,
       "orolift-tiles: the following argument was not expected: --tiles\n"},
      {"a bad tile name",
       [](const TempFolder&) {},
       {"--tile", "N49E07", "x.hgt"},
       2,
       "orolift-tiles: --tile: N49E07 is not a tile name like N49E007 or S01W075\n"},
      {"a bad resampling",
       [](const TempFolder&) {},
       {"--resampling", "lanczos", "x.hgt"},
       2,
       "orolift-tiles: --resampling: lanczos is not one of near, bilinear, cubic, average\n"},
      {"a bad outside height",
       [](const TempFolder&) {},
       {"--outside", "sea", "x.hgt"},
       2,
       "orolift-tiles: --outside: sea is not a height in whole metres from -32767 to 32767\n"},
      {"a bad unit",
       [](const TempFolder&) {},
       {"--units", "yd", "x.hgt"},
       2,
       "orolift-tiles: --units: yd is not one of m, ft, us-ft\n"},
  };
  // The cases share a name for the output folder but not the folder itself: each has a scratch
  // folder of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder scratch;
    c.make(scratch);
    std::vector<std::string> args = c.args;
    // The label is a plain pointer to characters, so one side is made a std::string to compare the
    // text and not the addresses. This case names its tile outright; the others leave out --tile
    // or bring their own.
    if (c.label != std::string("an output folder that is a file"))
      args.insert(args.begin(), {"--out", "tiles"});
    else
      args.insert(args.begin(), {"--tile", "N49E007", "--out", "tiles"});
    CommandRun run = RunTiles(args, scratch.path());
    EXPECT_EQ(run.Status, c.status);
    std::string err = c.err;
    // Wrong usage, status 2, is followed by two lines on how to call the program; other failures
    // are not, so their texts in the table are complete.
    if (c.status == 2)
      err += "Usage: orolift-tiles [OPTIONS] [INPUT...]\nTry 'orolift-tiles --help'.\n";
    EXPECT_EQ(run.Err, err);
    EXPECT_EQ(run.Out, c.out);
    // The folder need not exist after a failure, and in one case "tiles" is a file, so it is
    // listed only if it is a folder.
    if (fs::is_directory(scratch.path() / "tiles")) {
      EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{});
    }
  }
}

TEST(OutputFolder, ADiskFullLeavesNothingBehind) {
  // RunTiles limits the size of the files the program may write, which stands in for a full disk.
  if (OtherSystems()) GTEST_SKIP() << "a limit of the file size is a POSIX system's";
  TempFolder scratch;
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  fs::create_directory(scratch.path() / "tiles");
  // The limit of 1,000,000 bytes is below the 2,884,994 of a tile, so the writing begins and
  // breaks off part of the way.
  CommandRun run = RunTiles({"--out", "tiles", "N49E007.hgt"}, scratch.path(), 1000000);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "[1/1] N49E007.DEM: cannot write tiles/N49E007.DEM: File too large\n");
  // Neither a tile cut short nor a hidden temporary file may remain, since a later run would take
  // a tile of that name for a finished one and keep it.
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{});
}

TEST(OutputFolder, AnExistingTileIsKeptUnlessOverwriteIsGiven) {
  TempFolder scratch;
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  fs::create_directory(scratch.path() / "tiles");
  // These few bytes are no tile at all, which shows that the program goes by the name and does not
  // look inside before it keeps a file.
  WriteFile(scratch.path() / "tiles" / "N49E007.DEM", "an older tile");
  CommandRun run = RunTiles({"--out", "tiles", "N49E007.hgt"}, scratch.path());
  // Keeping a tile is no failure, even when no other tile is made.
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("N49E007.DEM: kept, tiles holds it already (--overwrite replaces it)\n"
                         "0 tiles made in tiles, 1 kept, 0 failed"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(ReadFile(scratch.path() / "tiles" / "N49E007.DEM"), "an older tile");

  run = RunTiles({"--overwrite", "--out", "tiles", "N49E007.hgt"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N49E007.DEM",
                          [](int c, int k) { return Named(7 * 1200LL + c, 49 * 1200LL + k); }));
  // The new tile takes the old one's place: no backup and no temporary file is left beside it.
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{"N49E007.DEM"});
}

TEST(Check, ReportsEveryTileWhateverMadeIt) {
  TempFolder scratch;
  WriteHgt(scratch.path() / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  CommandRun run = RunTiles({"--out", "tiles", "N49E007.hgt"}, scratch.path());
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Another tool's tile: a header of zeros and samples from -5 to 1195.
  std::string other(192, '\0');
  // The samples are written in the order of a tile, column by column and each from the south, so
  // the height depends on the column alone.
  for (int c = 0; c < 1201; ++c)
    for (int k = 0; k < 1201; ++k) {
      int v = c - 5;
      // Low byte first, as ReadTile expects; -5 becomes 0xfb, 0xff.
      other += static_cast<char>(v & 0xff);
      other += static_cast<char>((v >> 8) & 0xff);
    }
  WriteFile(scratch.path() / "tiles" / "N48E007.DEM", other);
  // 1000 bytes leave 808 after the header, which are 404 samples. They all belong to column 0, so
  // -5 is both the lowest and the highest height of the short tile.
  WriteFile(scratch.path() / "tiles" / "N48E008.DEM", other.substr(0, 1000));
  run = RunTiles({"--check", "tiles"}, scratch.path());
  // The tile of the wrong size makes the check fail; it has no voids to report.
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "");
  // Named gives no height below 0, so 0 will do as the start for the highest. The expected figures
  // are worked out from the formula and not written down by hand.
  int lowest = 32767, highest = 0;
  for (int c = 0; c <= 1200; ++c)
    for (int k = 0; k <= 1200; ++k) {
      lowest = std::min(lowest, Named(7 * 1200LL + c, 49 * 1200LL + k));
      highest = std::max(highest, Named(7 * 1200LL + c, 49 * 1200LL + k));
    }
  // The tiles come in the order of their names. The words on invented samples are expected only
  // for the program's own tile.
  EXPECT_EQ(run.Out,
            "N48E007.DEM: 2,884,994 bytes, no voids, lowest -5, highest 1195, made by another "
            "tool\n"
            "N48E008.DEM: 1,000 bytes, short by 2,883,994 (404 samples), no voids, lowest -5, "
            "highest -5, made by another tool\n"
            "N49E007.DEM: 2,884,994 bytes, no voids, none invented, lowest " +
                std::to_string(lowest) + ", highest " + std::to_string(highest) +
                ", made by orolift-tiles\n"
                "3 tiles checked: 2 whole, 1 of another size, 0 with voids\n");
}

// --- Many tiles at once: the console and the tiles as with one thread -----------------------

// `text` with the times of the tiles' lines and of the summary (", 0.42 s" at a line's end) as
// ", T s".
std::string WithoutTimes(const std::string& text) {
  std::string out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    // A last line without a line end is taken up to the end of the text, and none is added to it
    // below.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    const std::size_t comma = line.rfind(", ");
    // The text after the last ", " must be digits and points up to the closing " s". In ", 0.42 s"
    // the first other character is the blank, two from the end, so it matches; a line ending in
    // words that happen to close with " s" stays as it is.
    if (comma != std::string::npos && line.ends_with(" s") &&
        line.find_first_not_of("0123456789.", comma + 2) == line.size() - 2)
      line = line.substr(0, comma) + ", T s";
    out += line + (end < text.size() ? "\n" : "");
    // One past the line end, or past the end of the text, which ends the loop.
    from = end + 1;
  }
  return out;
}

TEST(Jobs, ManyTilesAtOnceTellAndMakeWhatOneThreadDoes) {
  TempFolder scratch;
  // Tiles of every kind of ending: made from .hgt (one with a void, kept as a void and warned
  // of), from a Copernicus mosaic and by the warper (on fewer threads of its own when more
  // tiles are made at once), kept, and failed for places outside the inputs.
  fs::create_directory(scratch.path() / "data");
  WriteHgt(scratch.path() / "data" / "N49E007.hgt", 7, 49, 1201, NamedHgt(7, 49, 1201));
  WriteHgt(scratch.path() / "data" / "N49E008.hgt", 8, 49, 1201, NamedHgt(8, 49, 1201));
  // Two voids, but only the one inside the tile is left. The other is the south-west corner, on
  // the edge shared with N49E008.hgt, which comes first in the folder and has a height there;
  // hence "1 void kept" and two sources below.
  WriteHgt(scratch.path() / "data" / "N49E009.hgt", 9, 49, 1201, [](int i, int j) {
    return (i == 500 && j == 600) || (i == 0 && j == 1200) ? -32768.0 : Named(i, j);
  });
  fs::create_directory(scratch.path() / "glo90");
  // N47E007 has all the neighbours it needs. N47E008 lacks an east one and so the 1,201 samples of
  // column 1200, and N46E007 lacks a south one.
  for (auto [west, south] : {std::pair{7, 47}, {8, 47}, {7, 46}, {8, 46}})
    WriteCopernicus(scratch.path() / "glo90", west, south);
  // A GeoTIFF of pixel-is-area floats over tile N45E010 and a little around it.
  TiffRaster area;
  area.Width = area.Height = 1210;
  // Five pixels more on each side than the tile has, so the samples on its edges can be
  // interpolated too.
  area.Transform = {10 - 5.0 / 1200, 1.0 / 1200, 0, 46 + 5.0 / 1200, 0, -1.0 / 1200};
  area.Type = GDT_Float32;
  fs::create_directory(scratch.path() / "grid");
  WriteGeoTiff(scratch.path() / "grid" / "area.tif", area, [](int i, int j) {
    return 300 + 7.25 * std::sin(i / 37.0) * std::cos(j / 23.0) + 0.5 * i - 0.25 * j;
  });
  // Neither sorted nor grouped by outcome: the numbers [1/9] to [9/9] follow this order, and kept,
  // made and failed tiles take turns.
  const std::vector<std::string> tiles = {"N49E007", "N49E008", "N49E009", "N10E010", "N47E007",
                                          "N48E007", "N47E008", "N46E007", "N45E010"};

  // Each run in a folder of its own, so that the lines name the same folders.
  auto run_with = [&](int jobs) {
    const fs::path folder = scratch.path() / ("j" + std::to_string(jobs));
    fs::create_directories(folder / "tiles");
    // Written afresh for each run, so that N49E008 is kept in all of them.
    WriteFile(folder / "tiles" / "N49E008.DEM", "an older tile");
    std::vector<std::string> args = {"-j",   std::to_string(jobs), "--voids", "keep", "--out",
                                     "tiles"};
    for (const std::string& tile : tiles) args.insert(args.end(), {"--tile", tile});
    // Relative to the run's own folder, so the command lines differ in the number of jobs alone.
    args.insert(args.end(), {"../data", "../glo90", "../grid"});
    return RunTiles(args, folder);
  };
  // The run with one job is the measure for the others, so it is first checked by itself;
  // otherwise all could agree on the same mistake.
  const CommandRun one = run_with(1);
  // Four tiles fail, and the run's status tells so although others were made.
  EXPECT_EQ(one.Status, 1);
  const std::string one_out = WithoutTimes(one.Out), one_err = WithoutTimes(one.Err);
  EXPECT_NE(one_out.find("[1/9] N49E007.DEM: from N49E007.hgt, nearest, no voids"),
            std::string::npos)
      << one_out;
  EXPECT_NE(one_out.find("[2/9] N49E008.DEM: kept"), std::string::npos) << one_out;
  EXPECT_NE(one_out.find("[3/9] N49E009.DEM: from N49E008.hgt and N49E009.hgt, nearest, 1 void "
                         "kept"),
            std::string::npos)
      << one_out;
  EXPECT_NE(one_err.find("[4/9] N10E010.DEM: 1,442,401 of its"), std::string::npos) << one_err;
  EXPECT_NE(one_err.find("warning: N49E009.DEM keeps 1 void as"), std::string::npos) << one_err;
  EXPECT_NE(one_out.find("[5/9] N47E007.DEM: from Copernicus_DSM_COG_30_N46_00_E007_00_DEM.tif"),
            std::string::npos)
      << one_out;
  EXPECT_NE(one_err.find("[7/9] N47E008.DEM: 1,201 of its"), std::string::npos) << one_err;
  EXPECT_NE(one_out.find("[9/9] N45E010.DEM: from area.tif, bilinear, no voids"), std::string::npos)
      << one_out;
  EXPECT_TRUE(one_out.ends_with("4 tiles made in tiles, 1 kept, 4 failed, T s\n")) << one_out;

  const std::vector<std::string> made = FilesIn(scratch.path() / "j1" / "tiles");
  // The kept tile is in the list and the four that failed are not. No mask appears either: a kept
  // void is not an invented height, and --outside is not given.
  EXPECT_EQ(made, (std::vector<std::string>{"N45E010.DEM", "N47E007.DEM", "N49E007.DEM",
                                            "N49E008.DEM", "N49E009.DEM"}));
  // Counts that do not divide the nine tiles evenly, and 16, which is more than there are tiles.
  for (int jobs : {2, 3, 8, 16}) {
    SCOPED_TRACE("-j " + std::to_string(jobs));
    const CommandRun many = run_with(jobs);
    EXPECT_EQ(many.Status, one.Status);
    // The lines must come in the order of the tiles, whichever is finished first; output and
    // errors are compared whole, the times aside.
    EXPECT_EQ(WithoutTimes(many.Out), one_out);
    EXPECT_EQ(WithoutTimes(many.Err), one_err);
    const fs::path folder = scratch.path() / ("j" + std::to_string(jobs)) / "tiles";
    EXPECT_EQ(FilesIn(folder), made);
    // Byte for byte, headers included, so a tile may hold nothing that depends on the number of
    // jobs or the time of the run.
    for (const std::string& file : made)
      EXPECT_EQ(ReadFile(folder / file), ReadFile(scratch.path() / "j1" / "tiles" / file)) << file;
  }
}

TEST(Console, TheVersionNamesGdal) {
  TempFolder scratch;
  CommandRun run = RunTiles({"--version"}, scratch.path());
  EXPECT_EQ(run.Status, 0);
  // The release is asked of the GDAL that this test is linked with, so the program must have been
  // built with the same one.
  EXPECT_TRUE(run.Out.ends_with(std::string(" (GDAL ") + GDALVersionInfo("RELEASE_NAME") + ")\n"))
      << run.Out;
}

}  // namespace
}  // namespace tiles_e2e
