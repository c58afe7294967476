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

OGRSpatialReference LonLatWgs84() {
  OGRSpatialReference srs;
  srs.importFromEPSG(4326);
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

}  // namespace tiles
