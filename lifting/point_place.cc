#include "lifting/point_place.h"

#include <algorithm>
#include <cmath>

#include "lifting/point_conversion.h"
#include "terrain/cell_size.h"

namespace {

// The steps of the lattice east of the cell's west edge and south of its north edge: 32 areas
// of 256 steps each way. Longitudes are taken round the globe, so that 180 degrees east lies on
// the west edge of column 0.
long double StepsEast(const CellCorner& corner, GeoPlace place) {
  long double east = place.Longitude - static_cast<long double>(corner.XGeo1);
  if (east > 180) east -= 360;
  if (east < -180) east += 360;
  return east * 8192 / kCellWidth;
}

long double StepsSouth(const CellCorner& corner, GeoPlace place) {
  return (static_cast<long double>(corner.YGeo1) - place.Latitude) * 8192 / kCellHeight;
}

// The whole number at or below `value`, held to `lowest` to `highest`. The floor of an x87
// number and its conversion to a whole number each switch the FPU's rounding mode, which costs
// more than the rest of a lattice point together: the floor here goes by way of the nearest
// double, mended by a step where that rounded past a whole number, which gives the same.
int FloorHeld(long double value, int lowest, int highest) {
  if (!(value >= lowest)) return lowest;  // also what is no number
  if (value >= highest) return highest;
  auto whole = static_cast<int>(std::floor(static_cast<double>(value)));
  if (static_cast<long double>(whole) > value) --whole;
  if (static_cast<long double>(whole) + 1 <= value) ++whole;
  return whole;
}

int AreaOf(long double steps) {
  return FloorHeld(steps / 256, 0, 31);
}

int StepIn(long double steps, int area) {
  return FloorHeld(steps - 256.0L * area + 0.5L, 0, 256);
}

}  // namespace

GeoPlace PlaceOfPoint(const CellCorner& corner, float Xp, float Yp, float Xarea, float Yarea) {
  float Xpos, Ypos;
  PlacePoint(Xp, Yp, Xarea, Yarea, Xpos, Ypos);
  return GeoPlace{static_cast<double>(corner.XGeo1) + Xpos,
                  static_cast<double>(corner.YGeo1) - Ypos};
}

GridBounds BoundsOfArea(const CellCorner& corner, int Xarea, int Yarea) {
  GeoPlace north_west =
      PlaceOfPoint(corner, 0, 0, static_cast<float>(Xarea), static_cast<float>(Yarea));
  GeoPlace south_east =
      PlaceOfPoint(corner, 256, 256, static_cast<float>(Xarea), static_cast<float>(Yarea));
  return GridBounds{north_west.Longitude, south_east.Longitude, north_west.Latitude,
                    south_east.Latitude};
}

LatticePoint NearestPointOfArea(const CellCorner& corner, int Xarea, int Yarea, GeoPlace place) {
  return LatticePoint{Xarea, Yarea, StepIn(StepsEast(corner, place), Xarea),
                      StepIn(StepsSouth(corner, place), Yarea)};
}

LatticePoint LatticePointAt(const CellCorner& corner, GeoPlace place) {
  return NearestPointOfArea(corner, AreaOf(StepsEast(corner, place)),
                            AreaOf(StepsSouth(corner, place)), place);
}
