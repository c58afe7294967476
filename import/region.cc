/*
 * Keeps the chosen cells of the grid as flags and turns boxes of degrees into cells and cells back
 * into rectangles. AddBox checks a box, splits it at the antimeridian and adds its cells through
 * SpanOfRectangle and AddCell, which keeps Cells, Rows and Count in step. The functions that list
 * rows, columns and rectangles read those flags, and answer for the whole grid while the region is
 * everywhere.
 */
#include "import/region.h"

#include <algorithm>
#include <cmath>

#include "companion/counted.h"
#include "terrain/cell_size.h"

namespace import {

namespace {

// The grid's lines are binary fractions of a degree, so a place on a line divides to a whole
// number exactly: a rectangle's west edge takes the cell east of its line, its east edge the
// cell west of it.
int FirstIndex(double from, double size, int count) {
  // Longitude 6.1 is 186.1 from the west edge, which divides to 397.01 and gives column 397. A
  // place on the far edge of the grid would give 768 and is held to 767. The clamp comes before
  // the cast, as a double too large for an int must not be cast.
  return static_cast<int>(std::clamp(std::floor(from / size), 0.0, count - 1.0));
}

int LastIndex(double to, double size, int count) {
  // An edge on the line at 186.5625 divides to 398 and gives 397; a little beyond it gives 398.
  return static_cast<int>(std::clamp(std::ceil(to / size) - 1, 0.0, count - 1.0));
}

}  // namespace

GridSpan SpanOfRectangle(double west, double south, double east, double north) {
  GridSpan span;
  span.FirstColumn = FirstIndex(west + 180, kCellWidth, kColumns);
  // A rectangle without width on a grid line would end one column before it starts; this keeps the
  // one cell east of the line.
  span.LastColumn = std::max(span.FirstColumn, LastIndex(east + 180, kCellWidth, kColumns));
  span.FirstRow = FirstIndex(90 - north, kCellHeight, kRows);
  span.LastRow = std::max(span.FirstRow, LastIndex(90 - south, kCellHeight, kRows));
  return span;
}

void AddCell(Region& region, int column, int row) {
  // The flags have no size until the first cell, so they are made here. The column and row must
  // lie in the grid; they are not tested.
  if (region.Everywhere) {
    region.Everywhere = false;
    region.Cells.assign(static_cast<std::size_t>(kColumns) * kRows, false);
    region.Rows.assign(kRows, false);
  }
  region.Rows[static_cast<std::size_t>(row)] = true;
  std::vector<bool>::reference cell =
      region.Cells[static_cast<std::size_t>(row * kColumns + column)];
  if (!cell) ++region.Count;
  cell = true;
}

std::string AddBox(Region& region, double west, double south, double east, double north) {
  // Comes first because comparisons with a NaN are false, which would let it pass the range tests.
  // Nothing is added to the region until all tests have passed.
  for (double value : {west, south, east, north})
    if (!std::isfinite(value)) return "the box holds a number that is none";
  if (west < -180 || west > 180 || east < -180 || east > 180)
    return "WEST and EAST are longitudes from -180 to 180";
  if (south < -90 || north > 90) return "SOUTH and NORTH are latitudes from -90 to 90";
  if (south >= north) return "SOUTH is not south of NORTH";
  // 180 and -180 are one meridian, so each edge takes the sign on its box's side: 180 to -170
  // becomes -180 to -170, a single span.
  if (west == 180) west = -180;
  if (east == -180) east = 180;
  if (west == east) return "WEST and EAST are the same longitude";
  // Across the antimeridian: the part west of it, then the part east of it.
  std::vector<std::pair<double, double>> spans;
  if (west < east) {
    spans.emplace_back(west, east);
  } else {
    spans.emplace_back(west, 180);
    spans.emplace_back(-180, east);
  }
  for (auto [from, to] : spans) {
    GridSpan span = SpanOfRectangle(from, south, to, north);
    for (int row = span.FirstRow; row <= span.LastRow; ++row)
      for (int column = span.FirstColumn; column <= span.LastColumn; ++column)
        AddCell(region, column, row);
  }
  return "";
}

std::vector<int> RegionRows(const Region& region, int first, int last) {
  std::vector<int> rows;
  for (int row = std::max(first, 0); row <= std::min(last, kRows - 1); ++row) {
    if (region.Everywhere || region.Rows[static_cast<std::size_t>(row)]) rows.push_back(row);
  }
  return rows;
}

std::vector<int> RegionColumns(const Region& region, int row, int first, int last) {
  std::vector<int> columns;
  for (int column = std::max(first, 0); column <= std::min(last, kColumns - 1); ++column)
    if (region.Holds(column, row)) columns.push_back(column);
  return columns;
}

std::vector<GridBounds> RegionRectangles(const Region& region) {
  if (region.Everywhere) return {GridBounds{-180, 180, 90, -90}};
  struct Run {
    int First, Last, TopRow, BottomRow;
  };
  // open holds the runs that reach the row above, done those that can grow no more.
  std::vector<Run> done, open;
  for (int row = 0; row < kRows; ++row) {
    std::vector<Run> runs;
    for (int column = 0; column < kColumns; ++column) {
      if (!region.Holds(column, row)) continue;
      if (!runs.empty() && runs.back().Last == column - 1)
        runs.back().Last = column;
      else
        runs.push_back(Run{column, column, row, row});
    }
    // A run the same as one of the row above makes it a row taller.
    for (Run& run : runs) {
      auto above = std::find_if(open.begin(), open.end(), [&](const Run& o) {
        return o.First == run.First && o.Last == run.Last;
      });
      if (above != open.end()) {
        run.TopRow = above->TopRow;
        open.erase(above);
      }
    }
    // What is left in open found no run with the same columns in this row, so it is finished.
    done.insert(done.end(), open.begin(), open.end());
    open = runs;
  }
  done.insert(done.end(), open.begin(), open.end());
  std::vector<GridBounds> rectangles;
  for (const Run& run : done) {
    // The top left cell gives the west and north edges, the bottom right one the east and south.
    GridBounds west =
        BoundsOfCell(CornerOfCell({static_cast<float>(run.First), static_cast<float>(run.TopRow)}));
    GridBounds east = BoundsOfCell(
        CornerOfCell({static_cast<float>(run.Last), static_cast<float>(run.BottomRow)}));
    rectangles.push_back(GridBounds{west.West, east.East, west.North, east.South});
  }
  return rectangles;
}

GridBounds RectangleAround(const std::vector<GridBounds>& rectangles) {
  GridBounds all = rectangles.front();
  for (const GridBounds& r : rectangles) {
    all.West = std::min(all.West, r.West);
    all.East = std::max(all.East, r.East);
    all.North = std::max(all.North, r.North);
    all.South = std::min(all.South, r.South);
  }
  return all;
}

std::vector<GridBounds> FewRectangles(std::vector<GridBounds> rectangles) {
  // Exactly 64 are kept. From 65 on the single rectangle may also take in places outside the
  // region.
  if (rectangles.size() > 64) return {RectangleAround(rectangles)};
  return rectangles;
}

std::string RegionLine(const Region& region) {
  std::string parts;
  for (const std::string& part : region.Parts) parts += (parts.empty() ? "" : ", ") + part;
  return "region: " + parts + ": " + companion::Counted(region.Count, "cell", "cells");
}

}  // namespace import
