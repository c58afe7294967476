#include "tiles/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <ogr_srs_api.h>

#include <mutex>

#include "companion/gdal_data.h"
#include "companion/problem.h"

namespace tiles {

namespace {

std::mutex message_lock;
std::string last_message;
std::string last_proj_message;

// Keeps failures (which the warper may raise on its worker threads), and PROJ's messages, which
// come as warnings when its database is missing; other warnings and debug messages are dropped.
void KeepMessage(CPLErr level, CPLErrorNum, const char* message) {
  std::string text = message ? message : "";
  std::lock_guard<std::mutex> hold(message_lock);
  if (text.starts_with("PROJ: ")) last_proj_message = text.substr(6);
  if (level == CE_Failure || level == CE_Fatal) last_message = text;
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
    companion::FindGdalData();
    GDALAllRegister();
  });
}

void ClearGdalMessage() {
  std::lock_guard<std::mutex> hold(message_lock);
  last_message.clear();
  last_proj_message.clear();
}

std::string GdalMessage() {
  std::lock_guard<std::mutex> hold(message_lock);
  return last_message;
}

std::string ProjProblem() {
  if (std::string missing = companion::MissingProjDatabase(); !missing.empty()) return missing;
  std::string message;
  {
    std::lock_guard<std::mutex> hold(message_lock);
    message = last_proj_message.empty() ? last_message : last_proj_message;
  }
  return "PROJ fails" + (message.empty() ? std::string() : ": " + message);
}

const OGRSpatialReference& LonLatWgs84() {
  // Made once: each making looks it up in PROJ's database.
  static const OGRSpatialReference srs = [] {
    OGRSpatialReference made;
    ClearGdalMessage();
    if (made.importFromEPSG(4326) != OGRERR_NONE)
      companion::Fail("no coordinate system can be set up, so no tile can be placed: " +
                      ProjProblem());
    made.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return made;
  }();
  return srs;
}

const std::string& LonLatWgs84Wkt() {
  static const std::string wkt = [] {
    char* text = nullptr;
    OGRErr exported = LonLatWgs84().exportToWkt(&text);
    std::string made = text ? text : "";
    CPLFree(text);
    if (exported != OGRERR_NONE || made.empty())
      companion::Fail("WGS 84 cannot be written as WKT: " + ProjProblem());
    return made;
  }();
  return wkt;
}

}  // namespace tiles
