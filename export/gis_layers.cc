/*
 * Turns parsed converter files into GIS layers through GDAL. ReadExportedFile fills an
 * ExportedFile with the parsed file, its form and one set of header facts for each polygon, and
 * WriteGisLayers takes a list of these. It builds the layers in GDAL's memory file system, closes
 * them, reads them back to count the features, and only then hands the bytes to PlaceFile. One
 * Writer serves both layers and keeps the first failure for the final message. GDAL's drivers must
 * be registered before WriteGisLayers runs; reading a file needs no driver.
 */
#include "export/gis_layers.h"

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "base/failures.h"
#include "base/texts.h"
#include "companion/failure_texts.h"
#include "companion/file_names.h"
#include "companion/gdal_data.h"
#include "companion/gdal_start.h"
#include "companion/placed_file.h"
#include "lifting/point_place.h"

namespace lwm_export {

namespace {

namespace fs = std::filesystem;

// The value of the field "heights", which tells a reader which pair to expect: "metres" goes with
// height_low and height_high, "scaled" with value_low and value_high, "none" with neither.
const char* HeightsOf(companion::LwmForm form) {
  switch (form) {
    case companion::LwmForm::Temporary:
      return "metres";
    case companion::LwmForm::Output:
      return "scaled";
    case companion::LwmForm::Source:
      break;
  }
  return "none";
}

// Borrows CellId to give areas the same text form as cells, so area 5, 7 reads "5/7".
std::string AreaText(float Xarea, float Yarea) {
  return CellText(CellId{Xarea, Yarea});
}

// The fields that both layers start with.
bool AddCommonFields(OGRLayer& layer) {
  // SetCommon and WriteFile fill fields by name and check no result, so a field renamed here must
  // be renamed there too.
  OGRFieldDefn fields[] = {{"file", OFTString},
                           {"line", OFTInteger},
                           {"cell", OFTString},
                           {"area", OFTString},
                           {"kind", OFTInteger}};
  for (OGRFieldDefn& field : fields)
    if (layer.CreateField(&field) != OGRERR_NONE) return false;
  return true;
}

// Stops at the first field that GDAL refuses and records no reason; WriteGisLayers then asks GDAL
// for one.
bool AddFields(OGRLayer& layer, std::initializer_list<std::pair<const char*, OGRFieldType>> list) {
  for (const auto& [name, type] : list) {
    OGRFieldDefn field(name, type);
    if (layer.CreateField(&field) != OGRERR_NONE) return false;
  }
  return true;
}

// Lets a unique_ptr close a dataset. Closing also writes what GDAL still buffers, so the moment of
// a reset matters, not just that it happens.
struct Closer {
  void operator()(GDALDataset* data) const { GDALClose(GDALDataset::ToHandle(data)); }
};
using Dataset = std::unique_ptr<GDALDataset, Closer>;

// A layer of its own output, for one of the two layers.
struct Output {
  // The name shown in messages, not the path in memory that GDAL writes to.
  std::string Path;
  // Stays null for the points of a GeoPackage, whose layer lives in the dataset of the polygons'
  // output.
  Dataset Data;
  // Borrowed from the dataset that holds the layer; it dangles once that dataset is closed.
  OGRLayer* Layer = nullptr;
};

// Holds what both layers share: the coordinate system, the choice of Z and the reason of the first
// failure. Its methods return false on failure, so calls can be chained with && and Why() read at
// the end.
class Writer {
 public:
  Writer(GisFormat format, bool three_d) : format_(format), three_d_(three_d) {
    // A constructor has no result to return, so the problem is kept here and each Open reports it.
    if (srs_.importFromEPSG(4326) != OGRERR_NONE)
      srs_problem_ = "WGS 84 cannot be set up: " + companion::ProjProblem();
    // EPSG:4326 itself puts latitude first. Without this setting GDAL would take the points, which
    // are added as longitude, latitude, the wrong way round.
    srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }

