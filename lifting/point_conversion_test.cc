/*
 * Checks PlacePoint at two opposite corners of the cell and at two points inside it, comparing
 * exactly in single precision, with no tolerance.
 */
#include "lifting/point_conversion.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacePoint, DegreesFromTheCellsNorthWestCorner) {
  const struct {
    float Xp, Yp, Xarea, Yarea;
    double Xpos, Ypos;
  } rows[] = {
      {0, 0, 0, 0, 0, 0},                                           // the north-west corner
      {256, 256, 31, 31, 0.46875, 0.3515625},                       // the south-east corner
      {120, 45, 12, 7, 0.182647705078125, 0.07883548736572265625},  // exact
      {200, 10, 30, 30, 0.450897216796875, 0.3300189971923828125},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.Xp << ", " << row.Yp << " in " << row.Xarea << ", " << row.Yarea);
    // Starts from a value that no row expects, so that an output left unset fails even in the row
    // of zeros.
    float Xpos = -1, Ypos = -1;
    PlacePoint(row.Xp, row.Yp, row.Xarea, row.Yarea, Xpos, Ypos);
    EXPECT_EQ(Xpos, static_cast<float>(row.Xpos));
    EXPECT_EQ(Ypos, static_cast<float>(row.Ypos));
  }
}

}  // namespace
