#pragma once

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/area_pieces.h"
#include "import/region.h"

namespace import {

/// How the features of the layers are chosen and read.
struct LayerChoice {
  std::vector<std::string> Layers;  ///< the layers to read by name; all when empty
  std::string Where;                ///< an attribute filter in OGR's SQL, or ""
  std::string KindField;            ///< the field that gives each feature's kind, or ""
  int Kind = kWater;                ///< the kind of every feature without KindField
  std::string NameField;            ///< the field of the names; "" for a field "name"
};

/// What was read from one layer, and what became of its polygons.
struct LayerRead {
  std::string File, Layer;
  std::size_t Features = 0;        ///< features read (that pass the filters)
  std::size_t Polygons = 0;        ///< polygons taken
  std::size_t NotPolygons = 0;     ///< features without a polygon (points, lines, none)
  std::size_t WithoutKind = 0;     ///< features left out: their kind field names no kind
  std::size_t Unprojected = 0;     ///< polygons left out: they could not be reprojected
  std::size_t OffTheGlobe = 0;     ///< polygons left out: a place of theirs is no place on Earth
  bool LongitudeLatitude = false;  ///< no coordinate system: taken as longitude and latitude
  std::string Error;               ///< why the layer could not be read, or ""
};

/// What was read from one file.
struct FileRead {
  std::string Error;  ///< why the file could not be opened, or ""
  std::vector<LayerRead> Layers;
};

/// The polygons of a feature as read, in the coordinates of its layer.
struct FeaturePolygons {
  std::uint64_t Number = 0;  ///< the features of all layers counted in the order read, from 0
  std::vector<std::unique_ptr<OGRPolygon>> Polygons;
  std::shared_ptr<const FeatureFacts> Facts;
};

/// What the reading tells of its layers and features, each on the reading's thread.
struct ReadingSteps {
  /// A layer begins; `to_lon_lat` takes its coordinates to longitude and latitude of WGS 84
  /// (longitude first), or is null when they are so already.
  std::function<void(const LayerRead&, const OGRCoordinateTransformation* to_lon_lat)> Begins;
  /// A feature with at least one polygon, of the layer begun last.
  std::function<void(FeaturePolygons)> Feature;
  /// The layer begun last has ended (its counts of the reading set; an error, if any).
  std::function<void(LayerRead&)> Ends;
};

/// Makes GDAL ready: every driver, and its messages kept for ours instead of printed.
void StartGdal();

/// Whether GDAL has GEOS, which the clipping needs.
bool HaveGeos();

/// Longitude and latitude of WGS 84, longitude first; ends the program when PROJ cannot set it
/// up.
const OGRSpatialReference& LonLat();

/// Reads the features of the vector data `path` (any GDAL reads: GeoJSON, GeoPackage,
/// Shapefile, OpenStreetMap) as `choice` chooses them, through OGR's spatial filter on the
/// rectangles of `region` (in each layer's own coordinates, so that a spatial index skips what
/// lies elsewhere), and hands them to `steps`. Of an OpenStreetMap file only the layer
/// multipolygons is read, unless layers are named. The counts `Features`, `NotPolygons` and
/// `WithoutKind` of each layer are the reading's; the rest are for `steps` to set.
FileRead ReadFeatures(const std::string& path, std::size_t file_number, const LayerChoice& choice,
                      const Region& region, std::uint64_t& features, const ReadingSteps& steps);

}  // namespace import
