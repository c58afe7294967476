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

int AreaOf(long double steps) {
  return static_cast<int>(std::clamp(std::floor(steps / 256), 0.0L, 31.0L));
}

int StepIn(long double steps, int area) {
  return static_cast<int>(std::clamp(std::floor(steps - 256.0L * area + 0.5L), 0.0L, 256.0L));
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
