#include "import/layer_reading.h"

#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "companion/gdal_data.h"
#include "companion/problem.h"

namespace import {

namespace {

std::string GdalMessage() {
  std::string message = CPLGetLastErrorMsg();
  return message.empty() ? "GDAL gives no reason" : message;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The kind that the field `index` of `feature` names: 1 or "water", 0 or "land"; -1 for any
// other value and for none.
int KindOf(const OGRFeature& feature, int index) {
  if (!feature.IsFieldSetAndNotNull(index)) return -1;
  OGRFieldType type = feature.GetFieldDefnRef(index)->GetType();
  if (type == OFTInteger || type == OFTInteger64 || type == OFTReal) {
    double value = feature.GetFieldAsDouble(index);
    return value == kWater ? kWater : value == kLand ? kLand : -1;
  }
  std::string text = Lower(feature.GetFieldAsString(index));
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

// The spatial filter of `region` in the coordinates of `srs` (longitude and latitude when
// null): a rectangle, or a multipolygon of them; null when there is none to set (everywhere,
// or the region cannot be given in those coordinates).
std::unique_ptr<OGRGeometry> RegionFilter(const Region& region, const OGRSpatialReference* srs) {
  if (region.Everywhere) return nullptr;
  std::vector<GridBounds> rectangles = RegionRectangles(region);
  if (rectangles.size() > 64) {
    // Many rectangles cost a test of each feature against each; one around them all does.
    GridBounds all = rectangles.front();
    for (const GridBounds& r : rectangles) {
      all.West = std::min(all.West, r.West);
      all.East = std::max(all.East, r.East);
      all.North = std::max(all.North, r.North);
      all.South = std::min(all.South, r.South);
    }
    rectangles = {all};
  }
  std::unique_ptr<OGRCoordinateTransformation> from_lon_lat;
  if (srs && !srs->IsSame(&LonLat())) {
    from_lon_lat.reset(OGRCreateCoordinateTransformation(&LonLat(), srs));
    if (!from_lon_lat) return nullptr;
  }
  auto filter = std::make_unique<OGRMultiPolygon>();
  for (GridBounds r : rectangles) {
    if (from_lon_lat) {
      double west = 0, south = 0, east = 0, north = 0;
      if (!from_lon_lat->TransformBounds(r.West, r.South, r.East, r.North, &west, &south, &east,
                                         &north, 21))
        return nullptr;
      r = GridBounds{west, east, north, south};
    }
    OGRLinearRing ring;
    ring.addPoint(r.West, r.South);
    ring.addPoint(r.East, r.South);
    ring.addPoint(r.East, r.North);
    ring.addPoint(r.West, r.North);
    ring.addPoint(r.West, r.South);
    OGRPolygon rectangle;
    rectangle.addRing(&ring);
    filter->addGeometry(&rectangle);
  }
  if (filter->getNumGeometries() == 1) return std::unique_ptr<OGRGeometry>(filter->getGeometryRef(0)->clone());
  return filter;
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

// Reads the features of `layer` into `steps`.
void ReadLayer(OGRLayer& layer, const LayerChoice& choice, const Region& region,
               std::uint64_t& features, LayerRead& read, const ReadingSteps& steps,
               const std::string& file_name) {
  CPLErrorReset();
  if (!choice.Where.empty() && layer.SetAttributeFilter(choice.Where.c_str()) != OGRERR_NONE) {
    read.Error = "--where " + choice.Where + ": " + GdalMessage();
    return;
  }
  OGRFeatureDefn* definition = layer.GetLayerDefn();
  int kind_field = -1, name_field = -1;
  if (!choice.KindField.empty()) {
    kind_field = definition->GetFieldIndex(choice.KindField.c_str());
    if (kind_field < 0) {
      read.Error = "no field " + choice.KindField + " (--kind-field)";
      return;
    }
  }
  name_field =
      definition->GetFieldIndex(choice.NameField.empty() ? "name" : choice.NameField.c_str());
  if (!choice.NameField.empty() && name_field < 0) {
    read.Error = "no field " + choice.NameField + " (--name-field)";
    return;
  }
  std::unique_ptr<OGRCoordinateTransformation> to_lon_lat;
  const OGRSpatialReference* srs = layer.GetSpatialRef();
  if (srs) {
    if (!srs->IsSame(&LonLat())) {
      to_lon_lat.reset(OGRCreateCoordinateTransformation(srs, &LonLat()));
      if (!to_lon_lat) {
        read.Error = "no way from its coordinate system to WGS 84: " + GdalMessage();
        return;
      }
    }
  } else {
    read.LongitudeLatitude = true;
    OGREnvelope extent;
    if (!CanBeDegrees(layer, extent)) {
      read.Error = "it has no coordinate system (a Shapefile's .prj file is missing?), and its "
                   "coordinates, from " + Number(extent.MinX) + ", " + Number(extent.MinY) + " to " +
                   Number(extent.MaxX) + ", " + Number(extent.MaxY) +
                   ", are no longitudes and latitudes";
      return;
    }
  }
  if (std::unique_ptr<OGRGeometry> filter = RegionFilter(region, srs)) {
    if (wkbFlatten(filter->getGeometryType()) == wkbPolygon) {
      OGREnvelope box;
      filter->getEnvelope(&box);
      layer.SetSpatialFilterRect(box.MinX, box.MinY, box.MaxX, box.MaxY);
    } else {
      layer.SetSpatialFilter(filter.get());
    }
  }

  steps.Begins(read, to_lon_lat.get());
  layer.ResetReading();
  for (;;) {
    CPLErrorReset();
    std::unique_ptr<OGRFeature> feature(layer.GetNextFeature());
    if (!feature) {
      if (CPLGetLastErrorType() >= CE_Failure)
        read.Error = "reading stopped after " + std::to_string(read.Features) +
                     " features: " + GdalMessage();
      break;
    }
    ++read.Features;
    int kind = kind_field >= 0 ? KindOf(*feature, kind_field) : choice.Kind;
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
    if (name_field >= 0 && feature->IsFieldSetAndNotNull(name_field))
      facts->Name = feature->GetFieldAsString(name_field);
    facts->Where = file_name + ", layer " + read.Layer + ", feature " +
                   std::to_string(feature->GetFID() == OGRNullFID ? static_cast<GIntBig>(read.Features)
                                                                 : feature->GetFID());
    found.Facts = std::move(facts);
    found.Number = features++;
    steps.Feature(std::move(found));
  }
  steps.Ends(read);
}

}  // namespace

const OGRSpatialReference& LonLat() {
  static const OGRSpatialReference wgs84 = [] {
    OGRSpatialReference srs;
    if (srs.importFromEPSG(4326) != OGRERR_NONE) {
      std::string missing = companion::MissingProjDatabase();
      companion::Fail("no coordinate system can be set up, so no polygon can be placed: " +
                      (missing.empty() ? "PROJ fails: " + GdalMessage() : missing));
    }
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
  }();
  return wgs84;
}

void StartGdal() {
  static bool started = false;
  if (started) return;
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  // On every thread: GDAL's messages are kept for ours, never printed.
  CPLSetErrorHandler(CPLQuietErrorHandler);
  companion::FindGdalData();
  GDALAllRegister();
  started = true;
}

bool HaveGeos() {
  return OGRGeometryFactory::haveGEOS();
}

FileRead ReadFeatures(const std::string& path, std::size_t file_number, const LayerChoice& choice,
                      const Region& region, std::uint64_t& features, const ReadingSteps& steps) {
  (void)file_number;
  FileRead file;
  CPLErrorReset();
  std::unique_ptr<GDALDataset> data(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!data) {
    // GDAL reads OpenStreetMap data only with its osmconf.ini.
    std::string missing = companion::MissingOsmConfiguration();
    std::string extension = Lower(path.substr(std::min(path.size(), path.find_last_of('.'))));
    if (!missing.empty() && (extension == ".osm" || extension == ".pbf"))
      file.Error = path + ": " + missing;
    else
      file.Error = path + ": not vector data that GDAL reads: " + GdalMessage();
    return file;
  }
  std::vector<std::string> wanted = choice.Layers;
  bool osm = data->GetDriver() && EQUAL(data->GetDriver()->GetDescription(), "OSM");
  if (wanted.empty() && osm) wanted.push_back("multipolygons");
  for (const std::string& name : wanted) {
    if (!data->GetLayerByName(name.c_str())) {
      file.Error = path + ": no layer " + name;
      return file;
    }
  }
  for (OGRLayer* layer : data->GetLayers()) {
    std::string name = layer->GetName();
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
    LayerRead read;
    read.File = path;
    read.Layer = name;
    ReadLayer(*layer, choice, region, features, read, steps, path);
    file.Layers.push_back(read);
  }
  return file;
}

}  // namespace import
