// Writes the inputs of the tile benchmark with GDAL's own drivers, as the downloads would be:
//   tiles_inputs FOLDER
// FOLDER/hgt3: N49E007.hgt (3 arc-seconds); FOLDER/hgt3x16: the 16 tiles from N46E005 to
// N49E008; FOLDER/hgt3x64: the 64 tiles from N42E001 to N49E008; FOLDER/hgt1: N49E007.hgt (1
// arc-second); FOLDER/glo90 and FOLDER/glo30: the four Copernicus-like tiles N48E007 to N49E008 of
// 3 and 1 arc-seconds, tiled, DEFLATE-compressed GeoTIFFs of pixel-is-point floats without their
// east column and south row, with overviews; FOLDER/glo30x16: 16 such GLO-30 tiles from N46E005
// to N49E008, of which the 9 from N47E005 to N49E007 are whole with their neighbours. The
// heights are a smooth terrain with detail, continuous across the tiles.
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

double Terrain(double lon, double lat) {
  return 600 + 400 * std::sin(lon * 9.1) * std::cos(lat * 7.3) +
         60 * std::sin(lon * 131 + lat * 97) + 10 * std::sin(lon * 1700) * std::cos(lat * 1900);
}

bool Fill(GDALDatasetH data, double west, double north, double step, int width, int height,
          bool whole) {
  GDALRasterBandH band = GDALGetRasterBand(data, 1);
  std::vector<double> row(static_cast<std::size_t>(width));
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      double h = Terrain(west + i * step, north - j * step);
      row[static_cast<std::size_t>(i)] = whole ? std::round(h) : h;
    }
    if (GDALRasterIO(band, GF_Write, 0, j, width, 1, row.data(), width, 1, GDT_Float64, 0, 0) !=
        CE_None)
      return false;
  }
  return true;
}

void Georeference(GDALDatasetH data, double west, double north, double step) {
  double transform[6] = {west - step / 2, step, 0, north + step / 2, 0, -step};
  GDALSetGeoTransform(data, transform);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4326);
  GDALSetSpatialRef(data, srs);
  OSRDestroySpatialReference(srs);
}

bool WriteHgt(const fs::path& path, int west, int south, int side) {
  if (fs::exists(path)) return true;
  const double step = 1.0 / (side - 1);
  GDALDatasetH memory =
      GDALCreate(GDALGetDriverByName("MEM"), "", side, side, 1, GDT_Int16, nullptr);
  Georeference(memory, west, south + 1, step);
  bool ok = Fill(memory, west, south + 1, step, side, side, true);
  GDALDatasetH written = ok ? GDALCreateCopy(GDALGetDriverByName("SRTMHGT"), path.c_str(), memory,
                                             FALSE, nullptr, nullptr, nullptr)
                            : nullptr;
  if (written) GDALClose(written);
  GDALClose(memory);
  return written != nullptr;
}

bool WriteCopernicus(const fs::path& folder, int west, int south, int per_degree) {
  char name[96];
  std::snprintf(name, sizeof name, "Copernicus_DSM_COG_%d_N%02d_00_E%03d_00_DEM.tif",
                per_degree == 1200 ? 30 : 10, south, west);
  fs::path path = folder / name;
  if (fs::exists(path)) return true;
  char** options = nullptr;
  options = CSLSetNameValue(options, "TILED", "YES");
  options = CSLSetNameValue(options, "BLOCKXSIZE", "1024");
  options = CSLSetNameValue(options, "BLOCKYSIZE", "1024");
  options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
  options = CSLSetNameValue(options, "PREDICTOR", "3");
  GDALDatasetH data = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), per_degree, per_degree,
                                 1, GDT_Float32, options);
  CSLDestroy(options);
  if (!data) return false;
  GDALSetMetadataItem(data, "AREA_OR_POINT", "Point", nullptr);
  const double step = 1.0 / per_degree;
  Georeference(data, west, south + 1, step);
  bool ok = Fill(data, west, south + 1, step, per_degree, per_degree, false);
  int levels[] = {2, 4, 8};
  ok =
      ok && GDALBuildOverviews(data, "AVERAGE", 3, levels, 0, nullptr, nullptr, nullptr) == CE_None;
  GDALClose(data);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tiles_inputs FOLDER\n", stderr);
    return 2;
  }
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  GDALAllRegister();
  fs::path folder = argv[1];
  for (const char* sub : {"hgt3", "hgt3x16", "hgt3x64", "hgt1", "glo90", "glo30", "glo30x16"})
    fs::create_directories(folder / sub);
  bool ok = WriteHgt(folder / "hgt3" / "N49E007.hgt", 7, 49, 1201) &&
            WriteHgt(folder / "hgt1" / "N49E007.hgt", 7, 49, 3601);
  for (int south = 46; south <= 49; ++south)
    for (int west = 5; west <= 8; ++west) {
      char name[32];
      std::snprintf(name, sizeof name, "N%02dE%03d.hgt", south, west);
      ok = ok && WriteHgt(folder / "hgt3x16" / name, west, south, 1201);
    }
  for (int south = 42; south <= 49; ++south)
    for (int west = 1; west <= 8; ++west) {
      char name[32];
      std::snprintf(name, sizeof name, "N%02dE%03d.hgt", south, west);
      ok = ok && WriteHgt(folder / "hgt3x64" / name, west, south, 1201);
    }
  for (int south = 48; south <= 49; ++south)
    for (int west = 7; west <= 8; ++west)
      ok = ok && WriteCopernicus(folder / "glo90", west, south, 1200) &&
           WriteCopernicus(folder / "glo30", west, south, 3600);
  for (int south = 46; south <= 49; ++south)
    for (int west = 5; west <= 8; ++west)
      ok = ok && WriteCopernicus(folder / "glo30x16", west, south, 3600);
  if (!ok) {
    std::fprintf(stderr, "tiles_inputs: cannot write the inputs: %s\n", CPLGetLastErrorMsg());
    return 1;
  }
  return 0;
}
