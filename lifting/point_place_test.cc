#include "lifting/point_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "lifting/point_conversion.h"
#include "terrain/cell_place.h"

namespace {

// One step of the lattice, in degrees: 1/256 of an area, 1/8192 of a cell.
constexpr double kStepEast = 0.46875 / 8192;
constexpr double kStepSouth = 0.3515625 / 8192;

// How far east of `to` the longitude `from` lies, round the globe.
double EastOf(double from, double to) {
  double east = from - to;
  if (east > 180) east -= 360;
  if (east < -180) east += 360;
  return east;
}

// The place found for `place`, fed back through the converter's own point conversion, lies
// within half a step of it in its cell and area.
void ExpectInverse(GeoPlace place) {
  SCOPED_TRACE(std::to_string(place.Longitude) + ", " + std::to_string(place.Latitude));
  CellId cell = CellOfPlace(place);
  ASSERT_GE(cell.XCell1, 0);
  ASSERT_LE(cell.XCell1, 767);
  ASSERT_GE(cell.YCell1, 0);
  ASSERT_LE(cell.YCell1, 511);
  CellCorner corner = CornerOfCell(cell);
  LatticePoint point = LatticePointAt(corner, place);
  ASSERT_GE(point.Xarea, 0);
  ASSERT_LE(point.Xarea, 31);
  ASSERT_GE(point.Yarea, 0);
  ASSERT_LE(point.Yarea, 31);
  ASSERT_GE(point.Xp, 0);
  ASSERT_LE(point.Xp, 256);
  ASSERT_GE(point.Yp, 0);
  ASSERT_LE(point.Yp, 256);

  // The converter's point conversion, from the numbers as a point line gives them.
  float Xpos, Ypos;
  PlacePoint(static_cast<float>(point.Xp), static_cast<float>(point.Yp),
             static_cast<float>(point.Xarea), static_cast<float>(point.Yarea), Xpos, Ypos);
  double longitude = static_cast<double>(corner.XGeo1) + Xpos;
  double latitude = static_cast<double>(corner.YGeo1) - Ypos;
  EXPECT_LE(std::abs(EastOf(longitude, place.Longitude)), kStepEast / 2 + 1e-12);
  EXPECT_LE(std::abs(latitude - place.Latitude), kStepSouth / 2 + 1e-12);

  GeoPlace back = PlaceOfPoint(corner, static_cast<float>(point.Xp), static_cast<float>(point.Yp),
                               static_cast<float>(point.Xarea), static_cast<float>(point.Yarea));
  EXPECT_EQ(back.Longitude, longitude);
  EXPECT_EQ(back.Latitude, latitude);

  // The place lies in the area found, borders included.
  GridBounds area = BoundsOfArea(corner, point.Xarea, point.Yarea);
  EXPECT_GE(EastOf(place.Longitude, area.West), -1e-12);
  EXPECT_LE(EastOf(place.Longitude, area.East), 1e-12);
  EXPECT_LE(place.Latitude, area.North + 1e-12);
  EXPECT_GE(place.Latitude, area.South - 1e-12);
}

TEST(LatticePointAt, IsTheInverseOfThePointConversionAtTheEdgesOfTheGrid) {
  const GeoPlace places[] = {
      {6.1, 49.6},
      {0, 0},
      {-180, 90},  // the north-west corner of the grid
      {180, 90},   // the same meridian, from the east
      {180, -90},  // the South Pole on the antimeridian
      {-180, -90},
      {179.9999999, 0.5},    // just west of the antimeridian
      {-179.9999999, -0.5},  // just east of it
      {0, 90},
      {12.34, -90},
      {7.96875, 49.21875},                  // a cell corner
      {7.96875 - 1e-12, 49.21875 + 1e-12},  // just across it, in the cell to the north-west
      {7.96875 + 5 * 0.46875 / 32, 49.21875 - 7 * 0.3515625 / 32},  // an area corner
      {7.96875 + 5 * 0.46875 / 32 - 0.3 * kStepEast, 49.21875},     // just west of an area
      {7.96875 + 5 * 0.46875 / 32 - 0.5 * kStepEast, 49.21875},     // a half step west of it
      {-1.875 + 0.5 * kStepEast, -0.3515625 - 0.5 * kStepSouth},    // halves round up
      {-75.59, -33.2},
      {139.69, 35.69},
      {-0.0000001, 0.0000001},
  };
  for (GeoPlace place : places) ExpectInverse(place);
}

TEST(LatticePointAt, IsTheInverseOfThePointConversionAllOverTheGlobe) {
  // Places spread over the globe by a fixed sequence, so that a failure can be repeated.
  std::uint64_t state = 88172645463325252u;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / 9007199254740992.0;  // from 0 up to 1
  };
  for (int i = 0; i < 20000; ++i) {
    GeoPlace place{next() * 360 - 180, next() * 180 - 90};
    ExpectInverse(place);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(LatticePointAt, NamesTheCellAreaAndPointOfAPlace) {
  const struct {
    GeoPlace Place;
    float Column, Row;
    LatticePoint Point;
  } rows[] = {
      {{6.1, 49.6}, 397, 114, {0, 29, 109, 76}},
      {{7.96875, 49.21875}, 401, 116, {0, 0, 0, 0}},
      // 180 degrees east is the west edge of column 0.
      {{180, 10}, 0, 227, {0, 17, 0, 199}},
      {{-180, 10}, 0, 227, {0, 17, 0, 199}},
      // The poles: row 0 from its north edge, row 511 to its south edge.
      {{0, 90}, 384, 0, {0, 0, 0, 0}},
      {{0, -90}, 384, 511, {0, 31, 0, 256}},
      // A place on an area border lies in the area east of it; one just west of it in the area
      // west of it, on its east edge.
      {{7.96875 + 5 * 0.46875 / 32, 49.21875}, 401, 116, {5, 0, 0, 0}},
      {{7.96875 + 5 * 0.46875 / 32 - 0.3 * kStepEast, 49.21875}, 401, 116, {4, 0, 256, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.Place.Longitude) + ", " + std::to_string(row.Place.Latitude));
    CellId cell = CellOfPlace(row.Place);
    EXPECT_EQ(cell.XCell1, row.Column);
    EXPECT_EQ(cell.YCell1, row.Row);
    LatticePoint point = LatticePointAt(CornerOfCell(cell), row.Place);
    EXPECT_EQ(point.Xarea, row.Point.Xarea);
    EXPECT_EQ(point.Yarea, row.Point.Yarea);
    EXPECT_EQ(point.Xp, row.Point.Xp);
    EXPECT_EQ(point.Yp, row.Point.Yp);
  }
}

TEST(NearestPointOfArea, HoldsAPlaceOutsideTheAreaToItsEdge) {
  CellCorner corner = CornerOfCell({401, 116});
  GridBounds area = BoundsOfArea(corner, 3, 4);
  LatticePoint inside = NearestPointOfArea(
      corner, 3, 4, {area.West + 10.4 * kStepEast, area.North - 200.5 * kStepSouth});
  EXPECT_EQ(inside.Xp, 10);
  EXPECT_EQ(inside.Yp, 201);
  LatticePoint outside =
      NearestPointOfArea(corner, 3, 4, {area.West - 3 * kStepEast, area.South - kStepSouth});
  EXPECT_EQ(outside.Xarea, 3);
  EXPECT_EQ(outside.Yarea, 4);
  EXPECT_EQ(outside.Xp, 0);
  EXPECT_EQ(outside.Yp, 256);
}

TEST(BoundsOfArea, TilesTheCellWithoutGaps) {
  CellCorner corner = CornerOfCell({397, 114});
  GridBounds cell = BoundsOfCell(corner);
  EXPECT_EQ(cell.West, 6.09375);
  EXPECT_EQ(cell.East, 6.5625);
  EXPECT_EQ(cell.North, 49.921875);
  EXPECT_EQ(cell.South, 49.5703125);
  for (int i = 0; i < 32; ++i) {
    GridBounds area = BoundsOfArea(corner, i, i);
    EXPECT_EQ(area.West, cell.West + i * 0.46875 / 32);
    EXPECT_EQ(area.East, cell.West + (i + 1) * 0.46875 / 32);
    EXPECT_EQ(area.North, cell.North - i * 0.3515625 / 32);
    EXPECT_EQ(area.South, cell.North - (i + 1) * 0.3515625 / 32);
  }
}

}  // namespace

// The lattice point of a place as floor and clamp of the x87 numbers give it, step by step: what
// the quicker floor of NearestPointOfArea must give for every place.
int ReferenceStep(long double steps, int area) {
  return static_cast<int>(std::clamp(std::floor(steps - 256.0L * area + 0.5L), 0.0L, 256.0L));
}

TEST(NearestPointOfArea, RoundsAsFloorOfTheExtendedNumbersAtEveryHalfStep) {
  std::uint64_t seed = 7;
  auto next = [&] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  int tried = 0;
  for (int round = 0; round < 4000; ++round) {
    CellId cell{std::floor(static_cast<float>(next() * 768)),
                std::floor(static_cast<float>(next() * 512))};
    CellCorner corner = CornerOfCell(cell);
    const int Xarea = static_cast<int>(next() * 32), Yarea = static_cast<int>(next() * 32);
    // A place half a step from a lattice point, and the doubles next to it either way; and
    // places a little outside the area.
    const double half_x = next() * 258 - 1.5, half_y = next() * 258 - 1.5;
    const double x0 = std::floor(half_x) + 0.5, y0 = std::floor(half_y) + 0.5;
    const double lon = corner.XGeo1 + (Xarea * 256 + x0) * 0.46875 / 8192;
    const double lat = corner.YGeo1 - (Yarea * 256 + y0) * 0.3515625 / 8192;
    for (double dx : {-1.0, 0.0, 1.0}) {
      for (double dy : {-1.0, 0.0, 1.0}) {
        GeoPlace place{dx == 0 ? lon : std::nextafter(lon, dx * 1e9),
                       dy == 0 ? lat : std::nextafter(lat, dy * 1e9)};
        long double east = place.Longitude - static_cast<long double>(corner.XGeo1);
        if (east > 180) east -= 360;
        if (east < -180) east += 360;
        const long double steps_east = east * 8192 / 0.46875f;
        const long double steps_south =
            (static_cast<long double>(corner.YGeo1) - place.Latitude) * 8192 / 0.3515625f;
        LatticePoint point = NearestPointOfArea(corner, Xarea, Yarea, place);
        ASSERT_EQ(point.Xp, ReferenceStep(steps_east, Xarea)) << round;
        ASSERT_EQ(point.Yp, ReferenceStep(steps_south, Yarea)) << round;
        ++tried;
      }
    }
  }
  EXPECT_EQ(tried, 36000);
}
