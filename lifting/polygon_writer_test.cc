/*
 * Pins the exact text that WriteTempPolygon gives for a polygon: the header completed with the
 * lowest and highest height, a line of one blank, a line per point and a closing line of one
 * blank. Each test sets a header, fills the point table of a fresh run, writes it and compares the
 * text. The height range lives in the run, so polygons written one after another share it.
 */
#include "lifting/polygon_writer.h"

#include <gtest/gtest.h>

#include "tests/written_lines.h"

namespace {

// Points stand from index 1, as the index rises before each store. Afterwards PointIndex is the
// number of points, 0 for an empty list.
void Fill(Run& run, std::initializer_list<Point> points) {
  run.PointIndex = 0;
  for (const Point& point : points) run.PointTable[++run.PointIndex] = point;
}

TEST(WriteTempPolygon, TheWorkedExample) {
  WritingRun run;
  run->PolyHeader = "    LWMPoly3ex 3, 1, 0";
  Fill(*run, {{0, 20, 135}, {30, 0, 120}, {45, 50, 150}});
  WriteTempPolygon(*run);
  EXPECT_EQ(run.Written(),
            "    LWMPoly3ex 3, 1, 0,  120, 0, 150, 0\r\n"
            " \r\n"
            "      LWMPoint3   1,   20,   135\r\n"  // x of 0 is written as 1
            "      LWMPoint3   30,   1,   120\r\n"  // and so is y
            "      LWMPoint3   45,   50,   150\r\n"
            " \r\n");
  EXPECT_EQ(run->HeightRange.Lowest, 120);
  EXPECT_EQ(run->HeightRange.Highest, 150);
}

TEST(WriteTempPolygon, TheRangeOfTheRunSoFarNotOfThePolygon) {
  WritingRun run;
  run->PolyHeader = "LWMPoly3 2, 1, 0";
  Fill(*run, {{1, 1, 100}, {2, 2, 200}});
  WriteTempPolygon(*run);
  Fill(*run, {{3, 3, 150}, {4, 4, 180}});
  WriteTempPolygon(*run);
  Fill(*run, {});  // no points: the range stays
  WriteTempPolygon(*run);
  EXPECT_EQ(run.Written(),
            "LWMPoly3 2, 1, 0,  100, 0, 200, 0\r\n \r\n"
            "      LWMPoint3   1,   1,   100\r\n      LWMPoint3   2,   2,   200\r\n \r\n"
            "LWMPoly3 2, 1, 0,  100, 0, 200, 0\r\n \r\n"
            "      LWMPoint3   3,   3,   150\r\n      LWMPoint3   4,   4,   180\r\n \r\n"
            "LWMPoly3 2, 1, 0,  100, 0, 200, 0\r\n \r\n \r\n");
}

TEST(WriteTempPolygon, AFirstPolygonWithoutPointsShowsTheStartingRange) {
  WritingRun run;
  run->PolyHeader = "LWMPoly3 0, 1, 0";
  Fill(*run, {});
  WriteTempPolygon(*run);
  EXPECT_EQ(run.Written(), "LWMPoly3 0, 1, 0,  32000, 0,-32000, 0\r\n \r\n \r\n");
}

TEST(WriteTempPolygon, NumbersInTheirTextForm) {
  WritingRun run;
  run->PolyHeader = "LWMPoly3 2, 1, 0";
  // The minus sign takes the place of the blank that a positive number has before it, and 0.5
  // loses its leading zero.
  Fill(*run, {{12.5f, 0.5f, -12}, {256, 256, 0}});
  WriteTempPolygon(*run);
  EXPECT_EQ(run.Written(),
            "LWMPoly3 2, 1, 0, -12, 0, 0, 0\r\n \r\n"
            "      LWMPoint3   12.5,   .5,  -12\r\n"
            "      LWMPoint3   256,   256,   0\r\n \r\n");
}

}  // namespace
