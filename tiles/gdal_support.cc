#include "tiles/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <ogr_srs_api.h>

#include "companion/problem.h"

namespace tiles {

namespace {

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
