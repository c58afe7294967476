// orolift-tiles end to end on rasters whose numbers are not metres as they stand: a band's scale
// and offset (written by gdal_translate's -a_scale and -a_offset, through GDAL's C API), a band
// unit type set through GDALSetRasterUnitType, the vertical unit of a compound coordinate
// system, and --units; and the warnings for heights no land has and for a band of bytes.
#include <gtest/gtest.h>

#include <functional>

#include "tiles/e2e/test_support.h"

namespace tiles_e2e {
namespace {

// The numbers of the rasters on the lattice of tile N49E007, by tile column and row: 1,000 to
// 25,000, which as metres lie beyond any land.
double Number(int c, int k) {
  return 1000 + 7.0 * c + 13.0 * k;
}

// Writes a pixel-is-point GeoTIFF whose pixel centres are the samples of tile N49E007, holding
// Number, in the coordinate system `crs` (EPSG:4326 when empty).
void WriteLattice(const fs::path& path, const std::string& crs = "") {
  TiffRaster tiff;
  tiff.Width = tiff.Height = 1201;
  tiff.Transform = {7 - 0.5 / 1200, 1.0 / 1200, 0, 50 + 0.5 / 1200, 0, -1.0 / 1200};
  tiff.PixelIsPoint = true;
  tiff.Crs = crs;
  WriteGeoTiff(path, tiff, [](int i, int j) { return Number(i, 1200 - j); });
}

// A plane in decimetres, 1,000 to 6,000 m, over the tile and around it.
double PlaneDecimetres(double lon, double lat) {
  return 10 * (1000 + 2000 * (lon - 7) + 3000 * (lat - 49));
}

constexpr double kUsFoot = 1200.0 / 3937.0;

const std::string kWarningBeyond =
    "warning: N49E007.DEM: heights 1000 to 25000 m go beyond -500 to 9,000 m, as no land on the "
    "Earth does: are the inputs' samples metres? (--units names their unit)\n";

TEST(Heights, TheNumbersOfARasterMadeMetres) {
  struct Case {
    const char* label;
    std::function<void(const fs::path& folder)> make;  // writes in.tif or in.vrt
    std::vector<std::string> args;                     // before the input
    TileHeight metres;                                 // the height of sample (c, k)
    std::string note;  // the line that tells the conversion, after the input's name
    std::string err = "";
  };
  auto lattice = [](const fs::path& folder) { WriteLattice(folder / "in.tif"); };
  auto with_unit = [](const std::string& unit) {
    return [unit](const fs::path& folder) {
      WriteLattice(folder / "in.tif");
      SetUnitType(folder / "in.tif", unit);
    };
  };
  auto translated = [](const std::vector<std::string>& args) {
    return [args](const fs::path& folder) {
      WriteLattice(folder / "plain.tif");
      Translate(folder / "plain.tif", folder / "in.tif", args);
    };
  };
  const Case cases[] = {
      {"decimetres with a scale of 0.1",
       translated({"-a_scale", "0.1"}),
       {},
       [](int c, int k) { return Number(c, k) / 10; },
       ": heights of sample * 0.1 (the band's scale and offset)"},
      {"a scale and an offset",
       translated({"-a_scale", "0.25", "-a_offset", "-100"}),
       {},
       [](int c, int k) { return Number(c, k) / 4 - 100; },
       ": heights of sample * 0.25 - 100 (the band's scale and offset)"},
      {"feet as the band's unit",
       with_unit("ft"),
       {},
       [](int c, int k) { return Number(c, k) * 0.3048; },
       ": heights in feet (the band's unit \"ft\"), converted to metres"},
      {"US survey feet as the band's unit",
       with_unit("ftUS"),
       {},
       [](int c, int k) { return Number(c, k) * kUsFoot; },
       ": heights in US survey feet (the band's unit \"ftUS\"), converted to metres"},
      {"a scale, in feet",
       [](const fs::path& folder) {
         WriteLattice(folder / "plain.tif");
         Translate(folder / "plain.tif", folder / "in.tif", {"-a_scale", "0.5"});
         SetUnitType(folder / "in.tif", "foot");
       },
       {},
       [](int c, int k) { return Number(c, k) * 0.5 * 0.3048; },
       ": heights of sample * 0.5 (the band's scale and offset) in feet (the band's unit "
       "\"foot\"), converted to metres"},
      // GDAL's GeoTIFF driver gives the band the vertical unit of its coordinate system.
      {"a GeoTIFF of NAVD88 heights in US survey feet",
       [](const fs::path& folder) { WriteLattice(folder / "in.tif", "EPSG:4326+6360"); },
       {},
       [](int c, int k) { return Number(c, k) * kUsFoot; },
       ": heights in US survey feet (the band's unit \"US survey foot\"), converted to metres"},
      // A VRT gives it none: the coordinate system's own vertical unit holds.
      {"a VRT of NAVD88 heights in US survey feet",
       [](const fs::path& folder) {
         WriteLattice(folder / "plain.tif");
         Translate(folder / "plain.tif", folder / "in.vrt",
                   {"-of", "VRT", "-a_srs", "EPSG:4326+6360"});
       },
       {},
       [](int c, int k) { return Number(c, k) * kUsFoot; },
       ": heights in US survey feet (the vertical unit of its coordinate system), converted to "
       "metres"},
      {"--units over no unit",
       lattice,
       {"--units", "ft"},
       [](int c, int k) { return Number(c, k) * 0.3048; },
       ""},
      {"--units over the band's unit",
       with_unit("ft"),
       {"--units", "us-ft"},
       [](int c, int k) { return Number(c, k) * kUsFoot; },
       ""},
      {"a unit of no known length, named by --units",
       with_unit("dm"),
       {"--units", "m"},
       [](int c, int k) { return Number(c, k); },
       "",
       kWarningBeyond},
      // Numbers without a scale are metres, and heights beyond any land's are told.
      {"decimetres without a scale", lattice, {}, Number, "", kWarningBeyond},
      // Warped: the interpolation of the numbers, made metres.
      {"decimetres with a scale, interpolated",
       [](const fs::path& folder) {
         TiffRaster tiff;
         tiff.Width = tiff.Height = 1020;
         tiff.Transform = {6.99, 0.001, 0, 50.01, 0, -0.001};
         tiff.Type = GDT_Float32;
         WriteGeoTiff(folder / "plain.tif", tiff, [](int i, int j) {
           return PlaneDecimetres(6.99 + (i + 0.5) / 1000, 50.01 - (j + 0.5) / 1000);
         });
         Translate(folder / "plain.tif", folder / "in.tif", {"-a_scale", "0.1"});
       },
       {},
       [](int c, int k) { return PlaneDecimetres(7 + c / 1200.0, 49 + k / 1200.0) / 10; },
       ": heights of sample * 0.1 (the band's scale and offset)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder scratch;
    c.make(scratch.path());
    const std::string input = fs::exists(scratch.path() / "in.vrt") ? "in.vrt" : "in.tif";
    std::vector<std::string> args = c.args;
    for (const char* arg : {"--tile", "N49E007", "--out", "tiles"}) args.push_back(arg);
    args.push_back(input);
    CommandRun run = RunTiles(args, scratch.path());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, c.err);
    if (c.note.empty())
      EXPECT_TRUE(run.Out.starts_with("[1/1] N49E007.DEM: from " + input)) << run.Out;
    else
      EXPECT_TRUE(run.Out.starts_with(input + c.note + "\n")) << run.Out;
    // The nearest whole metre; a half may go either way.
    EXPECT_TRUE(EverySample(scratch.path() / "tiles" / "N49E007.DEM", c.metres, 0.5 + 1e-6));
  }
}

TEST(Heights, AUnitOfNoKnownLengthIsRefused) {
  TempFolder scratch;
  WriteLattice(scratch.path() / "in.tif");
  SetUnitType(scratch.path() / "in.tif", "dm");
  CommandRun run = RunTiles({"--tile", "N49E007", "--out", "tiles", "in.tif"}, scratch.path());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "orolift-tiles: in.tif: its heights are in \"dm\" (the band's unit type), a unit of "
            "no length known here; --units m, ft or us-ft says which unit they are in\n"
            "orolift-tiles: no tiles made\n");
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{});
}

TEST(Heights, ABandOfBytesIsMadeATileWithAWarning) {
  TempFolder scratch;
  TiffRaster tiff;
  tiff.Width = tiff.Height = 10;
  tiff.Transform = {6.875, 0.125, 0, 50.125, 0, -0.125};
  tiff.Type = GDT_Byte;
  WriteGeoTiff(scratch.path() / "shade.tif", tiff, [](int i, int j) { return 20 * i + j; });
  CommandRun run = RunTiles({"--tile", "N49E007", "--out", "tiles", "shade.tif"}, scratch.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "warning: shade.tif: a single band of bytes taken as heights: a picture or a "
            "hillshade, most likely, rather than elevation\n");
  EXPECT_EQ(FilesIn(scratch.path() / "tiles"), std::vector<std::string>{"N49E007.DEM"});
}

}  // namespace
}  // namespace tiles_e2e
