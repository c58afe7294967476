#include "import/layer_reading.h"

#include <ogr_api.h>
#include <ogr_feature.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "base/texts.h"
#include "companion/checked_reading.h"
#include "companion/file_names.h"
#include "companion/gdal_data.h"
#include "companion/gdal_start.h"
#include "companion/problem.h"

namespace import {

namespace {

namespace fs = std::filesystem;

// The kind that the field `index` of `feature` names: 1 or "water", 0 or "land"; -1 for any
// other value and for none.
int KindOf(const OGRFeature& feature, int index) {
  if (!feature.IsFieldSetAndNotNull(index)) return -1;
  OGRFieldType type = feature.GetFieldDefnRef(index)->GetType();
  if (type == OFTInteger || type == OFTInteger64 || type == OFTReal) {
    double value = feature.GetFieldAsDouble(index);
    return value == kWater ? kWater : value == kLand ? kLand : -1;
  }
  std::string text = LowerCase(feature.GetFieldAsString(index));
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  if (text == "1" || text == "water") return kWater;
  if (text == "0" || text == "land") return kLand;
  return -1;
}

// Takes the polygons out of `geometry` (a polygon, or a collection of any depth) into `into`.
void TakePolygons(std::unique_ptr<OGRGeometry> geometry,
                  std::vector<std::unique_ptr<OGRPolygon>>& into) {
  OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbPolygon) {
    into.emplace_back(geometry.release()->toPolygon());
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    OGRGeometryCollection* collection = geometry->toGeometryCollection();
    std::vector<std::unique_ptr<OGRGeometry>> members;
    while (collection->getNumGeometries() > 0) {
      members.emplace_back(collection->getGeometryRef(0));
      collection->removeGeometry(0, FALSE);  // the member is ours now
    }
    for (std::unique_ptr<OGRGeometry>& member : members) TakePolygons(std::move(member), into);
  }
}

// `rectangles` (degrees) in the coordinates of the layer of `handle`; false when they cannot be
// given so.
bool InLayer(const LayerHandle& handle, std::vector<GridBounds>& rectangles) {
  if (!handle.FromLonLat) return true;
  for (GridBounds& r : rectangles) {
    double west = 0, south = 0, east = 0, north = 0;
    if (!handle.FromLonLat->TransformBounds(r.West, r.South, r.East, r.North, &west, &south, &east,
                                            &north, 21))
      return false;
    r = GridBounds{west, east, north, south};
  }
  return true;
}

// Sets the spatial filter of the layer of `handle` on `rectangles` (degrees; none when empty).
void SetFilter(LayerHandle& handle, std::vector<GridBounds> rectangles) {
  rectangles = FewRectangles(std::move(rectangles));
  if (rectangles.empty() || !InLayer(handle, rectangles)) {
    handle.Layer->SetSpatialFilter(nullptr);
    return;
  }
  if (rectangles.size() == 1) {
    const GridBounds& r = rectangles.front();
    handle.Layer->SetSpatialFilterRect(r.West, r.South, r.East, r.North);
    return;
  }
  OGRMultiPolygon filter;
  for (const GridBounds& r : rectangles) {
    OGRLinearRing ring;
    ring.addPoint(r.West, r.South);
    ring.addPoint(r.East, r.South);
    ring.addPoint(r.East, r.North);
    ring.addPoint(r.West, r.North);
    ring.addPoint(r.West, r.South);
    OGRPolygon rectangle;
    rectangle.addRing(&ring);
    filter.addGeometry(&rectangle);
  }
  handle.Layer->SetSpatialFilter(&filter);
}

bool Meet(const OGREnvelope& a, const GridBounds& b) {
  return a.MinX <= b.East && a.MaxX >= b.West && a.MinY <= b.North && a.MaxY >= b.South;
}

// Whether the coordinates of a layer without a coordinate system, whose extent is `extent`,
// can be degrees: they lie within the range of longitudes and latitudes.
bool CanBeDegrees(OGRLayer& layer, OGREnvelope& extent) {
  if (layer.GetExtent(&extent, TRUE) != OGRERR_NONE) return true;  // no features to tell
  return extent.MinX >= -360 && extent.MaxX <= 360 && extent.MinY >= -90 && extent.MaxY <= 90;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Reads of the fields of `source` only those of the kind and the name, unless --where may ask
// of any.
void IgnoreFields(OGRLayer& source, const OpenLayer& layer, const LayerChoice& choice) {
  if (!choice.Where.empty()) return;
  OGRFeatureDefn* definition = source.GetLayerDefn();
  CPLStringList ignored;
  for (int i = 0; i < definition->GetFieldCount(); ++i)
    if (i != layer.KindField && i != layer.NameField)
      ignored.AddString(definition->GetFieldDefn(i)->GetNameRef());
  ignored.AddString("OGR_STYLE");
  source.SetIgnoredFields(const_cast<const char**>(ignored.List()));
}

// Makes `layer`, read through `source`, ready to be read: its filter, fields and coordinate
// system, and its first handle; what keeps it from being read goes into its error.
void Prepare(OpenLayer& layer, OGRLayer& source, const LayerChoice& choice) {
  LayerRead& read = layer.Read;
  LayerHandle& handle = layer.Handles.emplace_back();
  handle.Layer = &source;
  companion::ClearGdalMessage();
  if (!choice.Where.empty() && source.SetAttributeFilter(choice.Where.c_str()) != OGRERR_NONE) {
    read.Error = "--where " + choice.Where + ": " + companion::GdalReason();
    return;
  }
  OGRFeatureDefn* definition = source.GetLayerDefn();
  // A definition read short (a failed read of a GeoPackage's schema) names no field right.
  if (CPLGetLastErrorType() >= CE_Failure) {
    read.Error = "its fields cannot be read: " + companion::GdalReason();
    return;
  }
  if (!choice.KindField.empty()) {
    layer.KindField = definition->GetFieldIndex(choice.KindField.c_str());
    if (layer.KindField < 0) {
      read.Error = "no field " + choice.KindField + " (--kind-field)";
      return;
    }
  }
  layer.NameField =
      definition->GetFieldIndex(choice.NameField.empty() ? "name" : choice.NameField.c_str());
  if (!choice.NameField.empty() && layer.NameField < 0) {
    read.Error = "no field " + choice.NameField + " (--name-field)";
    return;
  }
  read.Kinds = layer.KindField >= 0    ? "water or land by the field " + choice.KindField
               : choice.Kind == kWater ? "all water"
                                       : "all land";
  read.Names = layer.NameField >= 0
                   ? "named by the field " +
                         std::string(definition->GetFieldDefn(layer.NameField)->GetNameRef())
                   : "no field name, so unnamed";
  if (const OGRSpatialReference* srs = source.GetSpatialRef()) {
    if (!srs->IsSame(&LonLat())) {
      layer.ToLonLat.reset(OGRCreateCoordinateTransformation(srs, &LonLat()));
      handle.FromLonLat.reset(OGRCreateCoordinateTransformation(&LonLat(), srs));
      if (!layer.ToLonLat) {
        read.Error = "no way from its coordinate system to WGS 84: " + companion::GdalReason();
        return;
      }
    }
  } else {
    read.LongitudeLatitude = true;
    OGREnvelope extent;
    if (!CanBeDegrees(source, extent)) {
      read.Error =
          "it has no coordinate system (a Shapefile's .prj file is missing?), and its "
          "coordinates, from " +
          Number(extent.MinX) + ", " + Number(extent.MinY) + " to " + Number(extent.MaxX) + ", " +
          Number(extent.MaxY) + ", are no longitudes and latitudes";
      return;
    }
  }
  IgnoreFields(source, layer, choice);
  layer.ByRows = source.TestCapability(OLCFastSpatialFilter) != 0;
}

}  // namespace

const OGRSpatialReference& LonLat() {
  static const OGRSpatialReference wgs84 = [] {
    OGRSpatialReference srs;
    if (srs.importFromEPSG(4326) != OGRERR_NONE) {
      companion::Fail("no coordinate system can be set up, so no polygon can be placed: " +
                      companion::ProjProblem());
    }
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
  }();
  return wgs84;
}

// Intersection, IsValid and MakeValid are carried out by GEOS, which a build of GDAL may lack.
bool HaveGeos() {
  return OGRGeometryFactory::haveGEOS();
}

OpenFile OpenLayers(const std::string& path, const LayerChoice& choice, std::size_t& layers) {
  OpenFile file;
  companion::ClearGdalMessage();
  // Every driver reads the file through the checked reads, SQLite's of a GeoPackage too: GDAL
  // takes some of its failed reads for the end of the data.
  const std::string opened = companion::CheckedName(path);
  file.Data.reset(GDALDataset::Open(opened.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!file.Data) {
    // GDAL reads OpenStreetMap data only with its osmconf.ini.
    std::string missing = companion::MissingOsmConfiguration();
    std::string extension = LowerCase(path.substr(std::min(path.size(), path.find_last_of('.'))));
    std::string reason = companion::GdalMessage();
    std::error_code error;
    if (!path.starts_with("/vsi") && !fs::exists(companion::PathOf(path), error))
      file.Error = path + ": no such file or folder";
    else if (!missing.empty() && (extension == ".osm" || extension == ".pbf"))
      file.Error = path + ": " + missing;
    else
      file.Error =
          path + ": not vector data that GDAL reads" + (reason.empty() ? "" : ": " + reason);
    return file;
  }
  std::vector<std::string> wanted = choice.Layers;
  bool osm = file.Data->GetDriver() && EQUAL(file.Data->GetDriver()->GetDescription(), "OSM");
  if (wanted.empty() && osm) wanted.push_back("multipolygons");
  for (const std::string& name : wanted) {
    if (!file.Data->GetLayerByName(name.c_str())) {
      file.Error = path + ": no layer " + name;
      return file;
    }
  }
  for (OGRLayer* source : file.Data->GetLayers()) {
    std::string name = source->GetName();
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
    OpenLayer& layer = file.Layers.emplace_back();
    layer.Number = layers++;
    layer.FileName = path;
    layer.Read.File = path;
    layer.Read.Layer = name;
    layer.Named = path + ", layer " + name;
    Prepare(layer, *source, choice);
  }
  // An OpenStreetMap file is read layer by layer as it comes, never by rows.
  if (osm)
    for (OpenLayer& layer : file.Layers) layer.ByRows = false;
  return file;
}

void ShareLayer(OpenLayer& layer, const std::string& path, const LayerChoice& choice,
                std::size_t count) {
  OGRLayer& first = *layer.Handles.front().Layer;
  const std::string key = first.GetFIDColumn();
  GDALDataset* data = first.GetDataset();
  if (count < 2 || !layer.ByRows || key.empty() || !data || !data->GetDriver() ||
      !EQUAL(data->GetDriver()->GetDescription(), "GPKG"))
    return;
  // A handle is opened for every thousand features at most: opening one costs what reading
  // about so many does.
  const GIntBig features = first.GetFeatureCount(FALSE);
  if (features >= 0)
    count = std::min<std::size_t>(count, static_cast<std::size_t>(features / 1000));
  if (count < 2) return;
  // The filter of each share, with --where: SQLite takes it on the numbers alone, before it
  // reads a feature.
  auto share = [&](std::size_t k) {
    std::string filter = "\"" + key + "\" % " + std::to_string(count) + " = " + std::to_string(k);
    return choice.Where.empty() ? filter : "(" + choice.Where + ") AND " + filter;
  };
  std::vector<LayerHandle> more;
  for (std::size_t k = 1; k < count; ++k) {
    LayerHandle& handle = more.emplace_back();
    handle.Own.reset(
        GDALDataset::Open(companion::CheckedName(path).c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    handle.Layer = handle.Own ? handle.Own->GetLayerByName(first.GetName()) : nullptr;
    if (!handle.Layer || handle.Layer->SetAttributeFilter(share(k).c_str()) != OGRERR_NONE)
      return;  // one handle, as it is
    IgnoreFields(*handle.Layer, layer, choice);
    if (const OGRSpatialReference* srs = handle.Layer->GetSpatialRef(); srs && layer.ToLonLat)
      handle.FromLonLat.reset(OGRCreateCoordinateTransformation(&LonLat(), srs));
  }
  if (first.SetAttributeFilter(share(0).c_str()) != OGRERR_NONE) {
    first.SetAttributeFilter(choice.Where.empty() ? nullptr : choice.Where.c_str());
    return;
  }
  for (LayerHandle& handle : more) layer.Handles.push_back(std::move(handle));
}

void AddUpReading(OpenLayer& layer) {
  for (LayerHandle& handle : layer.Handles) {
    layer.Read.Features += handle.Read.Features;
    layer.Read.NotPolygons += handle.Read.NotPolygons;
    layer.Read.WithoutKind += handle.Read.WithoutKind;
    if (layer.Read.Error.empty()) layer.Read.Error = handle.Read.Error;
    handle.Read = LayerRead{};
  }
}

std::vector<int> RowsOfLayer(const OpenLayer& layer) {
  std::vector<int> rows;
  OGREnvelope extent;
  if (layer.Handles.front().Layer->GetExtent(&extent, TRUE) != OGRERR_NONE) return rows;
  GridBounds e{extent.MinX, extent.MaxX, extent.MaxY, extent.MinY};
  if (layer.ToLonLat) {
    double west = 0, south = 0, east = 0, north = 0;
    if (!layer.ToLonLat->TransformBounds(e.West, e.South, e.East, e.North, &west, &south, &east,
                                         &north, 21))
      return RegionRows(Region{}, 0, kRows - 1);
    e = GridBounds{west, east, north, south};
  }
  GridSpan span = SpanOfRectangle(e.West, e.South, e.East, e.North);
  for (int row = span.FirstRow; row <= span.LastRow; ++row) rows.push_back(row);
  return rows;
}

void ReadFeatures(const OpenLayer& layer, LayerHandle& handle, const LayerChoice& choice,
                  const std::vector<GridBounds>& rectangles, const std::vector<GridBounds>& later,
                  const std::function<void(FeaturePolygons)>& take) {
  LayerRead& read = handle.Read;
  SetFilter(handle, rectangles);
  // What the rows to come may give again: the features that reach into them.
  std::vector<GridBounds> to_come;
  if (layer.ByRows && !later.empty()) {
    to_come = {RectangleAround(later)};
    if (!InLayer(handle, to_come)) to_come = {GridBounds{-1e300, 1e300, 1e300, -1e300}};
  }
  // Those taken that neither this row's filter nor a later one can give again go.
  if (layer.ByRows && handle.Taken.size() > 2 * handle.TakenAtSweep + 1024) {
    std::vector<GridBounds> reach = rectangles;
    reach.insert(reach.end(), later.begin(), later.end());
    reach = {RectangleAround(reach)};
    if (!InLayer(handle, reach)) reach = {GridBounds{-1e300, 1e300, 1e300, -1e300}};
    std::erase_if(handle.Taken,
                  [&](const auto& taken) { return !Meet(taken.second, reach.front()); });
    handle.TakenAtSweep = handle.Taken.size();
  }
  OGRLayer& source = *handle.Layer;
  source.ResetReading();
  for (;;) {
    companion::ClearGdalMessage();
    std::unique_ptr<OGRFeature> feature(source.GetNextFeature());
    if (!feature) {
      if (CPLGetLastErrorType() >= CE_Failure && read.Error.empty())
        read.Error = "reading stopped after " + std::to_string(read.Features) +
                     " features: " + companion::GdalReason();
      return;
    }
    const GIntBig number = feature->GetFID() == OGRNullFID
                               ? static_cast<GIntBig>(handle.Unnumbered++)
                               : feature->GetFID();
    if (layer.ByRows && handle.Taken.count(number)) continue;  // an earlier row's
    OGRGeometry* shape = feature->GetGeometryRef();
    if (layer.ByRows && !to_come.empty() && shape) {
      OGREnvelope envelope;
      shape->getEnvelope(&envelope);
      if (Meet(envelope, to_come.front())) handle.Taken.emplace(number, envelope);
    }
    ++read.Features;
    int kind = layer.KindField >= 0 ? KindOf(*feature, layer.KindField) : choice.Kind;
    if (kind < 0) {
      ++read.WithoutKind;
      continue;
    }
    std::unique_ptr<OGRGeometry> geometry(feature->StealGeometry());
    if (!geometry || geometry->IsEmpty()) {
      ++read.NotPolygons;
      continue;
    }
    if (geometry->hasCurveGeometry()) geometry.reset(geometry->getLinearGeometry());
    geometry->flattenTo2D();
    FeaturePolygons found;
    TakePolygons(std::move(geometry), found.Polygons);
    if (found.Polygons.empty()) {
      ++read.NotPolygons;
      continue;
    }
    auto facts = std::make_shared<FeatureFacts>();
    facts->Kind = kind;
    if (layer.NameField >= 0 && feature->IsFieldSetAndNotNull(layer.NameField))
      facts->Name = feature->GetFieldAsString(layer.NameField);
    facts->Layer = &layer.Named;
    facts->Number = number;
    found.Facts = std::move(facts);
    found.Order = InputOrder{layer.Number, number, 0, 0};
    take(std::move(found));
  }
}

}  // namespace import
