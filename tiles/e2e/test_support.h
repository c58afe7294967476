#pragma once

#include <gdal.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/run_command.h"

namespace tiles_e2e {

namespace fs = std::filesystem;

/// What one run of a program showed.
using Command = CommandRun;

/// Runs `argv` in `folder` with `input` on its standard input (RunCommandIn).
inline Command RunCommand(const std::vector<std::string>& argv, const fs::path& folder,
                          const std::string& input = "", long file_size_limit = -1) {
  return RunCommandIn(folder, argv, input, file_size_limit);
}

/// Runs the freshly built orolift-tiles with `args` in `folder`.
Command RunTiles(const std::vector<std::string>& args, const fs::path& folder,
                 long file_size_limit = -1);

/// A fresh folder for one test, removed afterwards unless the test failed (or
/// OROLIFT_TILES_KEEP is set).
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

/// A height for the pixel in column `i` and row `j` (from the north) of a raster.
using PixelHeight = std::function<double(int i, int j)>;

/// Writes the .hgt of the tile with south-west corner `west`, `south` and `side` samples a side
/// (1201 or 3601) through GDAL's SRTMHGT driver; voids are given as -32768.
void WriteHgt(const fs::path& path, int west, int south, int side, const PixelHeight& height);

/// A GeoTIFF to write through GDAL's GTiff driver.
struct TiffRaster {
  int Width = 0, Height = 0;
  std::array<double, 6> Transform{};
  int Epsg = 4326;  ///< 0 for no coordinate system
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
