#pragma once

#include <geos_c.h>

#include <memory>
#include <string>
#include <vector>

#include "import/globe_rings.h"
#include "terrain/cell_place.h"

namespace import {

/// GEOS for one thread: a context of its own, and the message of its last failure. A shape
/// made with one context may be used and destroyed with another, one thread at a time.
class GeosThread {
 public:
  GeosThread();
  ~GeosThread();
  GeosThread(const GeosThread&) = delete;
  GeosThread& operator=(const GeosThread&) = delete;

  GEOSContextHandle_t Handle() const { return handle_; }

  /// What GEOS said of its last failure, and forgets it.
  std::string TakeMessage();

 private:
  static void Note(const char* message, void* into);

  GEOSContextHandle_t handle_;
  std::string message_;
};

/// Destroys a shape of GEOS.
struct ShapeDelete {
  GEOSContextHandle_t Handle = nullptr;
  void operator()(GEOSGeometry* shape) const { GEOSGeom_destroy_r(Handle, shape); }
};

/// A shape of GEOS, owned.
using Shape = std::unique_ptr<GEOSGeometry, ShapeDelete>;

/// Takes `shape` (made by GEOS on `geos`) into a Shape; null stays null.
Shape Own(GeosThread& geos, GEOSGeometry* shape);

/// The polygon of `rings` (each closed), or null when GEOS refuses it (a ring of fewer than four
/// points).
Shape PolygonOfRings(GeosThread& geos, const Rings& rings);

/// The rings of the polygon `polygon`: its exterior ring first, then its holes.
Rings RingsOfPolygon(GeosThread& geos, const GEOSGeometry* polygon);

/// The points of the ring `ring`, closed.
Ring PointsOfRing(GeosThread& geos, const GEOSGeometry* ring);

/// The polygons of `shape`: itself, or the members of a collection of any depth; lines and
/// points are left out.
void CollectPolygons(GeosThread& geos, const GEOSGeometry* shape,
                     std::vector<const GEOSGeometry*>& polygons);

/// The rectangle that `shape` covers.
GridBounds EnvelopeOf(GeosThread& geos, const GEOSGeometry* shape);

/// Whether `inner` lies in `outer`, borders included.
inline bool Inside(const GridBounds& inner, const GridBounds& outer) {
  return inner.West >= outer.West && inner.East <= outer.East && inner.South >= outer.South &&
         inner.North <= outer.North;
}

/// What of `shape` lies in `rectangle` (GEOS's rectangle clipper, in time that grows with the
/// points of `shape`): its polygons with some area, that area in `area` (square degrees), or null
/// when there are none. Null also when GEOS fails, which sets `failed`, with GEOS's message in
/// `geos`.
Shape ClipToRectangle(GeosThread& geos, const GEOSGeometry* shape, const GridBounds& rectangle,
                      bool& failed, double& area);

/// The area of `shape` in square degrees.
double AreaOf(GeosThread& geos, const GEOSGeometry* shape);

/// Whether each ring of the polygons of `shape` goes round the way that GEOS's test of a ring's
/// way round (at its highest point) says it goes, the way its area says. GEOS's rectangle
/// clipper joins the parts of a ring by that test, so it cuts a ring that twists at its highest
/// point inside out; one that twists elsewhere it cuts as it should, the twist left in a piece.
bool WayRoundAgrees(GeosThread& geos, const GEOSGeometry* shape);

/// Whether `shape` is exactly the rectangle `rectangle`: a polygon without holes whose four
/// corners are those of the rectangle.
bool IsRectangle(GeosThread& geos, const GEOSGeometry* shape, const GridBounds& rectangle);

/// The number of points of `shape`, all its rings together.
std::size_t PointCount(GeosThread& geos, const GEOSGeometry* shape);

}  // namespace import
