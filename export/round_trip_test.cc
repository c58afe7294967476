// The round trip: polygons written with GDAL itself, imported into sources, converted by the
// converter in both modes that read a source, and exported back. Every exported piece must lie
// within one lattice step of its input polygon clipped to its area, the pieces of a polygon
// must add up to its area, and the Z of every exported point must be the height that the
// converter wrote for it.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace {

namespace fs = std::filesystem;

// The grid, worked out here from its sizes alone: a cell is 360/768 by 180/512 degrees, 32 by
// 32 areas of 256 by 256 steps.
constexpr double kCellWidth = 360.0 / 768, kCellHeight = 180.0 / 512;
constexpr double kStepWidth = kCellWidth / 8192, kStepHeight = kCellHeight / 8192;

struct Dataset {
  GDALDataset* Data = nullptr;
  ~Dataset() {
    if (Data) GDALClose(GDALDataset::ToHandle(Data));
  }
};

OGRSpatialReference& Srs(int epsg) {
  static std::map<int, OGRSpatialReference> known;
  OGRSpatialReference& srs = known[epsg];
  if (srs.IsEmpty()) {
    srs.importFromEPSG(epsg);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }
  return srs;
}

// An input polygon: its name, and its shape in longitude and latitude (for one written in
// another coordinate system, reprojected by GDAL as the import reprojects it).
struct Lake {
  std::string Name;
  std::unique_ptr<OGRPolygon> LonLat;
};

// A ring round `x`, `y` of `n` points with radii `rx`, `ry`, a little uneven.
std::unique_ptr<OGRLinearRing> Oval(double x, double y, double rx, double ry, int n) {
  auto ring = std::make_unique<OGRLinearRing>();
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    double wobble = 1 + 0.12 * std::sin(3 * a) + 0.05 * std::cos(7 * a);
    ring->addPoint(x + rx * wobble * std::cos(a), y + ry * wobble * std::sin(a));
  }
  ring->closeRings();
  return ring;
}

// Writes the polygons `shapes` (named) in the coordinate system `epsg` as the layer `layer`
// of a new file `path` of the driver `driver`.
void WriteLayer(const fs::path& path, const char* driver, const char* layer, int epsg,
                std::vector<std::pair<std::string, std::unique_ptr<OGRPolygon>>>& shapes) {
  Dataset data;
  data.Data = GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0,
                                                                      GDT_Unknown, nullptr);
  ASSERT_TRUE(data.Data) << CPLGetLastErrorMsg();
  OGRLayer* lakes = data.Data->CreateLayer(layer, &Srs(epsg), wkbPolygon, nullptr);
  ASSERT_TRUE(lakes);
  OGRFieldDefn name("name", OFTString);
  ASSERT_EQ(lakes->CreateField(&name), OGRERR_NONE);
  for (auto& [text, shape] : shapes) {
    OGRFeature feature(lakes->GetLayerDefn());
    feature.SetField("name", text.c_str());
    feature.SetGeometry(shape.get());
    ASSERT_EQ(lakes->CreateFeature(&feature), OGRERR_NONE);
  }
}

std::unique_ptr<OGRPolygon> PolygonOf(std::unique_ptr<OGRLinearRing> outer,
                                      std::unique_ptr<OGRLinearRing> hole = nullptr) {
  auto polygon = std::make_unique<OGRPolygon>();
  polygon->addRingDirectly(outer.release());
  if (hole) polygon->addRingDirectly(hole.release());
  return polygon;
}

// The cell west edge and north edge of column `column`, row `row`.
double WestOf(int column) {
  return -180 + column * kCellWidth;
}
double NorthOf(int row) {
  return 90 - row * kCellHeight;
}

// Puts every point of the polygons of `geometry` into steps of the lattice of the cell whose
// west and north edges are `west` and `north`: x east of the west edge, y south of the north
// edge.
void IntoSteps(OGRGeometry& geometry, double west, double north) {
  OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
  if (type == wkbPolygon) {
    for (OGRLinearRing* ring : *geometry.toPolygon())
      for (int i = 0; i < ring->getNumPoints(); ++i)
        ring->setPoint(i, (ring->getX(i) - west) / kStepWidth,
                       (north - ring->getY(i)) / kStepHeight);
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    for (OGRGeometry* member : *geometry.toGeometryCollection()) IntoSteps(*member, west, north);
  }
}

// `geometry` in steps of the lattice of cell `column`, `row`.
std::unique_ptr<OGRGeometry> InSteps(const OGRGeometry& geometry, int column, int row) {
  std::unique_ptr<OGRGeometry> steps(geometry.clone());
  steps->flattenTo2D();
  IntoSteps(*steps, WestOf(column), NorthOf(row));
  return steps;
}

