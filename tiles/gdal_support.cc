#include "tiles/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>

#include <mutex>

namespace tiles {

namespace {

std::mutex message_lock;
std::string last_message;

// Keeps failures (which the warper may raise on its worker threads); warnings and debug
// messages are dropped.
void KeepMessage(CPLErr level, CPLErrorNum, const char* message) {
  if (level != CE_Failure && level != CE_Fatal) return;
  std::lock_guard<std::mutex> hold(message_lock);
  last_message = message ? message : "";
}

}  // namespace

void StartGdal() {
  static std::once_flag started;
  std::call_once(started, [] {
    // No .aux.xml beside an input, however GDAL is set up on this machine.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    // Compressed inputs, such as Copernicus DEM's, decoded on every processor.
    CPLSetConfigOption("GDAL_NUM_THREADS", "ALL_CPUS");
    CPLSetErrorHandler(KeepMessage);
    GDALAllRegister();
  });
}

void ClearGdalMessage() {
  std::lock_guard<std::mutex> hold(message_lock);
  last_message.clear();
}

std::string GdalMessage() {
  std::lock_guard<std::mutex> hold(message_lock);
  return last_message;
}

const OGRSpatialReference& LonLatWgs84() {
  // Made once: each making looks it up in PROJ's database.
  static const OGRSpatialReference srs = [] {
    OGRSpatialReference made;
    made.importFromEPSG(4326);
    made.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return made;
  }();
  return srs;
}

const std::string& LonLatWgs84Wkt() {
  static const std::string wkt = [] {
    char* text = nullptr;
    LonLatWgs84().exportToWkt(&text);
    std::string made = text ? text : "";
    CPLFree(text);
    return made;
  }();
  return wkt;
}

}  // namespace tiles