  // Creates `path` (or, for the points of a GeoPackage, a layer of `beside`) with a layer
  // `name` of `type`; `shown` is how the messages name the file.
  bool Open(Output& output, const std::string& path, const std::string& shown, Output* beside,
            const char* name, OGRwkbGeometryType type) {
    output.Path = shown;
    if (!srs_problem_.empty()) return Failed(shown + ": " + srs_problem_);
    // With `beside` the new layer joins that open dataset and `path` goes unused; otherwise a
    // dataset is created and `output` owns it.
    GDALDataset* data = beside ? beside->Data.get() : nullptr;
    if (!data) {
      GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(
          format_ == GisFormat::GeoPackage ? "GPKG" : "GeoJSON");
      if (!driver) return Failed(shown + ": this GDAL has no driver for the format");
      // Sizes and bands of 0 with an unknown pixel type are how GDAL is asked for a dataset of
      // vectors only.
      output.Data.reset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
      if (!output.Data) return Failed(shown + ": " + companion::GdalReason());
      data = output.Data.get();
    }
    // The layer's type must agree with the geometries, so the same flag that adds Z to the points
    // in WriteFile decides it here.
    output.Layer = data->CreateLayer(name, &srs_, three_d_ ? wkbSetZ(type) : type, nullptr);
    if (!output.Layer) return Failed(shown + ": " + companion::GdalReason());
    return true;
  }

  bool Add(Output& output, OGRFeature& feature) {
    if (output.Layer->CreateFeature(&feature) == OGRERR_NONE) return true;
    return Failed(output.Path + ": " + companion::GdalReason());
  }

  // Keeps the first reason only, since later failures tend to follow from it. The constant false
  // lets a caller fail and return in one statement.
  bool Failed(std::string why) {
    if (why_.empty()) why_ = std::move(why);
    return false;
  }

  const std::string& Why() const { return why_; }
  bool ThreeD() const { return three_d_; }

