#include "terrain/cell_place.h"

#include <algorithm>
#include <cmath>

#include "terrain/cell_size.h"

CellId CellOfPlace(GeoPlace place) {
  // The grid's sizes are binary fractions, so a border place divides to a whole number.
  long double column = std::floor((place.Longitude + 180.0L) / kCellWidth);
  long double row = std::floor((90.0L - place.Latitude) / kCellHeight);
  if (column >= 768) column -= 768;
  return CellId{static_cast<float>(std::clamp(column, 0.0L, 767.0L)),
                static_cast<float>(std::clamp(row, 0.0L, 511.0L))};
}

GridBounds BoundsOfCell(const CellCorner& corner) {
  return GridBounds{corner.XGeo1, static_cast<double>(corner.XGeo1) + kCellWidth, corner.YGeo1,
                    static_cast<double>(corner.YGeo1) - kCellHeight};
}
