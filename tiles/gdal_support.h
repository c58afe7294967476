#pragma once

#include <gdal.h>
#include <ogr_spatialref.h>

#include <memory>
#include <string>

namespace tiles {

/// Closes a GDAL dataset.
struct DatasetCloser {
  void operator()(void* dataset) const {
    if (dataset) GDALClose(dataset);
  }
};

/// An open GDAL dataset, closed when it goes.
using Dataset = std::unique_ptr<void, DatasetCloser>;

/// Makes GDAL ready once: every driver, no side files written next to the inputs, and GDAL's
/// messages kept for ours instead of printed.
void StartGdal();

/// Forgets GDAL's last failure message.
void ClearGdalMessage();

/// GDAL's last failure message since ClearGdalMessage, or "".
std::string GdalMessage();

/// Geographic WGS 84 with longitude first, the order of a geotransform's x and y: the
/// authority's latitude-first order would make a warp give an empty tile. Ends the program (a
/// Problem) when PROJ cannot set it up, saying what is missing: no tile can be placed then.
const OGRSpatialReference& LonLatWgs84();

/// LonLatWgs84 as WKT, as the transformers take it.
const std::string& LonLatWgs84Wkt();

/// Why PROJ could not set up a coordinate system: its database missing, with where PROJ looked
/// for it, or PROJ's own message.
std::string ProjProblem();

}  // namespace tiles
