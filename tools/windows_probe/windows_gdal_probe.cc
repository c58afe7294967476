// Proves a static Windows build of GDAL and its libraries: the drivers the companion programs
// use are there, an elevation raster opens and gives a pixel, a projected raster is warped to
// WGS 84 in memory (PROJ's proj.db found), vector layers (GeoJSON, OSM, ...) give their feature
// counts, and GEOS intersects two polygons.
//   windows_gdal_probe ELEVATION_RASTER PROJECTED_RASTER VECTOR...
// proj.db beside the program is found through the program's own folder; without it, PROJ
// searches as it does by itself (share\proj\ in the folder above the program's). GDAL's data
// files are looked for beside the program and in share\gdal\ above it.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// The folder of the running program, in UTF-8, without a trailing separator.
std::string program_folder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring wide(path.begin(), path.end());
  const std::size_t separator = wide.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return ".";
  wide.resize(separator);
  char* utf8 = CPLRecodeFromWChar(wide.c_str(), CPL_ENC_UCS2, CPL_ENC_UTF8);
  std::string folder = utf8;
  CPLFree(utf8);
  return folder;
}

/// Points PROJ at proj.db beside the program, if it is there; says where PROJ looks.
void find_proj_data() {
  const std::string folder = program_folder();
  VSIStatBufL stat;
  if (VSIStatL((folder + "\\proj.db").c_str(), &stat) == 0) {
    const char* const paths[] = {folder.c_str(), nullptr};
    OSRSetPROJSearchPaths(paths);
    std::printf("proj.db: beside the program\n");
  } else {
    std::printf("proj.db: PROJ's own search\n");
  }
}

/// Points GDAL at its data files (osmconf.ini, which the OSM driver reads) beside the program
/// or in share\gdal\ above it, where they are; says which.
void find_gdal_data() {
  const std::string folder = program_folder();
  for (const std::string& data : {folder, folder + "\\..\\share\\gdal"}) {
    VSIStatBufL stat;
    if (VSIStatL((data + "\\osmconf.ini").c_str(), &stat) == 0) {
      CPLSetConfigOption("GDAL_DATA", data.c_str());
      std::printf("GDAL data: %s\n", data == folder ? "beside the program" : "share\\gdal");
      return;
    }
  }
  std::printf("GDAL data: none\n");
}

/// Whether every driver the companion programs use is built in.
bool check_drivers() {
  const char* const names[] = {"GTiff", "SRTMHGT",        "VRT", "MEM", "PNG", "GeoJSON",
                               "GPKG",  "ESRI Shapefile", "OSM"};
  bool all = true;
  std::string line = "drivers:";
  for (const char* name : names) {
    const bool there = GDALGetDriverByName(name) != nullptr;
    line += std::string(" ") + name + (there ? "" : " (missing)");
    all = all && there;
  }
  std::printf("%s\n", line.c_str());
  return all;
}

/// Prints a raster's driver, size, centre pixel and checksum of its first band.
bool describe_raster(const char* label, GDALDatasetH dataset) {
  const int width = GDALGetRasterXSize(dataset);
  const int height = GDALGetRasterYSize(dataset);
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  double value = 0;
  if (GDALRasterIO(band, GF_Read, width / 2, height / 2, 1, 1, &value, 1, 1, GDT_Float64, 0, 0) !=
      CE_None) {
    return false;
  }
  GDALDriverH driver = GDALGetDatasetDriver(dataset);
  std::printf("%s: %s %dx%d, pixel (%d,%d) = %.6g, checksum %d\n", label,
              driver != nullptr ? GDALGetDriverShortName(driver) : "?", width, height, width / 2,
              height / 2, value, GDALChecksumImage(band, 0, 0, width, height));
  return true;
}

bool probe_elevation(const char* path) {
  GDALDatasetH dataset = GDALOpen(path, GA_ReadOnly);
  if (dataset == nullptr) return false;
  const bool ok = describe_raster("elevation", dataset);
  GDALClose(dataset);
  return ok;
}

bool probe_warp(const char* path) {
  GDALDatasetH source = GDALOpen(path, GA_ReadOnly);
  if (source == nullptr) return false;
  OGRSpatialReferenceH from = OSRNewSpatialReference(GDALGetProjectionRef(source));
  const char* from_code = from != nullptr ? OSRGetAuthorityCode(from, nullptr) : nullptr;
  std::printf("projected: EPSG:%s\n", from_code != nullptr ? from_code : "?");
  OSRDestroySpatialReference(from);

  char** words = nullptr;
  for (const char* word : {"-of", "MEM", "-t_srs", "EPSG:4326", "-r", "bilinear"}) {
    words = CSLAddString(words, word);
  }
  GDALWarpAppOptions* options = GDALWarpAppOptionsNew(words, nullptr);
  CSLDestroy(words);
  int usage_error = 0;
  GDALDatasetH warped = GDALWarp("", nullptr, 1, &source, options, &usage_error);
  GDALWarpAppOptionsFree(options);
  bool ok = warped != nullptr;
  if (ok) {
    ok = describe_raster("warped to EPSG:4326", warped);
    GDALClose(warped);
  }
  GDALClose(source);
  return ok;
}

/// Prints the first layer of a vector file and the number of its features, read one by one
/// (some drivers, OSM among them, cannot count them otherwise).
bool probe_vector(const char* path) {
  GDALDatasetH dataset = GDALOpenEx(path, GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return false;
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  const bool ok = layer != nullptr;
  if (ok) {
    long long count = 0;
    OGR_L_ResetReading(layer);
    for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr; ++count) {
      OGR_F_Destroy(feature);
    }
    std::printf("vector: %s, layer %s, %lld features\n",
                GDALGetDriverShortName(GDALGetDatasetDriver(dataset)), OGR_L_GetName(layer), count);
  }
  GDALClose(dataset);
  return ok;
}

bool probe_intersection() {
  char square[] = "POLYGON ((0 0,2 0,2 2,0 2,0 0))";
  char shifted[] = "POLYGON ((1 1,3 1,3 3,1 3,1 1))";
  OGRGeometryH a = nullptr;
  OGRGeometryH b = nullptr;
  char* cursor = square;
  OGR_G_CreateFromWkt(&cursor, nullptr, &a);
  cursor = shifted;
  OGR_G_CreateFromWkt(&cursor, nullptr, &b);
  OGRGeometryH both = (a != nullptr && b != nullptr) ? OGR_G_Intersection(a, b) : nullptr;
  if (both != nullptr) {
    std::printf("intersection: %s, area %.6g\n", OGR_G_GetGeometryName(both), OGR_G_Area(both));
  }
  OGR_G_DestroyGeometry(both);
  OGR_G_DestroyGeometry(b);
  OGR_G_DestroyGeometry(a);
  return both != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: windows_gdal_probe ELEVATION_RASTER PROJECTED_RASTER VECTOR...\n");
    return 2;
  }
  // Before the drivers: GDAL reads GDAL_DATA once, when it first looks for a file.
  find_proj_data();
  find_gdal_data();
  GDALAllRegister();
  bool ok = check_drivers();
  if (!probe_elevation(argv[1])) {
    std::printf("elevation: could not read %s\n", argv[1]);
    ok = false;
  }
  if (!probe_warp(argv[2])) {
    std::printf("warped: could not warp %s\n", argv[2]);
    ok = false;
  }
  for (int i = 3; i < argc; ++i) {
    if (!probe_vector(argv[i])) {
      std::printf("vector: could not read %s\n", argv[i]);
      ok = false;
    }
  }
  if (!probe_intersection()) {
    std::printf("intersection: none (GEOS missing?)\n");
    ok = false;
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
