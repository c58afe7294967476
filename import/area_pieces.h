#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/geos_shapes.h"
#include "import/region.h"
#include "terrain/cell_corner.h"

namespace import {

/// Kinds of polygon, as a polygon header's second argument gives them.
constexpr int kLand = 0;
constexpr int kWater = 1;

/// The kind that the holes of a polygon of kind `kind` get: land in water, water in land.
inline int HoleKind(int kind) {
  return kind == kWater ? kLand : kWater;
}

/// What a polygon to import takes from its feature.
struct FeatureFacts {
  int Kind = kWater;
  std::string Name;                    ///< the feature's name, or ""
  const std::string* Layer = nullptr;  ///< its file and layer ("lakes.gpkg, layer lakes"); lives on
  std::int64_t Number = 0;             ///< its number in the layer

  /// How the console names the feature: "lakes.gpkg, layer lakes, feature 17".
  std::string Where() const {
    return (Layer ? *Layer : std::string("a layer")) + ", feature " + std::to_string(Number);
  }
};

/// Where a polygon stands among those of the input: by layer in the order of the inputs, then by
/// feature (its number in the layer), then by polygon of the feature, then by part (the parts
/// east and west of the antimeridian). The pieces of a cell keep this order whatever the order
/// they were read and cut in.
struct InputOrder {
  std::uint64_t Layer = 0;
  std::int64_t Feature = 0;
  std::uint32_t Polygon = 0;
  std::uint32_t Part = 0;
  auto operator<=>(const InputOrder&) const = default;
};

/// A piece of an input polygon while it is cut: its shape, or, when it is `Full`, the whole of
/// the rectangle it was cut to, which needs no shape.
struct Cut {
  Shape Geometry;
  bool Full = false;
  double Area = -1;      ///< of Geometry in square degrees; below 0 when not known yet
  bool Checked = false;  ///< whether its rings are known to go round as the clipper takes them
};

/// What went wrong while polygons were cut into bands: pieces that GEOS could not cut (or make
/// valid where the clipper needed it) and that are left out, and pieces made valid before a cut
/// because the clipper could not cut them as they were.
struct CutTally {
  std::size_t Failed = 0;
  std::size_t MadeValid = 0;
};

/// A piece of an input polygon on its way through the cutting: what it comes from, and its cut.
struct PolygonPiece {
  InputOrder Order;
  std::shared_ptr<const FeatureFacts> From;
  Cut Piece;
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
  std::size_t Polygons = 0;           ///< input polygons that reach into the cell
  std::size_t Dropped = 0;            ///< pieces left out: on the lattice they have no area
  std::size_t MadeValid = 0;          ///< pieces that were not valid and were made so
  std::size_t LeftOut = 0;            ///< pieces left out: they could not be cut or made valid
  std::vector<std::string> Problems;  ///< what was left out, a line for each
  std::vector<Piece> Pieces;          ///< by area row, then area column, then in the input's order
  std::size_t Points() const;
};

/// The ring `ring` (longitude, latitude, closed) on the lattice of area `Xarea`, `Yarea` of the
/// cell whose corner is `corner`: each point rounded to the nearest step, repeated points after
/// each other made one, the closing point left out. Empty when fewer than 3 distinct points
/// are left, or they enclose no area.
std::vector<PiecePoint> LatticeRing(const Ring& ring, const CellCorner& corner, int Xarea,
                                    int Yarea);

/// The rows of cells of the region that `polygon` reaches into, each with its part of the
/// polygon, from north to south.
std::vector<std::pair<int, Cut>> CutIntoRows(GeosThread& geos, Cut polygon, const Region& region,
                                             CutTally& tally);

/// The cells of the region in row `row` that `strip` (a polygon's part in that row) reaches
/// into, each with its part, from west to east.
std::vector<std::pair<int, Cut>> CutIntoCells(GeosThread& geos, Cut strip, int row,
                                              const Region& region, CutTally& tally);

/// Cuts the pieces `pieces` of the input polygons in the cell `cell.Cell`, in the input's
/// order, into the areas of the cell, makes each area's piece valid where it is not, and puts
/// them on the lattice: the exterior ring of a piece becomes a polygon of its kind, each hole a
/// polygon of the hole kind right after it. An area wholly inside a polygon is its square.
void CutIntoAreas(GeosThread& geos, std::vector<PolygonPiece> pieces, CellPieces& cell);

/// The pieces of `polygons` (in the input's order, none of them cut yet) in the cells of
/// `region`, all on this thread, as orolift-import cuts them on its threads: cell after cell by
/// row, then column; with a region every cell of it, else those that the polygons reach into
/// with some area. `across` counts what went wrong across rows and cells.
std::vector<CellPieces> CutPolygons(GeosThread& geos, std::vector<PolygonPiece> polygons,
                                    const Region& region, CutTally& across);

}  // namespace import
