#include "tiles/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "companion/problem.h"

namespace tiles {

namespace {

// The last failure and the last message of PROJ.
struct Messages {
  std::string Last;
  std::string Proj;
};

// Those of each thread, and the latest of any thread, for the failures that GDAL raises on its
// own worker threads on behalf of a thread of ours.
thread_local Messages own_messages;
std::mutex any_lock;
Messages any_messages;

// Keeps failures and PROJ's messages, which come as warnings when its database is missing;
// other warnings and debug messages are dropped.
void KeepMessage(CPLErr level, CPLErrorNum, const char* message) {
  std::string text = message ? message : "";
  const bool proj = text.starts_with("PROJ: ");
  const bool failure = level == CE_Failure || level == CE_Fatal;
  if (!proj && !failure) return;
  if (proj) own_messages.Proj = text.substr(6);
  if (failure) own_messages.Last = text;
  std::lock_guard<std::mutex> hold(any_lock);
  if (proj) any_messages.Proj = text.substr(6);
  if (failure) any_messages.Last = text;
}

// The calls of NamedDataset::Get on this thread so far.
thread_local std::uint64_t uses = 0;

}  // namespace

NamedDataset::NamedDataset(Dataset open, std::string name, std::string driver)
    : name_(std::move(name)), driver_(std::move(driver)), open_(std::move(open)) {}

NamedDataset& NamedDataset::operator=(const NamedDataset& other) {
  if (this != &other) {
    name_ = other.name_;
    driver_ = other.driver_;
    open_.reset();
  }
  return *this;
}

GDALDatasetH NamedDataset::Get() const {
  if (!open_ && !name_.empty()) {
    // With the driver that opened it first, so that no other driver takes it this time.
    const char* drivers[] = {driver_.c_str(), nullptr};
    ClearGdalMessage();
    open_.reset(GDALOpenEx(name_.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                           driver_.empty() ? nullptr : drivers, nullptr, nullptr));
  }
  last_use_ = ++uses;
  return open_.get();
}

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
  own_messages = {};
  std::lock_guard<std::mutex> hold(any_lock);
  any_messages = {};
}

std::string GdalMessage() {
  if (!own_messages.Last.empty()) return own_messages.Last;
  std::lock_guard<std::mutex> hold(any_lock);
  return any_messages.Last;
}

std::string ProjProblem() {
  // The folders PROJ looks in for its database, and whether any holds it.
  std::vector<std::string> folders;
  bool found = false;
  char** paths = OSRGetPROJSearchPaths();
  for (char** at = paths; at && *at; ++at) {
    folders.push_back(*at);
    std::error_code error;
    found = found || std::filesystem::exists(std::filesystem::path(*at) / "proj.db", error);
  }
  CSLDestroy(paths);
  std::string message = own_messages.Proj.empty() ? own_messages.Last : own_messages.Proj;
  if (message.empty()) {
    std::lock_guard<std::mutex> hold(any_lock);
    message = any_messages.Proj.empty() ? any_messages.Last : any_messages.Proj;
  }
  if (found) return "PROJ fails" + (message.empty() ? std::string() : ": " + message);
  std::string where;
  for (std::size_t i = 0; i < folders.size(); ++i)
    where += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
  return "PROJ's database proj.db is missing (" +
         (where.empty() ? std::string("PROJ names no folder to look in")
                        : "PROJ looked in " + where) +
         "; PROJ_DATA names the folder that holds it)";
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
