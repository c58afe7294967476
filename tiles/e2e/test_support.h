#pragma once

#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace tiles_e2e {

namespace fs = std::filesystem;

/// Whether the tile maker under test is another system's, started through
/// OROLIFT_TILES_COMMAND ("wine64 orolift-tiles.exe") instead of the freshly built one.
bool OtherSystems();

/// Runs the freshly built orolift-tiles with `args` in `folder` (RunCommandIn), or the one
/// that OROLIFT_TILES_COMMAND names, whose console's CR LF line ends are read as LF and "\\"
/// between folders as "/".
CommandRun RunTiles(const std::vector<std::string>& args, const fs::path& folder,
                    long file_size_limit = -1);

/// A height that names its sample by the sample's place on its input's global lattice (`i`
/// eastwards, `j` northwards), so that a wrong column or row shows: 0 to 8998 m, within the
/// heights of the Earth's land, beyond which the tile maker warns.
inline int Named(long long i, long long j) {
  long long v = (100 * i + j) % 8999;
  return static_cast<int>(v < 0 ? v + 8999 : v);
}

/// A height for the pixel in column `i` and row `j` (from the north) of a raster.
using PixelHeight = std::function<double(int i, int j)>;

/// The pixel heights of the .hgt of tile `west`, `south` with `side` samples a side, each
/// naming its sample (Named).
inline PixelHeight NamedHgt(int west, int south, int side) {
  const long long per_degree = side - 1;
  return [=](int i, int j) {
    return static_cast<double>(Named(west * per_degree + i, (south + 1) * per_degree - j));
  };
}

/// Writes the .hgt of the tile with south-west corner `west`, `south` and `side` samples a side
/// (1201 or 3601) through GDAL's SRTMHGT driver; voids are given as -32768.
void WriteHgt(const fs::path& path, int west, int south, int side, const PixelHeight& height);

/// A GeoTIFF to write through GDAL's GTiff driver.
struct TiffRaster {
  int Width = 0, Height = 0;
  std::array<double, 6> Transform{};
  int Epsg = 4326;  ///< 0 for no coordinate system
  std::string Crs;  ///< a coordinate system GDAL's SetFromUserInput reads, over Epsg
  bool Georeferenced = true;
  GDALDataType Type = GDT_Int16;
  bool PixelIsPoint = false;
  std::optional<double> NoData;
  int Bands = 1;
  bool Picture = false;    ///< red, green and blue bands of bytes
  bool Overviews = false;  ///< with reduced copies of a half and a quarter, as a COG has
};

/// Writes `tiff` with every band's pixel (i, j) from `height`.
void WriteGeoTiff(const fs::path& path, const TiffRaster& tiff, const PixelHeight& height);

/// The samples of a tile file read through the layout's offsets: column c from the west, row k
/// from the south at 192 + 2402 c + 2 k, low byte first; indexed [c * 1201 + k]. Empty when the
/// file is not 2,884,994 bytes long.
std::vector<std::int16_t> ReadTile(const fs::path& path);

/// The sample of column c, row k of tile samples from ReadTile.
inline std::int16_t SampleAt(const std::vector<std::int16_t>& tile, int c, int k) {
  return tile[static_cast<std::size_t>(c) * 1201 + static_cast<std::size_t>(k)];
}

/// The expected sample (c, k) of a tile.
using TileHeight = std::function<double(int c, int k)>;

/// Compares every sample of the tile at `path` with `expected`, within `tolerance`.
testing::AssertionResult EverySample(const fs::path& path, const TileHeight& expected,
                                     double tolerance = 0);

/// Copies the raster `from` to `to` as gdal_translate does with `args` ("-a_scale", "0.1").
void Translate(const fs::path& from, const fs::path& to, const std::vector<std::string>& args);

/// Sets the unit type of the first band of the raster `path`, through the C API of GDAL.
void SetUnitType(const fs::path& path, const std::string& unit);

/// Sets environment variables while it lives, and puts back what was there before.
class EnvironmentSet {
 public:
  explicit EnvironmentSet(const std::vector<std::pair<std::string, std::string>>& values);
  ~EnvironmentSet();
  EnvironmentSet(const EnvironmentSet&) = delete;
  EnvironmentSet& operator=(const EnvironmentSet&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> before_;
};

/// Whether gdallocationinfo (Debian package gdal-bin) is there.
bool HaveLocationInfo();

/// The value that gdallocationinfo gives for `raster` at longitude `lon`, latitude `lat`.
std::optional<double> LocationValue(const fs::path& raster, double lon, double lat);

/// The bytes of `path`, or "" when it cannot be read.
std::string ReadFile(const fs::path& path);

/// Writes `bytes` to `path`.
void WriteFile(const fs::path& path, const std::string& bytes);

/// The names of the files in `folder`, sorted, hidden ones included.
std::vector<std::string> FilesIn(const fs::path& folder);

}  // namespace tiles_e2e
