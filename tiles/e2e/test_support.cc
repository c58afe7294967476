/*
 * Makes the rasters that the end-to-end tests feed to the tile maker, runs it, and reads back what
 * it wrote. The writers register GDAL first, fill bands row by row from a formula and leave it to
 * the dataset handle, closed at the end of its scope, to bring the file to disk before a test goes
 * on. Tiles are decoded by plain byte offsets, without GDAL, so they are judged apart from the
 * library that wrote the inputs. Failed GDAL steps surface as googletest failures, while failed
 * reads come back as empty values.
 */
#include "tiles/e2e/test_support.h"

#include <cpl_string.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/file_bytes.h"

namespace tiles_e2e {

namespace {

// GDAL's C dataset handle is a plain void pointer, so a unique_ptr over void with this deleter can
// own one. Closing also flushes: a raster is complete on disk only once its Dataset is gone.
struct Closer {
  void operator()(void* dataset) const {
    if (dataset) GDALClose(dataset);
  }
};
using Dataset = std::unique_ptr<void, Closer>;

void StartGdal() {
  static bool started = false;
  if (started) return;
  // With PAM off, GDAL in this process puts no .aux.xml files beside the rasters, which would
  // otherwise turn up in the input folders.
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  GDALAllRegister();
  started = true;
}

// Returns void because googletest's ASSERT macros need a function that does.
void FillBand(GDALRasterBandH band, int width, int height, const PixelHeight& value) {
  std::vector<double> row(static_cast<std::size_t>(width));
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) row[static_cast<std::size_t>(i)] = value(i, j);
    // The row is handed over as doubles and GDALRasterIO converts it to the band's own type, so
    // one formula serves 16-bit, float and byte rasters.
    ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, j, width, 1, row.data(), width, 1, GDT_Float64, 0, 0),
              CE_None);
  }
}

}  // namespace

CommandRun RunTiles(const std::vector<std::string>& args, const fs::path& folder,
                    long file_size_limit) {
  std::vector<std::string> argv = {OROLIFT_TILES_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommandIn(folder, argv, "", file_size_limit);
}

void WriteHgt(const fs::path& path, int west, int south, int side, const PixelHeight& height) {
  StartGdal();
  Dataset memory(GDALCreate(GDALGetDriverByName("MEM"), "", side, side, 1, GDT_Int16, nullptr));
  ASSERT_TRUE(memory);
  // Samples sit on whole steps with both edges included, so 1201 samples span 1200 steps. The
  // origin is the outer corner of the first pixel, half a step beyond the sample: for tile 7, 49
  // that is 7 - 1/2400 and 50 + 1/2400.
  const double step = 1.0 / (side - 1);
  double transform[6] = {west - step / 2, step, 0, south + 1 + step / 2, 0, -step};
  GDALSetGeoTransform(memory.get(), transform);
  OGRSpatialReference srs;
  srs.importFromEPSG(4326);
  GDALSetSpatialRef(memory.get(), OGRSpatialReference::ToHandle(&srs));
  GDALRasterBandH band = GDALGetRasterBand(memory.get(), 1);
  GDALSetRasterNoDataValue(band, -32768);
  FillBand(band, side, side, height);
  // SRTMHGT can only copy an existing dataset, hence the raster built in memory first.
  Dataset written(GDALCreateCopy(GDALGetDriverByName("SRTMHGT"), path.c_str(), memory.get(), FALSE,
                                 nullptr, nullptr, nullptr));
  ASSERT_TRUE(written) << "GDAL cannot write " << path << ": " << CPLGetLastErrorMsg();
}

void WriteGeoTiff(const fs::path& path, const TiffRaster& tiff, const PixelHeight& height) {
  StartGdal();
  int bands = tiff.Picture ? 3 : tiff.Bands;
  char** options = nullptr;
  // Makes the three bands read back as red, green and blue rather than as plain numbers.
  if (tiff.Picture) options = CSLSetNameValue(options, "PHOTOMETRIC", "RGB");
  Dataset data(GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), tiff.Width, tiff.Height,
                          bands, tiff.Picture ? GDT_Byte : tiff.Type, options));
  CSLDestroy(options);
  ASSERT_TRUE(data) << "GDAL cannot write " << path;
  // The transform stays in GDAL's pixel-corner terms for point rasters too; the driver does the
  // half-pixel shift when it writes the tags.
  if (tiff.PixelIsPoint) GDALSetMetadataItem(data.get(), "AREA_OR_POINT", "Point", nullptr);
  if (tiff.Georeferenced) {
    std::array<double, 6> transform = tiff.Transform;
    GDALSetGeoTransform(data.get(), transform.data());
  }
  if (!tiff.Crs.empty() || tiff.Epsg != 0) {
    OGRSpatialReference srs;
    ASSERT_EQ(
        tiff.Crs.empty() ? srs.importFromEPSG(tiff.Epsg) : srs.SetFromUserInput(tiff.Crs.c_str()),
        OGRERR_NONE);
    GDALSetSpatialRef(data.get(), OGRSpatialReference::ToHandle(&srs));
  }
  for (int b = 1; b <= bands; ++b) {
    GDALRasterBandH band = GDALGetRasterBand(data.get(), b);
    if (tiff.NoData) GDALSetRasterNoDataValue(band, *tiff.NoData);
    FillBand(band, tiff.Width, tiff.Height, height);
  }
  if (tiff.Overviews) {
    // Built last, since the reduced copies are averaged from pixels already written.
    int levels[] = {2, 4};
    ASSERT_EQ(GDALBuildOverviews(data.get(), "AVERAGE", 2, levels, 0, nullptr, nullptr, nullptr),
              CE_None);
  }
}

