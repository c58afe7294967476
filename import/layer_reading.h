#pragma once

#include <string>
#include <vector>

#include "import/area_pieces.h"

namespace import {

/// How the features of the layers are chosen and read.
struct LayerChoice {
  std::vector<std::string> Layers;  ///< the layers to read by name; all when empty
  std::string Where;                ///< an attribute filter in OGR's SQL, or ""
  std::string KindField;            ///< the field that gives each feature's kind, or ""
  int Kind = kWater;                ///< the kind of every feature without KindField
  std::string NameField;            ///< the field of the names; "" for a field "name"
};

/// What was read from one layer.
struct LayerRead {
  std::string File, Layer;
  std::size_t Features = 0;        ///< features read (that pass the filter)
  std::size_t Polygons = 0;        ///< polygons taken
  std::size_t NotPolygons = 0;     ///< features without a polygon (points, lines, none)
  std::size_t WithoutKind = 0;     ///< features left out: their kind field names no kind
  std::size_t Unprojected = 0;     ///< features left out: they could not be reprojected
  std::size_t MadeValid = 0;       ///< polygons that were not valid and were made so
  bool LongitudeLatitude = false;  ///< no coordinate system: taken as longitude and latitude
  std::string Error;               ///< why the layer could not be read, or ""
};

/// What was read from one file.
struct FileRead {
  std::string Error;  ///< why the file could not be opened, or ""
  std::vector<LayerRead> Layers;
};

/// Makes GDAL ready: every driver, and its messages kept for ours instead of printed.
void StartGdal();

/// Whether GDAL has GEOS, which the clipping needs.
bool HaveGeos();

/// Reads the polygons of the vector data `path` (any GDAL reads: GeoJSON, GeoPackage,
/// Shapefile, OpenStreetMap) as `choice` chooses them, reprojected to longitude and latitude of
/// WGS 84, onto the end of `polygons`. Of an OpenStreetMap file only the layer multipolygons is
/// read, unless layers are named. A polygon that is not valid is made valid.
FileRead ReadPolygons(const std::string& path, const LayerChoice& choice,
                      std::vector<InputPolygon>& polygons);

}  // namespace import
