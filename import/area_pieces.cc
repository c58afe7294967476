/*
 * Cuts polygons given in degrees into pieces, one grid cell and then one of its 32 by 32 areas at
 * a time, and rounds each ring to whole lattice steps. CutIntoPieces takes candidate cells from a
 * polygon's envelope, Clip weeds out those the polygon merely touches, and CutCell does the same
 * again for the areas. AddPieces then turns what is left in an area into pieces through
 * LatticeRing. Clipping is done in degrees and rounding comes last, so a ring is judged for lost
 * area on the lattice where it will be stored. The results gather in a map by cell and are sorted
 * at the end.
 */
#include "import/area_pieces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "lifting/point_place.h"
#include "terrain/cell_place.h"
#include "terrain/cell_size.h"

namespace import {

namespace {

constexpr double kAreaWidth = kCellWidth / 32.0;
constexpr double kAreaHeight = kCellHeight / 32.0;

// The first corner is added again to close the ring. addRingDirectly takes ownership, hence the
// release.
std::unique_ptr<OGRPolygon> Rectangle(const GridBounds& b) {
  auto ring = std::make_unique<OGRLinearRing>();
  ring->addPoint(b.West, b.North);
  ring->addPoint(b.East, b.North);
  ring->addPoint(b.East, b.South);
  ring->addPoint(b.West, b.South);
  ring->addPoint(b.West, b.North);
  auto rectangle = std::make_unique<OGRPolygon>();
  rectangle->addRingDirectly(ring.release());
  return rectangle;
}

// The limits are applied while the value is still a double, so a place far off the grid can't
// overflow the int. Longitude 180 gives column 768, which becomes 767.
int Clamped(double value, int highest) {
  return static_cast<int>(std::clamp(std::floor(value), 0.0, static_cast<double>(highest)));
}

// The columns and rows of the grid, and the areas of a cell, that an envelope reaches.
struct Span {
  // Both ends are inclusive, so the default span makes a loop run zero times.
  int First = 0, Last = -1;
};

// A polygon ending exactly on a border also reaches the next column: 6.09375 E gives 186.09375 /
// 0.46875 = 397. Clip later finds no area there.
Span Columns(const OGREnvelope& e) {
  return {Clamped((e.MinX + 180) / kCellWidth, 767), Clamped((e.MaxX + 180) / kCellWidth, 767)};
}

// Rows count from the north, so the highest latitude gives the first row: 49.6 N gives 40.4 /
// 0.3515625 = 114.9, row 114.
Span Rows(const OGREnvelope& e) {
  return {Clamped((90 - e.MaxY) / kCellHeight, 511), Clamped((90 - e.MinY) / kCellHeight, 511)};
}

Span AreaColumns(const OGREnvelope& e, const GridBounds& cell) {
  return {Clamped((e.MinX - cell.West) / kAreaWidth, 31),
          Clamped((e.MaxX - cell.West) / kAreaWidth, 31)};
}

Span AreaRows(const OGREnvelope& e, const GridBounds& cell) {
  return {Clamped((cell.North - e.MaxY) / kAreaHeight, 31),
          Clamped((cell.North - e.MinY) / kAreaHeight, 31)};
}

// What of `shape` lies in `rectangle`; nothing when none of its area does. A shape wholly
// inside stays as it is, its rings starting where they started.
std::unique_ptr<OGRGeometry> Clip(const OGRGeometry& shape, const OGRPolygon& rectangle) {
  // The rectangle's sides follow the axes, so comparing envelopes is enough to tell that the shape
  // is wholly inside.
  OGREnvelope inner, outer;
  shape.getEnvelope(&inner);
  rectangle.getEnvelope(&outer);
  if (outer.Contains(inner)) return std::unique_ptr<OGRGeometry>(shape.clone());
  std::unique_ptr<OGRGeometry> clipped(shape.Intersection(&rectangle));
  // A null result from a failed intersection is treated like no overlap.
  if (!clipped || clipped->IsEmpty()) return nullptr;
  std::vector<const OGRPolygon*> polygons;
  CollectPolygons(*clipped, polygons);
  // Shapes that only share an edge or a corner intersect in lines or points, which don't count as
  // a part in the rectangle.
  if (polygons.empty()) return nullptr;
  return clipped;
}

// The shoelace sum, signed by the ring's direction; for (0,0), (4,0), (4,3) it is 12. The modulo
// joins the last point to the first, as the ring isn't closed.
long long TwiceArea(const std::vector<PiecePoint>& ring) {
  long long sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PiecePoint& a = ring[i];
    const PiecePoint& b = ring[(i + 1) % ring.size()];
    sum += static_cast<long long>(a[0]) * b[1] - static_cast<long long>(b[0]) * a[1];
  }
  return sum;
}

// The pieces of one area: each polygon of `clipped` with its holes after it.
void AddPieces(const OGRGeometry& clipped, const InputPolygon& input, const CellCorner& corner,
               int Xarea, int Yarea, CellPieces& cell) {
  std::vector<const OGRPolygon*> polygons;
  CollectPolygons(clipped, polygons);
  for (const OGRPolygon* polygon : polygons) {
    for (int r = 0; r < polygon->getNumInteriorRings() + 1; ++r) {
      const OGRLinearRing* ring =
          r == 0 ? polygon->getExteriorRing() : polygon->getInteriorRing(r - 1);
      if (!ring) continue;
      std::vector<PiecePoint> points = LatticeRing(*ring, corner, Xarea, Yarea);
      if (points.empty()) {
        // Counts rings, so a hole that vanishes on the lattice is counted apart from its polygon.
        ++cell.Dropped;
        continue;
      }
      cell.Pieces.push_back(
          Piece{Xarea, Yarea, r == 0 ? input.Kind : HoleKind(input.Kind), input.Name, points});
    }
  }
}

// The pieces of `input` in the cell `cell`, its part of the polygon being `in_cell`.
void CutCell(const OGRGeometry& in_cell, const InputPolygon& input, CellPieces& cell) {
  CellCorner corner = CornerOfCell(cell.Cell);
  GridBounds bounds = BoundsOfCell(corner);
  OGREnvelope envelope;
  in_cell.getEnvelope(&envelope);
  Span rows = AreaRows(envelope, bounds);
  for (int Yarea = rows.First; Yarea <= rows.Last; ++Yarea) {
    // The bounds of the row's first area, widened to the cell's east edge, give a strip over the
    // whole row.
    GridBounds row = BoundsOfArea(corner, 0, Yarea);
    row.East = bounds.East;
    std::unique_ptr<OGRGeometry> strip = Clip(in_cell, *Rectangle(row));
    if (!strip) continue;
    OGREnvelope strip_envelope;
    strip->getEnvelope(&strip_envelope);
    // Taken from the strip and not from the whole shape, so a slanting polygon is tried only
    // against the columns it reaches in this row.
    Span columns = AreaColumns(strip_envelope, bounds);
    for (int Xarea = columns.First; Xarea <= columns.Last; ++Xarea) {
      std::unique_ptr<OGRGeometry> piece =
          Clip(*strip, *Rectangle(BoundsOfArea(corner, Xarea, Yarea)));
      if (piece) AddPieces(*piece, input, corner, Xarea, Yarea, cell);
    }
  }
}

}  // namespace

