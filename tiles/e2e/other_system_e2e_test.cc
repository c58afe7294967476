// The tile maker of another system (the Windows program under wine, through
// OROLIFT_TILES_COMMAND) against the freshly built one on the same inputs, one of each kind:
// every byte of every tile the same, and the same console but for the times. Skipped when no
// other system's program is named. Prints a table of the kinds and what each made.
#include <cpl_vsi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>

#include "tiles/e2e/test_support.h"

namespace tiles_e2e {
namespace {

// Writes the bytes of `from` through one of GDAL's writers of archives ("/vsizip/A.zip/B",
// "/vsigzip/A.gz").
void WriteThrough(const fs::path& from, const std::string& name) {
  std::string bytes = ReadFile(from);
  VSILFILE* out = VSIFOpenL(name.c_str(), "wb");
  ASSERT_NE(out, nullptr) << name;
  ASSERT_EQ(VSIFWriteL(bytes.data(), 1, bytes.size(), out), bytes.size());
  ASSERT_EQ(VSIFCloseL(out), 0);
}

// A smooth terrain in UTM zone 32 north over tile N49E007 and a little beyond, 90 m a pixel.
void WriteUtm(const fs::path& path) {
  TiffRaster tiff;
  tiff.Width = 700;
  tiff.Height = 1300;
  tiff.Transform = {320000, 90, 0, 5545000, 0, -90};
  tiff.Epsg = 32632;
  tiff.Type = GDT_Float32;
  WriteGeoTiff(path, tiff, [](int i, int j) {
    return 200 + i * 0.7 + j * 0.3 + 40 * std::sin(i / 37.0) * std::cos(j / 53.0);
  });
}

// The console with the times of the work ("0.22 s") left out.
std::string WithoutTimes(const std::string& text) {
  static const std::regex time(R"(\d+(\.\d+)? s\b)");
  return std::regex_replace(text, time, "T s");
}

struct Kind {
  const char* label;
  std::function<void(const fs::path& folder)> make;  // writes the input into the folder
  std::vector<std::string> args;
};

TEST(OtherSystem, EveryTileByteForByteAsTheNativeProgramMakesIt) {
  if (!OtherSystems()) GTEST_SKIP() << "no program of another system (OROLIFT_TILES_COMMAND)";
  auto hgt = [](const char* name, int west, int side) {
    return [=](const fs::path& folder) {
      WriteHgt(folder / name, west, 49, side, NamedHgt(west, 49, side));
    };
  };
  const Kind kinds[] = {
      {"3\" .hgt", hgt("N49E007.hgt", 7, 1201), {"N49E007.hgt"}},
      {"1\" .hgt", hgt("N49E007.hgt", 7, 3601), {"N49E007.hgt"}},
      {"3\" .hgt.zip",
       [&](const fs::path& folder) {
         hgt("N49E007.hgt", 7, 1201)(folder);
         WriteThrough(folder / "N49E007.hgt",
                      "/vsizip/" + (folder / "N49E007.hgt.zip").string() + "/N49E007.hgt");
         fs::remove(folder / "N49E007.hgt");
       },
       {"N49E007.hgt.zip"}},
      {"3\" .hgt.gz",
       [&](const fs::path& folder) {
         hgt("N49E007.hgt", 7, 1201)(folder);
         WriteThrough(folder / "N49E007.hgt", "/vsigzip/" + (folder / "N49E007.hgt.gz").string());
         fs::remove(folder / "N49E007.hgt");
       },
       {"N49E007.hgt.gz"}},
      {"GeoTIFF, 1\" in degrees",
       [](const fs::path& folder) {
         TiffRaster tiff;
         tiff.Width = tiff.Height = 3600;
         tiff.Transform = {7, 1.0 / 3600, 0, 50, 0, -1.0 / 3600};
         tiff.Type = GDT_Float32;
         WriteGeoTiff(folder / "dem.tif", tiff,
                      [](int i, int j) { return 100 + i * 0.25 + j * 0.125 + (i * j % 7) / 8.0; });
       },
       {"--outside", "0", "dem.tif"}},
      {"GeoTIFF in UTM 32N",
       [](const fs::path& folder) { WriteUtm(folder / "utm.tif"); },
       {"--tile", "N49E007", "--outside", "0", "utm.tif"}},
      {"a folder of two .hgt",
       [&](const fs::path& folder) {
         fs::create_directory(folder / "data");
         hgt("N49E007.hgt", 7, 1201)(folder / "data");
         hgt("N49E008.hgt", 8, 1201)(folder / "data");
       },
       {"data"}},
  };
  std::printf("| input | files made | Linux and Windows |\n|---|---|---|\n");
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.label);
    TempFolder scratch;
    kind.make(scratch.path());
    std::vector<std::string> args = {"--out", "native"};
    args.insert(args.end(), kind.args.begin(), kind.args.end());
    std::vector<std::string> native = {OROLIFT_TILES_BINARY};
    native.insert(native.end(), args.begin(), args.end());
    CommandRun here = RunCommandIn(scratch.path(), native);
    ASSERT_EQ(here.Status, 0) << here.Err;
    args[1] = "other";
    CommandRun there = RunTiles(args, scratch.path());
    EXPECT_EQ(there.Status, 0) << there.Err;
    EXPECT_EQ(there.Err, here.Err);
    std::string console = WithoutTimes(here.Out);
    std::size_t folder_named = 0;
    while ((folder_named = console.find("native", folder_named)) != std::string::npos)
      console.replace(folder_named, 6, "other");
    EXPECT_EQ(WithoutTimes(there.Out), console);

    std::vector<std::string> tiles = FilesIn(scratch.path() / "native");
    EXPECT_EQ(FilesIn(scratch.path() / "other"), tiles);
    std::string names;
    bool same = !tiles.empty();
    for (const std::string& tile : tiles) {
      std::string mine = ReadFile(scratch.path() / "native" / tile);
      std::string theirs = ReadFile(scratch.path() / "other" / tile);
      long differing = 0;
      for (std::size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i)
        differing += mine[i] != theirs[i];
      EXPECT_TRUE(mine == theirs) << tile << ": " << differing << " bytes differ, sizes "
                                  << mine.size() << " and " << theirs.size();
      same = same && mine == theirs;
      names += (names.empty() ? "" : ", ") + tile + " (" + std::to_string(mine.size()) + ")";
    }
    std::printf("| %s | %s | %s |\n", kind.label, names.c_str(), same ? "identical" : "DIFFERENT");
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace tiles_e2e