std::unique_ptr<OGRPolygon> Square(double x0, double y0, double x1, double y1) {
  auto ring = std::make_unique<OGRLinearRing>();
  ring->addPoint(x0, y0);
  ring->addPoint(x1, y0);
  ring->addPoint(x1, y1);
  ring->addPoint(x0, y1);
  ring->closeRings();
  return PolygonOf(std::move(ring));
}

// The largest distance from a point of the boundary of `a` to the boundary of `b`, both
// boundaries taken at points half a step apart at most.
double FarthestBoundaryPoint(const OGRGeometry& a, const OGRGeometry& b) {
  std::unique_ptr<OGRGeometry> edge_a(a.Boundary()), edge_b(b.Boundary());
  edge_a->segmentize(0.5);
  double farthest = 0;
  std::vector<const OGRLineString*> lines;
  OGRwkbGeometryType type = wkbFlatten(edge_a->getGeometryType());
  if (type == wkbLineString || type == wkbLinearRing) {
    lines.push_back(edge_a->toLineString());
  } else if (type == wkbMultiLineString) {
    for (const OGRLineString* line : *edge_a->toMultiLineString()) lines.push_back(line);
  }
  for (const OGRLineString* line : lines)
    for (int i = 0; i < line->getNumPoints(); ++i) {
      OGRPoint point(line->getX(i), line->getY(i));
      farthest = std::max(farthest, point.Distance(edge_b.get()));
    }
  return farthest;
}

// The height of each point line of a temporary file, by its line number.
std::map<long, double> HeightsOfLines(const std::string& bytes) {
  std::map<long, double> heights;
  std::istringstream in(bytes);
  long number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find("LWMPoint3") == std::string::npos) continue;
    heights[number] = std::stod(line.substr(line.rfind(',') + 1));
  }
  return heights;
}

CommandRun Launch(const fs::path& folder, const std::string& program,
                  const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommandIn(folder, argv, input);
}

