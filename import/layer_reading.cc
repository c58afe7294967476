/*
 * Reads polygons from vector files through GDAL and appends them, in WGS 84 longitude and
 * latitude, to a list that the caller may fill from several files. StartGdal has to run first,
 * since GDAL opens nothing before its drivers are registered. ReadPolygons then opens the file,
 * settles which layers are wanted and hands them one by one to ReadLayer, which filters, converts
 * and repairs the features. Failures come back as text in the results, for the file or for one
 * layer, and features that give no polygon are counted by reason. The texts quote GDAL's last
 * error, a shared state that is reset before the calls it should describe.
 */
#include "import/layer_reading.h"

#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_feature.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace import {

namespace {

std::string GdalMessage() {
  std::string message = CPLGetLastErrorMsg();
  return message.empty() ? "GDAL gives no reason" : message;
}

// EPSG:4326 itself puts latitude first. The traditional order makes x the longitude, which the
// cutting into cells relies on. It is built once, on first use.
const OGRSpatialReference& LonLat() {
  static const OGRSpatialReference wgs84 = [] {
    OGRSpatialReference srs;
    srs.importFromEPSG(4326);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
  }();
  return wgs84;
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which the bytes of UTF-8 text can be where char
  // is signed.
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
    // Compared as a double, so 1.0 in a real field is water, while 0.5 names no kind.
    return value == kWater ? kWater : value == kLand ? kLand : -1;
  }
  std::string text = Lower(feature.GetFieldAsString(index));
  // Text of blanks only is emptied here, as the search gives npos; the next line then erases from
  // npos + 1, which is 0. " Water " becomes "water".
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  if (text == "1" || text == "water") return kWater;
  if (text == "0" || text == "land") return kLand;
  return -1;
}

// Reads the features of `layer` into `polygons`.
void ReadLayer(OGRLayer& layer, const LayerChoice& choice, LayerRead& read,
               std::vector<InputPolygon>& polygons) {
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
  // A missing "name" field is fine as long as nobody asked for it; a field asked for by name must
  // exist.
  if (!choice.NameField.empty() && name_field < 0) {
    read.Error = "no field " + choice.NameField + " (--name-field)";
    return;
  }
  std::unique_ptr<OGRCoordinateTransformation> to_lon_lat;
  if (const OGRSpatialReference* srs = layer.GetSpatialRef()) {
    if (!srs->IsSame(&LonLat())) {
      to_lon_lat.reset(OGRCreateCoordinateTransformation(srs, &LonLat()));
      if (!to_lon_lat) {
        read.Error = "no way from its coordinate system to WGS 84: " + GdalMessage();
        return;
      }
    }
  } else {
    // Without a coordinate system the coordinates are taken as degrees as they stand, and the flag
    // lets the caller tell.
    read.LongitudeLatitude = true;
  }

  layer.ResetReading();
  for (;;) {
    // A null feature means either the end of the layer or a failure. Resetting before each read
    // makes sure that an error left by the previous feature's conversion or repair isn't taken for
    // a failed read.
    CPLErrorReset();
    std::unique_ptr<OGRFeature> feature(layer.GetNextFeature());
    if (!feature) {
      if (CPLGetLastErrorType() >= CE_Failure)
        read.Error = "reading stopped after " + std::to_string(read.Features) +
                     " features: " + GdalMessage();
      // Polygons read before a failure stay in the list.
      return;
    }
    ++read.Features;
    int kind = kind_field >= 0 ? KindOf(*feature, kind_field) : choice.Kind;
    if (kind < 0) {
      ++read.WithoutKind;
      continue;
    }
    OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry || geometry->IsEmpty()) {
      ++read.NotPolygons;
      continue;
    }
    // Arcs are turned into line segments, because CollectPolygons takes plain polygons only. Both
    // calls give a new geometry, so the feature's own stays unchanged.
    std::unique_ptr<OGRGeometry> shape(geometry->hasCurveGeometry() ? geometry->getLinearGeometry()
                                                                    : geometry->clone());
    shape->flattenTo2D();
    if (to_lon_lat && shape->transform(to_lon_lat.get()) != OGRERR_NONE) {
      ++read.Unprojected;
      continue;
    }
    // These pointers point into `shape`, which ends with this round of the loop, so what is kept
    // below is cloned.
    std::vector<const OGRPolygon*> found;
    CollectPolygons(*shape, found);
    if (found.empty()) {
      ++read.NotPolygons;
      continue;
    }
    std::string name = name_field >= 0 && feature->IsFieldSetAndNotNull(name_field)
                           ? feature->GetFieldAsString(name_field)
                           : "";
    for (const OGRPolygon* polygon : found) {
      if (polygon->IsValid()) {
        polygons.push_back(InputPolygon{std::unique_ptr<OGRPolygon>(polygon->clone()), kind, name});
        ++read.Polygons;
        continue;
      }
      // Validity is tested after the conversion to degrees, in the coordinates that are cut later.
      // A repair may give several polygons or none: a bow tie becomes two triangles, adding 1 to
      // MadeValid and 2 to Polygons.
      ++read.MadeValid;
      std::unique_ptr<OGRGeometry> valid(polygon->MakeValid());
      std::vector<const OGRPolygon*> parts;
      if (valid) CollectPolygons(*valid, parts);
      for (const OGRPolygon* part : parts) {
        polygons.push_back(InputPolygon{std::unique_ptr<OGRPolygon>(part->clone()), kind, name});
        ++read.Polygons;
      }
    }
  }
}

}  // namespace

// Later calls do nothing, so the error handler is pushed once. With PAM off GDAL writes no
// .aux.xml files beside the input. The quiet handler stops GDAL from printing errors itself, yet
// they are still recorded for GdalMessage.
void StartGdal() {
  static bool started = false;
  if (started) return;
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  CPLPushErrorHandler(CPLQuietErrorHandler);
  GDALAllRegister();
  started = true;
}

// Intersection, IsValid and MakeValid are carried out by GEOS, which a build of GDAL may lack.
bool HaveGeos() {
  return OGRGeometryFactory::haveGEOS();
}

FileRead ReadPolygons(const std::string& path, const LayerChoice& choice,
                      std::vector<InputPolygon>& polygons) {
  FileRead file;
  CPLErrorReset();
  std::unique_ptr<GDALDataset> data(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!data) {
    file.Error = path + ": not vector data that GDAL reads: " + GdalMessage();
    return file;
  }
  std::vector<std::string> wanted = choice.Layers;
  bool osm = data->GetDriver() && EQUAL(data->GetDriver()->GetDescription(), "OSM");
  // An OSM file also has layers of points and lines; its areas are in this one.
  if (wanted.empty() && osm) wanted.push_back("multipolygons");
  // All names are checked before any layer is read, so an unknown one leaves `polygons` untouched.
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
    ReadLayer(*layer, choice, read, polygons);
    // A layer that failed is listed too, with its error, and the next one is still read.
    file.Layers.push_back(read);
  }
  return file;
}

}  // namespace import
