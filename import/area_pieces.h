#pragma once

#include <ogr_geometry.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "terrain/cell_corner.h"

namespace import {

/// Kinds of polygon, as a polygon header's second argument gives them.
constexpr int kLand = 0;
constexpr int kWater = 1;

/// The kind that the holes of a polygon of kind `kind` get: land in water, water in land.
inline int HoleKind(int kind) {
  return kind == kWater ? kLand : kWater;
}

/// A polygon to import, in degrees of longitude and latitude of WGS 84.
struct InputPolygon {
  std::unique_ptr<OGRPolygon> Shape;
  int Kind = kWater;
  std::string Name;  ///< the feature's name, or ""
};

/// A point of a piece: Xp and Yp in its area.
using PiecePoint = std::array<int, 2>;

/// One polygon block of a source: a ring of an input polygon clipped to one area, its points
/// on the lattice of the area, the ring not closed by repeating its first point.
struct Piece {
  int Xarea = 0, Yarea = 0;
  int Kind = kWater;
  std::string Name;
  std::vector<PiecePoint> Points;
};

/// What the input polygons leave in one cell.
struct CellPieces {
  CellId Cell;
  std::size_t Polygons = 0;   ///< input polygons that reach into the cell
  std::size_t Dropped = 0;    ///< pieces left out: on the lattice they have no area
  std::vector<Piece> Pieces;  ///< by area row, then area column, then in the input's order
  std::size_t Points() const;
};

/// The polygons of `geometry`: itself, or the members of a collection of any depth; lines and
/// points are left out.
void CollectPolygons(const OGRGeometry& geometry, std::vector<const OGRPolygon*>& polygons);

/// The ring `ring` (longitude, latitude) on the lattice of area `Xarea`, `Yarea` of the cell
/// whose corner is `corner`: each point rounded to the nearest step, repeated points after
/// each other made one, the closing point left out. Empty when fewer than 3 distinct points
/// are left, or they enclose no area.
std::vector<PiecePoint> LatticeRing(const OGRLinearRing& ring, const CellCorner& corner, int Xarea,
                                    int Yarea);

/// Clips every polygon to each area of each cell it crosses (with GEOS, through GDAL) and
/// puts the pieces on the lattice: the exterior ring of a piece becomes a polygon of its kind,
/// each hole a polygon of the hole kind right after it. The cells come by column, then row;
/// a cell the polygons only touch, with no area in it, is not among them.
std::vector<CellPieces> CutIntoPieces(const std::vector<InputPolygon>& polygons);

}  // namespace import
