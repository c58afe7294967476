#pragma once

#include "terrain/cell_corner.h"
#include "terrain/cell_place.h"

/// A point of a cell's lattice: its area (`Xarea` columns from the cell's west edge, `Yarea`
/// rows from its north edge, 0 to 31) and its place in the area in 1/256 of the area, `Xp`
/// eastwards and `Yp` southwards, 0 to 256.
struct LatticePoint {
  int Xarea = 0, Yarea = 0;
  int Xp = 0, Yp = 0;
};

/// Where on the globe the converter places the point `Xp`, `Yp` of area `Xarea`, `Yarea` of the
/// cell whose corner is `corner`: `Xpos` degrees east and `Ypos` degrees south of the corner, as
/// the point conversion (PlacePoint) gives them.
GeoPlace PlaceOfPoint(const CellCorner& corner, float Xp, float Yp, float Xarea, float Yarea);

/// The rectangle that area `Xarea`, `Yarea` of the cell whose corner is `corner` covers, its
/// corners placed as the point conversion places points 0, 0 and 256, 256 of the area.
GridBounds BoundsOfArea(const CellCorner& corner, int Xarea, int Yarea);

/// The point of area `Xarea`, `Yarea` nearest to `place`: `Xp` and `Yp` rounded to the nearest
/// whole number (a half up) and held to 0 to 256, so that a place outside the area gets the
/// nearest point of its edge.
LatticePoint NearestPointOfArea(const CellCorner& corner, int Xarea, int Yarea, GeoPlace place);

/// The point nearest to `place` in the area that holds it: the inverse of PlaceOfPoint within
/// half a step of the lattice. A place on an area border lies in the area east or south of it,
/// one on the cell's east or south edge in its last area, with `Xp` or `Yp` 256.
LatticePoint LatticePointAt(const CellCorner& corner, GeoPlace place);