std::vector<std::int16_t> ReadTile(const fs::path& path) {
  std::string bytes = ReadFile(path);
  // A 192-byte header and 1201 columns of 2402 bytes: 2,884,994 in all. The exact match also keeps
  // each offset below inside the string.
  if (bytes.size() != 192 + 1201u * 2402u) return {};
  std::vector<std::int16_t> samples(1201u * 1201u);
  for (int c = 0; c < 1201; ++c)
    for (int k = 0; k < 1201; ++k) {
      std::size_t at = 192 + 2402u * static_cast<std::size_t>(c) + 2u * static_cast<std::size_t>(k);
      // Through unsigned char, so that a low byte above 127 doesn't spread its sign: FB FF gives
      // 251 | 255 << 8 = 65531, which is -5 as a 16-bit sample.
      auto low = static_cast<unsigned char>(bytes[at]);
      auto high = static_cast<unsigned char>(bytes[at + 1]);
      samples[static_cast<std::size_t>(c) * 1201 + static_cast<std::size_t>(k)] =
          static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    }
  return samples;
}

testing::AssertionResult EverySample(const fs::path& path, const TileHeight& expected,
                                     double tolerance) {
  std::vector<std::int16_t> tile = ReadTile(path);
  if (tile.empty())
    return testing::AssertionFailure() << path << " is missing or not 2,884,994 bytes long";
  long wrong = 0;
  testing::AssertionResult result = testing::AssertionSuccess();
  for (int c = 0; c < 1201; ++c)
    for (int k = 0; k < 1201; ++k) {
      double want = expected(c, k);
      if (std::fabs(SampleAt(tile, c, k) - want) <= tolerance) continue;
      // The first difference turns the result into a failure; the first eight are listed, the rest
      // only counted.
      if (wrong++ == 0) result = testing::AssertionFailure();
      if (wrong <= 8)
        result << "column " << c << ", row " << k << ": " << SampleAt(tile, c, k) << ", expected "
               << want << "\n";
    }
  if (wrong > 0) result << wrong << " samples wrong";
  return result;
}

void Translate(const fs::path& from, const fs::path& to, const std::vector<std::string>& args) {
  StartGdal();
  CPLStringList list;
  for (const std::string& arg : args) list.AddString(arg.c_str());
  GDALTranslateOptions* options = GDALTranslateOptionsNew(list.List(), nullptr);
  ASSERT_NE(options, nullptr);
  Dataset source(GDALOpen(from.c_str(), GA_ReadOnly));
  ASSERT_TRUE(source) << from;
  int usage_error = FALSE;
  Dataset copy(GDALTranslate(to.c_str(), source.get(), options, &usage_error));
  GDALTranslateOptionsFree(options);
  ASSERT_TRUE(copy) << "GDAL cannot write " << to << ": " << CPLGetLastErrorMsg();
}

void SetUnitType(const fs::path& path, const std::string& unit) {
  StartGdal();
  Dataset data(GDALOpen(path.c_str(), GA_Update));
  ASSERT_TRUE(data) << path;
  ASSERT_EQ(GDALSetRasterUnitType(GDALGetRasterBand(data.get(), 1), unit.c_str()), CE_None);
}

EnvironmentSet::EnvironmentSet(const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    // Copied into before_ ahead of setenv, which may invalidate the pointer getenv returned.
    const char* old = std::getenv(name.c_str());
    before_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name.c_str(), value.c_str(), 1);
  }
}

EnvironmentSet::~EnvironmentSet() {
  for (const auto& [name, value] : before_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

bool HaveLocationInfo() {
  return RunCommandIn(fs::temp_directory_path(), {"gdallocationinfo", "--version"}).Status == 0;
}

std::optional<double> LocationValue(const fs::path& raster, double lon, double lat) {
  char place[2][64];
  std::snprintf(place[0], sizeof place[0], "%.12f", lon);
  std::snprintf(place[1], sizeof place[1], "%.12f", lat);
  CommandRun run =
      RunCommandIn(fs::temp_directory_path(),
                   {"gdallocationinfo", "-valonly", "-wgs84", raster.string(), place[0], place[1]});
  // A failed run, no output and output that is no number all count as no value.
  if (run.Status != 0 || run.Out.empty()) return std::nullopt;
  std::istringstream text(run.Out);
  double value = 0;
  if (!(text >> value)) return std::nullopt;
  return value;
}

std::string ReadFile(const fs::path& path) {
  return ReadFileBytes(path);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  WriteFileBytes(path, bytes);
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // With an error code instead of an exception, a folder that doesn't exist lists as empty, so a
  // test can expect no files whether or not the folder was made. Folders inside are listed like
  // files.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tiles_e2e
