#include "lifting/source_lines.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/texts.h"
#include "lifting/line_writer.h"
#include "lifting/point_conversion.h"
#include "lifting/polygon_header.h"
#include "lifting/source_pass.h"
#include "terrain/cell_locator.h"
#include "tests/scratch_folder.h"

namespace {

TEST(SourceLines, AreTheLinesOfTheBundledExample) {
  EXPECT_EQ(CellLine({401, 116}), "lwmcellid        16, 401, 116");
  EXPECT_EQ(AreaLine(12, 7), "lwmdataareadrawpolygons 1, 0, 0, 12, 7");
  EXPECT_EQ(PolygonHeaderLine(12, 1, "Mooswald lake"), "lwmpoly2 12, 1, 0, 0 ; Mooswald lake");
  EXPECT_EQ(PolygonHeaderLine(6, 0, ""), "lwmpoly2 6, 0, 0, 0");
  EXPECT_EQ(PointLine(218, 128), "lwmpoint 218, 128");
}

TEST(SourceLines, ReadBackByTheConvertersOwnRules) {
  // The cell line, at the grid's corners: the cell locator finds the cell.
  const CellId cells[] = {{0, 0}, {5, 9}, {397, 114}, {767, 511}};
  for (CellId cell : cells) {
    SCOPED_TRACE(CellText(cell));
    TempFolder folder;
    folder.Put("CELL.LWM", "lwmfileheader 513, 2, 0\r\n" + CellLine(cell) + "\r\n");
    LocatedCell located = LocateCellOfFile("CELL.LWM");
    EXPECT_TRUE(located.Found);
    EXPECT_EQ(located.Cell.XCell1, cell.XCell1);
    EXPECT_EQ(located.Cell.YCell1, cell.YCell1);
  }

  // The area line, with one and two digits: the lifting pass takes its area.
  auto run = std::make_unique<::Run>();
  const int areas[][2] = {{0, 0}, {1, 25}, {31, 31}, {12, 7}};
  for (const auto& area : areas) {
    run->CurrentLine = AreaLine(area[0], area[1]);
    ReadArea(*run, SearchLower(1, run->CurrentLine, "lwmdataareadrawpolygons"));
    EXPECT_EQ(run->Xarea, area[0]);
    EXPECT_EQ(run->Yarea, area[1]);
  }

  // The polygon header, counts of one to four digits: the count and kind are read, and the
  // comment is split off as the pass splits it.
  const long counts[] = {3, 12, 256, 1000};
  for (long count : counts) {
    run->CurrentLine = PolygonHeaderLine(count, 1, "a lake; or two");
    run->Comment.clear();
    SplitComment(*run);
    EXPECT_EQ(run->Comment, "; a lake; or two");
    ReadPolyHeader(*run, SearchLower(1, run->CurrentLine, "lwmpoly2"), "lwmpoly2ex");
    EXPECT_EQ(run->PointCount, count);
    EXPECT_EQ(run->PolyHeader, "LWMPoly3 " + std::to_string(count) + ", 1, 0");
  }

  // The point line, at the area's edges.
  const int points[][2] = {{0, 0}, {256, 256}, {7, 200}};
  for (const auto& point : points) {
    std::string line = PointLine(point[0], point[1]);
    float Xp = -1, Yp = -1;
    ReadPointLine(line, SearchLower(1, line, "lwmpoint"), Xp, Yp);
    EXPECT_EQ(Xp, point[0]);
    EXPECT_EQ(Yp, point[1]);
  }
}

}  // namespace
