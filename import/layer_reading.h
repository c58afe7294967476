#pragma once

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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
  std::string Kinds;               ///< where the kinds come from: "all water"
  std::string Names;               ///< where the names come from: "named by the field name"
  std::string Error;               ///< why the layer could not be read, or ""
};

/// The polygons of a feature as read, in the coordinates of its layer.
struct FeaturePolygons {
  InputOrder Order;  ///< of its first polygon; the others follow it
  std::vector<std::unique_ptr<OGRPolygon>> Polygons;
  std::shared_ptr<const FeatureFacts> Facts;
};

/// One way into a layer: the layer opened once more, read by one thread at a time, with a share
/// of the layer's features of its own.
struct LayerHandle {
  std::unique_ptr<GDALDataset> Own;  ///< the file opened again for it; null for the first
  OGRLayer* Layer = nullptr;
  /// From longitude and latitude to the layer's coordinates; null when they are so already.
  std::unique_ptr<OGRCoordinateTransformation> FromLonLat;
  /// Of a layer read by rows: the features taken already that a later row's filter may give
  /// again, by their number, with their envelopes in the layer's coordinates.
  std::unordered_map<GIntBig, OGREnvelope> Taken;
  std::size_t TakenAtSweep = 0;  ///< how many there were when those no row reaches went
  std::uint64_t Unnumbered = 0;  ///< features of a layer without numbers, counted
  LayerRead Read;                ///< the counts of the reading and its error, of its share
};

/// A layer opened to be read, with what it takes to read it.
struct OpenLayer {
  std::size_t Number = 0;  ///< the layers of all inputs counted in order, from 0
  std::string FileName;
  std::string Named;  ///< how the console names it: "lakes.gpkg, layer lakes"
  LayerRead Read;     ///< what was read, the counts of its handles added at the end
  int KindField = -1, NameField = -1;
  /// From the layer's coordinates to longitude and latitude of WGS 84 (longitude first); null
  /// when they are so already.
  std::unique_ptr<OGRCoordinateTransformation> ToLonLat;
  /// Read row of cells by row, through OGR's spatial filter on each (the layer has a spatial
  /// index); else read once, through the filter on the whole region.
  bool ByRows = false;
  /// The ways into the layer: one; or, for a GeoPackage read by rows, one for each share of
  /// its features, so many threads read a row at once.
  std::vector<LayerHandle> Handles;
};

/// A file opened, with its layers.
struct OpenFile {
  std::string Error;  ///< why the file could not be opened, or ""
  std::unique_ptr<GDALDataset> Data;
  std::vector<OpenLayer> Layers;  ///< each with the error that keeps it from being read, or none
};

/// Whether GDAL has GEOS, which the clipping needs.
bool HaveGeos();

/// Longitude and latitude of WGS 84, longitude first; ends the program when PROJ cannot set it
/// up.
const OGRSpatialReference& LonLat();

/// Opens the vector data `path` (any GDAL reads: GeoJSON, GeoPackage, Shapefile,
/// OpenStreetMap) and the layers of it that `choice` names (of an OpenStreetMap file only the
/// layer multipolygons, unless layers are named), numbering them from `layers` on.
OpenFile OpenLayers(const std::string& path, const LayerChoice& choice, std::size_t& layers);

/// Opens `layer` of the file `path` again for `count` handles in all, each for a share of its
/// features (by the remainder of their numbers), when it is a GeoPackage read by rows, whose
/// filter on numbers SQLite takes; more than one handle only then.
void ShareLayer(OpenLayer& layer, const std::string& path, const LayerChoice& choice,
                std::size_t count);

/// The rows of cells that the features of `layer` may reach into: those of its extent.
std::vector<int> RowsOfLayer(const OpenLayer& layer);

/// Reads through `handle` the features of `layer` that reach into `rectangles` (degrees of
/// WGS 84; the globe when empty), through OGR's spatial filter in the layer's own coordinates,
/// and hands those with polygons to `take`. Of a layer read by rows a feature that an earlier
/// row gave is not given again; `later` are the rectangles of the rows to come, for which the
/// features taken are kept in mind. Counts what it reads in `handle.Read`.
void ReadFeatures(const OpenLayer& layer, LayerHandle& handle, const LayerChoice& choice,
                  const std::vector<GridBounds>& rectangles, const std::vector<GridBounds>& later,
                  const std::function<void(FeaturePolygons)>& take);

/// The counts of the handles of `layer` added into its own.
void AddUpReading(OpenLayer& layer);

}  // namespace import
