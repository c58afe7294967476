#pragma once

#include "terrain/cell_corner.h"

/// A place on the globe in degrees of WGS 84: longitude east positive, latitude north positive.
struct GeoPlace {
  double Longitude = 0;
  double Latitude = 0;
};

/// The west and east longitudes and the north and south latitudes of a rectangle of the grid,
/// in degrees.
struct GridBounds {
  double West = 0, East = 0, North = 0, South = 0;
};

/// The cell that holds `place`, a longitude from -180 to 180 and a latitude from -90 to 90. A
/// place on a cell border belongs to the cell east or south of it, 180 degrees east to column 0
/// (it is 180 degrees west), the South Pole to row 511.
CellId CellOfPlace(GeoPlace place);

/// The rectangle that the cell whose corner is `corner` covers.
GridBounds BoundsOfCell(const CellCorner& corner);
