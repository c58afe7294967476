#include "import/geos_shapes.h"

#include <utility>

namespace import {

GeosThread::GeosThread() : handle_(GEOS_init_r()) {
  GEOSContext_setErrorMessageHandler_r(handle_, Note, this);
}

GeosThread::~GeosThread() {
  GEOS_finish_r(handle_);
}

void GeosThread::Note(const char* message, void* into) {
  static_cast<GeosThread*>(into)->message_ = message;
}

std::string GeosThread::TakeMessage() {
  std::string message = std::exchange(message_, "");
  return message.empty() ? "GEOS gives no reason" : message;
}

Shape Own(GeosThread& geos, GEOSGeometry* shape) {
  return Shape(shape, ShapeDelete{geos.Handle()});
}

namespace {

GEOSGeometry* RingOf(GeosThread& geos, const Ring& ring) {
  std::vector<double> coordinates;
  coordinates.reserve(ring.size() * 2);
  for (const GeoPlace& place : ring) {
    coordinates.push_back(place.Longitude);
    coordinates.push_back(place.Latitude);
  }
  GEOSCoordSequence* sequence = GEOSCoordSeq_copyFromBuffer_r(
      geos.Handle(), coordinates.data(), static_cast<unsigned>(ring.size()), 0, 0);
  if (!sequence) return nullptr;
  return GEOSGeom_createLinearRing_r(geos.Handle(), sequence);  // takes the sequence
}

}  // namespace

Shape PolygonOfRings(GeosThread& geos, const Rings& rings) {
  if (rings.empty()) return nullptr;
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* shell = RingOf(geos, rings.front());
  if (!shell) return nullptr;
  std::vector<GEOSGeometry*> holes;
  for (std::size_t i = 1; i < rings.size(); ++i) {
    GEOSGeometry* hole = RingOf(geos, rings[i]);
    if (!hole) {
      GEOSGeom_destroy_r(h, shell);
      for (GEOSGeometry* made : holes) GEOSGeom_destroy_r(h, made);
      return nullptr;
    }
    holes.push_back(hole);
  }
  return Own(geos,
             GEOSGeom_createPolygon_r(h, shell, holes.data(), static_cast<unsigned>(holes.size())));
}

Ring PointsOfRing(GeosThread& geos, const GEOSGeometry* ring) {
  GEOSContextHandle_t h = geos.Handle();
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(h, ring);
  unsigned size = 0;
  if (!sequence || !GEOSCoordSeq_getSize_r(h, sequence, &size) || size == 0) return {};
  std::vector<double> coordinates(static_cast<std::size_t>(size) * 2);
  if (!GEOSCoordSeq_copyToBuffer_r(h, sequence, coordinates.data(), 0, 0)) return {};
  Ring points(size);
  for (unsigned i = 0; i < size; ++i) points[i] = {coordinates[2 * i], coordinates[2 * i + 1]};
  return points;
}

Rings RingsOfPolygon(GeosThread& geos, const GEOSGeometry* polygon) {
  GEOSContextHandle_t h = geos.Handle();
  Rings rings;
  rings.push_back(PointsOfRing(geos, GEOSGetExteriorRing_r(h, polygon)));
  int holes = GEOSGetNumInteriorRings_r(h, polygon);
  for (int i = 0; i < holes; ++i)
    rings.push_back(PointsOfRing(geos, GEOSGetInteriorRingN_r(h, polygon, i)));
  return rings;
}

void CollectPolygons(GeosThread& geos, const GEOSGeometry* shape,
                     std::vector<const GEOSGeometry*>& polygons) {
  GEOSContextHandle_t h = geos.Handle();
  switch (GEOSGeomTypeId_r(h, shape)) {
    case GEOS_POLYGON:
      if (!GEOSisEmpty_r(h, shape)) polygons.push_back(shape);
      break;
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION:
      for (int i = 0, n = GEOSGetNumGeometries_r(h, shape); i < n; ++i)
        CollectPolygons(geos, GEOSGetGeometryN_r(h, shape, i), polygons);
      break;
    default:
      break;
  }
}

GridBounds EnvelopeOf(GeosThread& geos, const GEOSGeometry* shape) {
  double west = 0, south = 0, east = 0, north = 0;
  GEOSGeom_getExtent_r(geos.Handle(), shape, &west, &south, &east, &north);
  return GridBounds{west, east, north, south};
}

Shape ClipToRectangle(GeosThread& geos, const GEOSGeometry* shape, const GridBounds& rectangle,
                      bool& failed, double& area) {
  area = 0;
  GEOSContextHandle_t h = geos.Handle();
  Shape clipped = Own(geos, GEOSClipByRect_r(h, shape, rectangle.West, rectangle.South,
                                             rectangle.East, rectangle.North));
  if (!clipped) {
    failed = true;
    return nullptr;
  }
  if (GEOSisEmpty_r(h, clipped.get())) return nullptr;
  area = AreaOf(geos, clipped.get());
  if (area <= 0) return nullptr;
  return clipped;
}

double AreaOf(GeosThread& geos, const GEOSGeometry* shape) {
  std::vector<const GEOSGeometry*> polygons;
  CollectPolygons(geos, shape, polygons);
  double area = 0;
  for (const GEOSGeometry* polygon : polygons) {
    double own = 0;
    if (GEOSArea_r(geos.Handle(), polygon, &own)) area += own;
  }
  return area;
}

namespace {

// Whether the ring `ring` goes round as its area says, by GEOS's test.
bool RingAgrees(GeosThread& geos, const GEOSGeometry* ring, std::vector<double>& coordinates) {
  GEOSContextHandle_t h = geos.Handle();
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(h, ring);
  unsigned size = 0;
  if (!sequence || !GEOSCoordSeq_getSize_r(h, sequence, &size) || size < 4) return true;
  coordinates.resize(static_cast<std::size_t>(size) * 2);
  if (!GEOSCoordSeq_copyToBuffer_r(h, sequence, coordinates.data(), 0, 0)) return false;
  // Twice the signed area, about the first point, which keeps the products small.
  const double x0 = coordinates[0], y0 = coordinates[1];
  double twice = 0;
  for (std::size_t i = 2; i + 2 < coordinates.size(); i += 2)
    twice += (coordinates[i] - x0) * (coordinates[i + 3] - y0) -
             (coordinates[i + 2] - x0) * (coordinates[i + 1] - y0);
  char ccw = 0;
  if (!GEOSCoordSeq_isCCW_r(h, sequence, &ccw)) return false;
  return twice != 0 && (twice > 0) == (ccw != 0);
}

}  // namespace

bool WayRoundAgrees(GeosThread& geos, const GEOSGeometry* shape) {
  GEOSContextHandle_t h = geos.Handle();
  std::vector<const GEOSGeometry*> polygons;
  CollectPolygons(geos, shape, polygons);
  std::vector<double> coordinates;
  for (const GEOSGeometry* polygon : polygons) {
    if (!RingAgrees(geos, GEOSGetExteriorRing_r(h, polygon), coordinates)) return false;
    for (int i = 0, n = GEOSGetNumInteriorRings_r(h, polygon); i < n; ++i)
      if (!RingAgrees(geos, GEOSGetInteriorRingN_r(h, polygon, i), coordinates)) return false;
  }
  return true;
}

bool IsRectangle(GeosThread& geos, const GEOSGeometry* shape, const GridBounds& rectangle) {
  GEOSContextHandle_t h = geos.Handle();
  if (GEOSGeomTypeId_r(h, shape) != GEOS_POLYGON || GEOSGetNumInteriorRings_r(h, shape) != 0 ||
      GEOSGetNumCoordinates_r(h, shape) != 5)
    return false;
  Ring ring = PointsOfRing(geos, GEOSGetExteriorRing_r(h, shape));
  if (ring.size() != 5) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const GeoPlace& p = ring[i];
    bool corner = (p.Longitude == rectangle.West || p.Longitude == rectangle.East) &&
                  (p.Latitude == rectangle.South || p.Latitude == rectangle.North);
    if (!corner) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (ring[j].Longitude == p.Longitude && ring[j].Latitude == p.Latitude) return false;
  }
  return true;
}

std::size_t PointCount(GeosThread& geos, const GEOSGeometry* shape) {
  int points = GEOSGetNumCoordinates_r(geos.Handle(), shape);
  return points > 0 ? static_cast<std::size_t>(points) : 0;
}

}  // namespace import