std::size_t CellPieces::Points() const {
  std::size_t points = 0;
  for (const Piece& piece : Pieces) points += piece.Points.size();
  return points;
}

// The pointers point into `geometry`, which must outlive them. Flattening the type lets polygons
// with Z or M values match too.
void CollectPolygons(const OGRGeometry& geometry, std::vector<const OGRPolygon*>& polygons) {
  OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
  if (type == wkbPolygon) {
    polygons.push_back(geometry.toPolygon());
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    for (const OGRGeometry* member : *geometry.toGeometryCollection())
      CollectPolygons(*member, polygons);
  }
}

std::vector<PiecePoint> LatticeRing(const OGRLinearRing& ring, const CellCorner& corner, int Xarea,
                                    int Yarea) {
  std::vector<PiecePoint> points;
  for (int i = 0; i < ring.getNumPoints(); ++i) {
    LatticePoint point =
        NearestPointOfArea(corner, Xarea, Yarea, GeoPlace{ring.getX(i), ring.getY(i)});
    PiecePoint p{point.Xp, point.Yp};
    // Compares with the previous point only; a ring may come back to a point later.
    if (points.empty() || points.back() != p) points.push_back(p);
  }
  while (points.size() > 1 && points.back() == points.front()) points.pop_back();
  std::set<PiecePoint> distinct(points.begin(), points.end());
  // Three points on a line, such as (10,10), (50,10), (90,10), are distinct but have area 0.
  if (distinct.size() < 3 || TwiceArea(points) == 0) points.clear();
  return points;
}

std::vector<CellPieces> CutIntoPieces(const std::vector<InputPolygon>& polygons) {
  std::map<std::pair<int, int>, CellPieces> cells;
  for (const InputPolygon& input : polygons) {
    OGREnvelope envelope;
    input.Shape->getEnvelope(&envelope);
    Span columns = Columns(envelope), rows = Rows(envelope);
    for (int column = columns.First; column <= columns.Last; ++column) {
      for (int row = rows.First; row <= rows.Last; ++row) {
        CellId id{static_cast<float>(column), static_cast<float>(row)};
        std::unique_ptr<OGRGeometry> in_cell =
            Clip(*input.Shape, *Rectangle(BoundsOfCell(CornerOfCell(id))));
        if (!in_cell) continue;
        // The entry is made only after Clip found area in the cell. Its pieces may still all be
        // dropped on the lattice, leaving a cell with polygons but no pieces.
        CellPieces& cell = cells[{column, row}];
        cell.Cell = id;
        ++cell.Polygons;
        CutCell(*in_cell, input, cell);
      }
    }
  }
  std::vector<CellPieces> cut;
  for (auto& [where, cell] : cells) {
    // The sort must be stable: within an area it keeps the input's order, and with it each hole
    // behind its polygon.
    std::stable_sort(cell.Pieces.begin(), cell.Pieces.end(), [](const Piece& a, const Piece& b) {
      return std::pair(a.Yarea, a.Xarea) < std::pair(b.Yarea, b.Xarea);
    });
    cut.push_back(std::move(cell));
  }
  return cut;
}

}  // namespace import