TEST(RoundTrip, LayersImportedConvertedAndExportedBack) {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  TempFolder folder;
  const fs::path root = folder.path();

  // Cell 397/114 spans 6.09375 to 6.5625 E and 49.5703125 to 49.921875 N; an area is
  // 0.0146484375 degrees wide and 0.010986328125 high.
  const double west = WestOf(397), north = NorthOf(114);
  const double aw = kCellWidth / 32, ah = kCellHeight / 32;
  std::vector<Lake> lakes;
  auto keep = [&](const std::string& name, const OGRPolygon& lon_lat) {
    lakes.push_back(Lake{name, std::unique_ptr<OGRPolygon>(lon_lat.clone())});
  };
  {
    std::vector<std::pair<std::string, std::unique_ptr<OGRPolygon>>> shapes;
    // Inside area 5/5; across the corners of areas 10 to 12, 10 to 11; a lake with an island
    // inside area 20/20.
    shapes.emplace_back("inside",
                        PolygonOf(Oval(west + 5.5 * aw, north - 5.5 * ah, 0.0045, 0.0035, 24)));
    shapes.emplace_back("across",
                        PolygonOf(Oval(west + 11 * aw, north - 11 * ah, 0.02, 0.012, 40)));
    shapes.emplace_back("island",
                        PolygonOf(Oval(west + 20.5 * aw, north - 20.5 * ah, 0.018, 0.013, 48),
                                  Oval(west + 20.5 * aw, north - 20.5 * ah, 0.003, 0.002, 12)));
    for (auto& [name, shape] : shapes) keep(name, *shape);
    WriteLayer(root / "lakes.geojson", "GeoJSON", "lakes", 4326, shapes);
  }
  {
    // Across the border of cells 397/114 and 398/114 at 6.5625 E.
    std::vector<std::pair<std::string, std::unique_ptr<OGRPolygon>>> shapes;
    shapes.emplace_back("border", PolygonOf(Oval(6.5625, 49.75, 0.01, 0.008, 36)));
    keep("border", *shapes.back().second);
    WriteLayer(root / "border.gpkg", "GPKG", "border", 4326, shapes);
  }
  {
    // A lake of 700 metres round, in UTM zone 32N, about 6.3 E 49.62 N.
    std::unique_ptr<OGRCoordinateTransformation> to_utm(
        OGRCreateCoordinateTransformation(&Srs(4326), &Srs(32632)));
    double x = 6.3, y = 49.62;
    ASSERT_TRUE(to_utm->Transform(1, &x, &y));
    std::vector<std::pair<std::string, std::unique_ptr<OGRPolygon>>> shapes;
    shapes.emplace_back("utm", PolygonOf(Oval(x, y, 700, 700, 32)));
    WriteLayer(root / "utm.shp", "ESRI Shapefile", "utm", 32632, shapes);
    std::unique_ptr<OGRPolygon> lon_lat(shapes.back().second->clone());
    std::unique_ptr<OGRCoordinateTransformation> back(
        OGRCreateCoordinateTransformation(&Srs(32632), &Srs(4326)));
    ASSERT_EQ(lon_lat->transform(back.get()), OGRERR_NONE);
    keep("utm", *lon_lat);
  }

  CommandRun imported =
      Launch(root, OROLIFT_IMPORT, {"lakes.geojson", "border.gpkg", "utm.shp", "--out", "sources"});
  ASSERT_EQ(imported.Status, 0) << imported.Out << imported.Err;
  std::cout << imported.Out;
  const std::vector<std::string> sources = {"C397114.LWM", "C398114.LWM"};
  for (const std::string& source : sources) ASSERT_TRUE(fs::exists(root / "sources" / source));

  // The checker finds nothing in what the importer wrote.
  CommandRun check = RunCommandIn(root / "sources", {OROLIFT_CHECK, sources[0], sources[1]});
  EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
  EXPECT_TRUE(check.Out.ends_with(": no findings\n")) << check.Out;

  // The tiles of both cells: cell 398/114 reaches 7.03125 E.
  fs::create_directory(root / "tiles");
  for (int lon : {6, 7}) {
    char name[32];
    std::snprintf(name, sizeof name, "N49E%03d.DEM", lon);
    ASSERT_TRUE(WriteTile((root / "tiles" / name).string(),
                          [lon](int c, int r) { return SmoothTerrain(lon, 49, c, r); }));
  }
  std::vector<std::string> temporaries;
  for (const std::string& source : sources) {
    for (const char* mode : {"no-heights", "heights"}) {
      fs::path run_folder = root / (std::string(mode) + "-" + source.substr(0, 7));
      fs::create_directory(run_folder);
      fs::copy_file(root / "sources" / source, run_folder / source);
      bool heights = std::string(mode) == "heights";
      CommandRun converted =
          RunCommandIn(run_folder, {OROLIFT_BINARY},
                       heights ? "\n" + source + "\n../tiles\n" : "2\n" + source + "\n");
      ASSERT_EQ(converted.Status, 0) << source << " " << mode << ": " << converted.Out;
      if (heights) temporaries.push_back((run_folder / "TEMP1.TMP").string());
    }
  }

  // Exported back: the sources, and the temporary files with their points.
  CommandRun exported = Launch(
      root, OROLIFT_EXPORT, {"sources/C397114.LWM", "sources/C398114.LWM", "-o", "sources.gpkg"});
  ASSERT_EQ(exported.Status, 0) << exported.Out << exported.Err;
  std::vector<std::string> temp_args = temporaries;
  temp_args.insert(temp_args.end(), {"-o", "heights.gpkg", "--points"});
  CommandRun exported_heights = Launch(root, OROLIFT_EXPORT, temp_args);
  ASSERT_EQ(exported_heights.Status, 0) << exported_heights.Out << exported_heights.Err;

  // Each piece against its polygon clipped to its area, in steps of the lattice.
  Dataset pieces;
  pieces.Data = GDALDataset::Open((root / "sources.gpkg").c_str(), GDAL_OF_VECTOR);
  ASSERT_TRUE(pieces.Data);
  OGRLayer* layer = pieces.Data->GetLayerByName("polygons");
  ASSERT_TRUE(layer);
  std::map<std::string, double> piece_area;  // by name: the polygons minus their holes
  std::size_t count = 0;
  double farthest = 0;
  std::map<std::string, std::map<std::string, int>> tally;  // by name: pieces of each kind, cell
  // The pieces of each polygon in each area: (name, cell, area) to the shape of its pieces,
  // holes taken out.
  std::map<std::tuple<std::string, std::string, std::string>, std::unique_ptr<OGRGeometry>> regions;
  layer->ResetReading();
  for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature;
       feature.reset(layer->GetNextFeature())) {
    ++count;
    std::string name = feature->GetFieldAsString("name");
    std::string cell = feature->GetFieldAsString("cell");
    std::string area = feature->GetFieldAsString("area");
    int kind = feature->GetFieldAsInteger("kind");
    const OGRGeometry* shape = feature->GetGeometryRef();
    ASSERT_TRUE(shape) << name;
    ++tally[name]["kind " + std::to_string(kind)];
    ++tally[name]["cell " + cell];
    double signed_area = shape->toPolygon()->get_Area() * (kind == 1 ? 1 : -1);
    piece_area[name] += signed_area;
    int column = 0, row = 0;
    ASSERT_EQ(std::sscanf(cell.c_str(), "%d/%d", &column, &row), 2) << cell;
    std::unique_ptr<OGRGeometry> steps = InSteps(*shape, column, row);
    auto& region = regions[{name, cell, area}];
    if (!region) {
      region = std::move(steps);
    } else {
      std::unique_ptr<OGRGeometry> cut(kind == 1 ? region->Union(steps.get())
                                                 : region->Difference(steps.get()));
      region = std::move(cut);
    }
  }
  // The lake inside one area is one piece; the island one piece of land; the lake across the
  // cell border has pieces in both cells.
  EXPECT_EQ(tally["inside"]["kind 1"], 1);
  EXPECT_GT(tally["across"]["kind 1"], 4);
  EXPECT_EQ(tally["island"]["kind 0"], 1);
  EXPECT_GT(tally["border"]["cell 397/114"], 0);
  EXPECT_GT(tally["border"]["cell 398/114"], 0);
  for (const auto& [key, region] : regions) {
    const auto& [name, cell, area] = key;
    SCOPED_TRACE(name + " in cell " + cell + ", area " + area);
    int column = 0, row = 0, Xarea = 0, Yarea = 0;
    std::sscanf(cell.c_str(), "%d/%d", &column, &row);
    std::sscanf(area.c_str(), "%d/%d", &Xarea, &Yarea);
    const Lake* lake = nullptr;
    for (const Lake& candidate : lakes)
      if (candidate.Name == name) lake = &candidate;
    ASSERT_TRUE(lake);
    std::unique_ptr<OGRGeometry> input = InSteps(*lake->LonLat, column, row);
    std::unique_ptr<OGRPolygon> square =
        Square(Xarea * 256.0, Yarea * 256.0, (Xarea + 1) * 256.0, (Yarea + 1) * 256.0);
    std::unique_ptr<OGRGeometry> expected(input->Intersection(square.get()));
    ASSERT_TRUE(expected && !expected->IsEmpty());
    double distance = std::max(FarthestBoundaryPoint(*region, *expected),
                               FarthestBoundaryPoint(*expected, *region));
    EXPECT_LE(distance, 1.0);
    farthest = std::max(farthest, distance);
  }
  std::cout << "round trip: " << count << " pieces, the farthest " << farthest
            << " steps from the input clipped to its area\n";
  double worst = 0;
  for (const Lake& lake : lakes) {
    SCOPED_TRACE(lake.Name);
    double input_area = lake.LonLat->get_Area();
    double difference = std::abs(piece_area[lake.Name] - input_area) / input_area;
    EXPECT_LT(difference, 0.01) << piece_area[lake.Name] << " against " << input_area;
    worst = std::max(worst, difference);
    std::cout << "  " << lake.Name << ": pieces " << piece_area[lake.Name] / input_area * 100
              << "% of the input's area\n";
  }
  std::cout << "round trip: the areas differ by " << worst * 100 << "% at the most\n";

  // The Z of every exported point is the height the converter wrote on its line.
  Dataset heights;
  heights.Data = GDALDataset::Open((root / "heights.gpkg").c_str(), GDAL_OF_VECTOR);
  ASSERT_TRUE(heights.Data);
  OGRLayer* points = heights.Data->GetLayerByName("points");
  ASSERT_TRUE(points);
  std::map<std::string, std::map<long, double>> written;
  for (const std::string& temporary : temporaries)
    written[temporary] = HeightsOfLines(ReadFileBytes(temporary));
  std::size_t checked = 0, nonzero = 0;
  points->ResetReading();
  for (std::unique_ptr<OGRFeature> feature(points->GetNextFeature()); feature;
       feature.reset(points->GetNextFeature())) {
    std::string file = feature->GetFieldAsString("file");
    long line = feature->GetFieldAsInteger("line");
    const OGRPoint* point = feature->GetGeometryRef()->toPoint();
    ASSERT_TRUE(written[file].count(line)) << file << " line " << line;
    EXPECT_EQ(point->getZ(), written[file][line]) << file << " line " << line;
    EXPECT_EQ(feature->GetFieldAsDouble("height"), written[file][line]);
    if (point->getZ() != 0) ++nonzero;
    ++checked;
  }
  std::size_t lines = 0;
  for (const auto& [file, lines_of_file] : written) lines += lines_of_file.size();
  EXPECT_EQ(checked, lines);
  EXPECT_EQ(nonzero, checked);  // the synthetic terrain lies at 300 to 900 metres
  std::cout << "round trip: " << checked << " points, each with the converter's height as Z\n";
}

}  // namespace
