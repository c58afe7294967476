#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lifting/point_place.h"
#include "terrain/cell_corner.h"
#include "terrain/cell_place.h"
#include "terrain/tile_opening.h"

namespace locate {

/// Where a place or a cell lies on the converter's grid.
struct PlaceReport {
  std::optional<GeoPlace> Place;  ///< the place asked for; nothing when a cell was asked for
  CellId Cell;
  CellCorner Corner;
  GridBounds Bounds;              ///< the cell's edges
  LatticePoint Point;             ///< the place's area and Xp, Yp (with a place only)
  GeoPlace OnLattice;             ///< where the converter puts that point (with a place only)
  std::vector<NeededTile> Tiles;  ///< the tiles the cell needs, the primary tile first
};

/// The report for the place `place` (longitude -180 to 180, latitude -90 to 90).
PlaceReport ReportPlace(GeoPlace place);

/// The report for the cell `cell`.
PlaceReport ReportCell(CellId cell);

/// The report as lines of text, one a fact ("cell        397/114").
std::string ReportText(const PlaceReport& report);

/// The report as a JSON object, for scripts.
std::string ReportJson(const PlaceReport& report);

/// A number of degrees as the shortest text that reads back as the same number ("6.09375").
std::string DegreesText(double degrees);

}  // namespace locate