 private:
  GisFormat format_;
  bool three_d_;
  OGRSpatialReference srs_;
  std::string srs_problem_;  ///< why WGS 84 cannot be set up, or ""
  std::string why_;
};

// The common fields of a feature.
void SetCommon(OGRFeature& feature, const ExportedFile& file, long line, float Xarea, float Yarea,
               const companion::HeaderFacts& header) {
  feature.SetField("file", file.Name.c_str());
  // The cast picks an overload: a plain long would be ambiguous between those for int, GIntBig and
  // double.
  feature.SetField("line", static_cast<GIntBig>(line));
  // Without a cell line the field stays unset, so it reads as null and not as cell 0/0.
  if (file.File.Located.Found) feature.SetField("cell", CellText(file.File.Located.Cell).c_str());
  feature.SetField("area", AreaText(Xarea, Yarea).c_str());
  if (header.HasKind) feature.SetField("kind", header.Kind);
}

// Writes one feature for each polygon and, unless `points` is null, one for each of its points.
// `file.Headers` must have an entry for each polygon, as both are read with the same index. Stops
// at the first feature that GDAL refuses.
bool WriteFile(Writer& writer, Output& polygons, Output* points, const ExportedFile& file) {
  const companion::LwmFile& lwm = file.File;
  bool metres = file.Form == companion::LwmForm::Temporary;
  bool scaled = file.Form == companion::LwmForm::Output;
  for (std::size_t i = 0; i < lwm.Polygons.size(); ++i) {
    const companion::LwmPolygon& polygon = lwm.Polygons[i];
    const companion::HeaderFacts& header = file.Headers[i];
    OGRFeature feature(polygons.Layer->GetLayerDefn());
    float Xarea = 0, Yarea = 0;
    // A polygon takes its area from its first point; a block without points keeps 0, 0.
    if (polygon.Count > 0) {
      Xarea = lwm.Points[polygon.First].Xarea;
      Yarea = lwm.Points[polygon.First].Yarea;
    }
    SetCommon(feature, file, polygon.Line, Xarea, Yarea, header);
    feature.SetField("name", header.Comment.c_str());
    feature.SetField("points", static_cast<GIntBig>(polygon.Count));
    feature.SetField("heights", HeightsOf(file.Form));

    auto ring = std::make_unique<OGRLinearRing>();
    float lowest = 0, highest = 0;
    // The points of a polygon are a run in the file's one list: with First 10 and Count 4 they are
    // Points[10] to Points[13].
    for (std::size_t k = 0; k < polygon.Count; ++k) {
      const companion::LwmPoint& point = lwm.Points[polygon.First + k];
      // Each point is placed with its own area, not with the area noted for the polygon.
      GeoPlace place = PlaceOfPoint(lwm.Corner, point.Xp, point.Yp, point.Xarea, point.Yarea);
      // Scaled values are no lengths and never become Z; points of such files, and of sources, lie
      // at 0 in a layer with Z.
      double z = metres ? point.Height : 0;
      if (writer.ThreeD())
        ring->addPoint(place.Longitude, place.Latitude, z);
      else
        ring->addPoint(place.Longitude, place.Latitude);
      // The first point sets both bounds. Heights 312, 305, 340 give 305 and 340, whereas a start
      // from 0 would leave the lowest at 0.
      lowest = k == 0 ? point.Height : std::min(lowest, point.Height);
      highest = k == 0 ? point.Height : std::max(highest, point.Height);

      if (points) {
        OGRFeature dot(points->Layer->GetLayerDefn());
        SetCommon(dot, file, point.Line, point.Xarea, point.Yarea, header);
        // The header's line, together with "file", leads from a point back to its polygon's
        // feature, which has the same number in "line".
        dot.SetField("polygon", static_cast<GIntBig>(polygon.Line));
        dot.SetField("Xp", point.Xp);
        dot.SetField("Yp", point.Yp);
        if (metres) dot.SetField("height", point.Height);
        if (scaled) dot.SetField("value", point.Height);
        OGRPoint shape(place.Longitude, place.Latitude);
        if (writer.ThreeD()) shape.setZ(z);
        // SetGeometry stores a copy, so the shape may live on the stack.
        dot.SetGeometry(&shape);
        if (!writer.Add(*points, dot)) return false;
      }
    }
    // Without points the bounds stay unset; a 0 would look like a measured height.
    if (polygon.Count > 0) {
      if (metres) {
        feature.SetField("height_low", lowest);
        feature.SetField("height_high", highest);
      }
      if (scaled) {
        feature.SetField("value_low", lowest);
        feature.SetField("value_high", highest);
      }
      // Adds the first point again at the end when the two differ. A block of 4 distinct points
      // gives a ring of 5, while the field "points" still says 4.
      ring->closeRings();
    }
    OGRPolygon shape;
    // The polygon takes ownership of the ring, hence the release. For a block without points the
    // ring is freed here and the feature gets an empty polygon, so the feature count still
    // matches.
    if (polygon.Count > 0) shape.addRingDirectly(ring.release());
    // An empty polygon has no ring to take a Z from, so the dimension is set outright to match the
    // layer.
    if (writer.ThreeD()) shape.set3D(TRUE);
    feature.SetGeometry(&shape);
    if (!writer.Add(polygons, feature)) return false;
  }
  return true;
}

}  // namespace

// Only the last extension counts: "a.b.GeoJSON" is GeoJSON. A bare ".gpkg" has none, as a leading
// dot starts a file name, and gives nothing.
std::optional<GisFormat> FormatOfName(std::string_view name) {
  std::string extension = LowerCase(fs::path(name).extension().string());
  if (extension == ".gpkg") return GisFormat::GeoPackage;
  if (extension == ".geojson" || extension == ".json") return GisFormat::GeoJson;
  return std::nullopt;
}

// Keeps the folder and puts the suffix before the last extension: "out/lakes.v2.geojson" gives
// "out/lakes.v2-points.geojson". RunExport checks the same name that WriteGisLayers writes,
// because both ask here.
std::string PointsFileOf(std::string_view name) {
  fs::path path = companion::PathOf(name);
  fs::path points = path;
  // Built of UTF-8 text, made a path as UTF-8: not in the narrow code page of Windows.
  points.replace_filename(companion::PathOf(companion::NameOf(path.stem()) + "-points" +
                                            companion::NameOf(path.extension())));
  return companion::NameOf(points);
}

bool ReadExportedFile(const std::string& name, ExportedFile& exported, std::string& error) {
  // Clears what an earlier read left, so that no old headers stand beside new polygons.
  exported = ExportedFile{};
  exported.Name = name;
  companion::LwmError why;
  if (!companion::ReadLwmFile(name, exported.File, why)) {
    error = companion::LwmErrorText(why);
    return false;
  }
  // A file with neither is no scenery file, whatever its name: its layers would be empty.
  if (!exported.File.Located.Found && exported.File.Polygons.empty()) {
    error = name + ": no LWM file: it has no cell line and no polygon";
    return false;
  }
  exported.Form = companion::FormOf(exported.File);
  // HeaderFactsOf reports by throwing; a Failure becomes this file's error text, so the caller can
  // go on with the next file.
  try {
    exported.Headers = companion::HeaderFactsOf(name, exported.File);
  } catch (const Failure& failure) {
    error = companion::FailureAbout(name, failure.Number);
    return false;
  }
  return true;
}

namespace {

// Whether the file `path` holds, as GDAL reads it back, a layer `name` of `features` features:
// what a driver that tells no failure of its own must have written.
std::string CheckWritten(const std::string& path, const std::string& shown, const char* name,
                         GIntBig features) {
  // Drops older messages, so that the reason given below belongs to this reopening.
  companion::ClearGdalMessage();
  Dataset data(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!data) return shown + ": it cannot be read back: " + companion::GdalReason();
  OGRLayer* layer = data->GetLayerByName(name);
  if (!layer && data->GetLayerCount() == 1) layer = data->GetLayer(0);  // GeoJSON: the file's
  if (!layer) return shown + ": it holds no layer " + name + " when read back";
  // TRUE makes GDAL count even where that means reading the whole layer.
  GIntBig found = layer->GetFeatureCount(TRUE);
  if (found != features)
    return shown + ": it holds " + std::to_string(found) + " features of " + name +
           " when read back, not " + std::to_string(features);
  return "";
}

}  // namespace

std::string WriteGisLayers(const std::string& out, GisFormat format, bool points,
                           const std::vector<ExportedFile>& files, bool replace) {
  // One file in metres gives both layers Z. A source exported together with a temporary file then
  // has its points at Z 0.
  bool three_d = std::any_of(files.begin(), files.end(), [](const ExportedFile& file) {
    return file.Form == companion::LwmForm::Temporary;
  });
  const bool geojson = format == GisFormat::GeoJson;
  // Expected totals, taken from the input and not from what was written. The one for points fits
  // only if each point belongs to exactly one polygon, as WriteFile goes through them by polygon.
  GIntBig polygon_count = 0, point_count = 0;
  for (const ExportedFile& file : files) {
    polygon_count += static_cast<GIntBig>(file.File.Polygons.size());
    point_count += static_cast<GIntBig>(file.File.Points.size());
  }
  // Each output is written by GDAL in memory, read back, then placed whole under its name by
  // our own writes: GDAL's drivers do not all tell a write that failed (a GeoJSON file's
  // stream, SQLite's journal), and a file placed by PlaceFile has every write, the sync and
  // the rename checked.
  const std::string memory = "/vsimem/orolift-export/";
  const std::string polygon_file = memory + companion::NameOf(companion::PathOf(out).filename());
  const std::string point_file =
      memory + companion::NameOf(companion::PathOf(PointsFileOf(out)).filename());
  std::string why;
  // Frees the files in memory. Each return below calls it first, and a new one must do so too.
  auto drop = [&] { VSIRmdirRecursive(memory.c_str()); };
  drop();
  Writer writer(format, three_d);
  Output polygon_output, point_output;
  bool written = false;
  {
    const std::string& polygon_aside = polygon_file;
    // The order matters: && stops at the first failure, so a Layer is used only after its Open
    // succeeded, and the GeoPackage's points find the polygons' dataset open.
    written = writer.Open(polygon_output, polygon_aside, out, nullptr, "polygons", wkbPolygon) &&
              AddCommonFields(*polygon_output.Layer) &&
              AddFields(*polygon_output.Layer, {{"name", OFTString},
                                                {"points", OFTInteger},
                                                {"heights", OFTString},
                                                {"height_low", OFTReal},
                                                {"height_high", OFTReal},
                                                {"value_low", OFTReal},
                                                {"value_high", OFTReal}}) &&
              (!points || (writer.Open(point_output, geojson ? point_file : polygon_aside,
                                       geojson ? PointsFileOf(out) : out,
                                       geojson ? nullptr : &polygon_output, "points", wkbPoint) &&
                           AddCommonFields(*point_output.Layer) &&
                           AddFields(*point_output.Layer, {{"polygon", OFTInteger},
                                                           {"Xp", OFTReal},
                                                           {"Yp", OFTReal},
                                                           {"height", OFTReal},
                                                           {"value", OFTReal}})));
    // AddCommonFields and AddFields fail without a reason of their own; this supplies GDAL's.
    if (!written && writer.Why().empty()) writer.Failed(out + ": " + companion::GdalReason());
    GDALDataset* data = polygon_output.Data.get();
    // GeoJSON has no transactions, so the start fails there and the features are written without
    // one. That is no error.
    bool transaction = written && data && data->StartTransaction() == OGRERR_NONE;
    for (const ExportedFile& file : files) {
      if (!written) break;
      written = WriteFile(writer, polygon_output, points ? &point_output : nullptr, file);
    }
    if (transaction) {
      if (written && data->CommitTransaction() != OGRERR_NONE)
        written = writer.Failed(out + ": " + companion::GdalReason());
      else if (!written)
        data->RollbackTransaction();  // before the close, which would write what was not
    }
    // Closing writes what is left; a GeoJSON file is complete only then.
    companion::ClearGdalMessage();
    // For a GeoPackage this does nothing, and the next line closes the one dataset with both
    // layers.
    point_output.Data.reset();
    polygon_output.Data.reset();
    // A reset returns nothing, so GDAL's last error, cleared just before, is the only sign of a
    // failed close. Warnings do not count.
    if (written && CPLGetLastErrorType() >= CE_Failure)
      written = writer.Failed(out + ": " + companion::GdalReason());
  }
  if (!written) {
    drop();
    return "cannot write " + writer.Why();
  }
  why = CheckWritten(polygon_file, out, "polygons", polygon_count);
  if (why.empty() && points)
    why = geojson ? CheckWritten(point_file, PointsFileOf(out), "points", point_count)
                  : CheckWritten(polygon_file, out, "points", point_count);
  if (!why.empty()) {
    drop();
    return "cannot write " + why;
  }
  // The points first: the polygons' file is the one a user looks for.
  for (const std::string* file : {&point_file, &polygon_file}) {
    // Only GeoJSON with points has a second file; a GeoPackage's points are already inside the
    // first.
    if (file == &point_file && !(points && geojson)) continue;
    const std::string name = file == &point_file ? PointsFileOf(out) : out;
    vsi_l_offset length = 0;
    // FALSE leaves the buffer with the file in memory: it must not be freed here, and it is valid
    // only until drop().
    const GByte* bytes = VSIGetMemFileBuffer(file->c_str(), &length, FALSE);
    if (!bytes) {
      drop();
      return "cannot write " + name + ": it is not there when read back";
    }
    switch (companion::PlaceFile(
        companion::PathOf(name),
        {std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))},
        replace, why)) {
      case companion::Placing::Placed:
        break;
      // RunExport has looked for this already, but a file may have appeared while the layers were
      // built.
      case companion::Placing::Existed:
        drop();
        return name + ": there already (--overwrite replaces it)";
      case companion::Placing::Failed:
        drop();
        return why;
    }
  }
  drop();
  return "";
}

}  // namespace lwm_export
