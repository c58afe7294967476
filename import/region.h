#pragma once

#include <string>
#include <vector>

#include "terrain/cell_corner.h"
#include "terrain/cell_place.h"

namespace import {

/// The grid's size: 768 columns from 180 degrees west eastwards, 512 rows from the North Pole.
constexpr int kColumns = 768;
constexpr int kRows = 512;

/// The cells to import: chosen cells of the grid, or every cell the layers reach.
struct Region {
  bool Everywhere = true;   ///< no region given: every cell
  std::vector<bool> Cells;  ///< when not Everywhere: by row, then column
  std::vector<bool> Rows;   ///< when not Everywhere: whether a row holds a cell of the region
  std::size_t Count = 0;    ///< the cells chosen
  std::vector<std::string> Parts;  ///< what chose them, for the console ("the box 4 52.5 6 54.5")

  bool Holds(int column, int row) const {
    return Everywhere || Cells[static_cast<std::size_t>(row * kColumns + column)];
  }
};

/// Adds the cell `column`/`row` to `region`, which then is no longer everywhere.
void AddCell(Region& region, int column, int row);

/// Adds the cells that the box from longitude `west` to `east` and latitude `south` to `north`
/// (degrees of WGS 84) reaches into with some area: a box edge on a cell border takes no cell
/// beyond it. A `west` east of `east` is a box across the antimeridian. Returns what is wrong
/// with the box ("SOUTH is not south of NORTH"), or "" when it was added.
std::string AddBox(Region& region, double west, double south, double east, double north);

/// The rows of the region, from north to south, of which `first` to `last` are wanted.
std::vector<int> RegionRows(const Region& region, int first, int last);

/// The columns of the region in `row`, from west to east, of which `first` to `last` are wanted.
std::vector<int> RegionColumns(const Region& region, int row, int first, int last);

/// Rectangles (degrees of WGS 84) that together cover the cells of the region: the runs of
/// cells in each row, and those runs of the rows below that are the same, one rectangle. One
/// rectangle of the whole globe when the region is everywhere.
std::vector<GridBounds> RegionRectangles(const Region& region);

/// One rectangle around all of `rectangles` (not empty).
GridBounds RectangleAround(const std::vector<GridBounds>& rectangles);

/// `rectangles`, or when they are more than a test of each place against each is worth (64),
/// the one around them all.
std::vector<GridBounds> FewRectangles(std::vector<GridBounds> rectangles);

/// The first line of the console: "region: the box 4 52.5 6 54.5, cell 397/114: 37 cells".
std::string RegionLine(const Region& region);

/// The columns (`first`, `last`) and rows of the grid that the rectangle from `west` to
/// `east` and `north` to `south` reaches into with some area, held to the grid.
struct GridSpan {
  int FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
};
GridSpan SpanOfRectangle(double west, double south, double east, double north);

}  // namespace import
