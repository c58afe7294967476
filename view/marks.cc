/*
 * Marks a file in two passes, points first and polygons second, and gathers everything in one
 * Marks value. An output's header range is read before both, since the void test and the metres
 * per step depend on it. The polygon pass asks KindOf, which reads the headers already moved into
 * the result. A source file leaves after the point pass, with only its places outside the cell
 * marked.
 */
#include "view/marks.h"

#include <algorithm>
#include <utility>

#include "terrain/cell_size.h"

namespace view {

// Without headers every polygon gives -1, so water_only then marks no spread at all.
int KindOf(const Marks& marks, std::size_t p) {
  if (p >= marks.Headers.size() || !marks.Headers[p].HasKind) return -1;
  int kind = marks.Headers[p].Kind;
  return kind == 0 || kind == 1 ? kind : -1;
}

Marks MarkFile(const companion::LwmFile& file, companion::LwmForm form, double spread_metres,
               std::vector<companion::HeaderFacts> headers, bool water_only) {
  Marks marks;
  marks.Form = form;
  marks.Headers = std::move(headers);
  marks.WaterOnly = water_only;
  if (form == companion::LwmForm::Output) {
    // Every header of an output carries the range of the whole file; the first one counts.
    for (const companion::LwmPolygon& polygon : file.Polygons) {
      if (!polygon.HasRange) continue;
      marks.HasRange = true;
      marks.RangeLowest = polygon.RangeLowest;
      marks.RangeHighest = polygon.RangeHighest;
      double width = static_cast<double>(polygon.RangeHighest) - polygon.RangeLowest;
      // A range of 300 to 812 makes a step 2 metres; a range without width keeps 1.
      if (width > 0) marks.MetresPerStep = width / 256;
      break;
    }
  }

  marks.Points.assign(file.Points.size(), 0);
  for (std::size_t i = 0; i < file.Points.size(); ++i) {
    const companion::LwmPoint& point = file.Points[i];
    std::uint8_t& mark = marks.Points[i];
    if (point.Xpos < 0 || point.Xpos > kCellWidth || point.Ypos < 0 || point.Ypos > kCellHeight)
      mark |= kOutsideMark;
    if (form == companion::LwmForm::Temporary && point.Height == kVoidHeight) mark |= kVoidMark;
    if (form == companion::LwmForm::Output && marks.HasRange && marks.RangeLowest == kVoidHeight &&
        point.Height == 0)
      mark |= kVoidMark;
    if (mark & kOutsideMark) ++marks.Outside;
    if (mark & kVoidMark) {
      ++marks.Voids;
      // Voids stay out of the lowest and highest height, while points outside the cell still
      // count.
      continue;
    }
    if (form == companion::LwmForm::Source) continue;
    if (!marks.HasHeights || point.Height < marks.Lowest) {
      marks.Lowest = point.Height;
      marks.LowestPoint = i;
    }
    if (!marks.HasHeights || point.Height > marks.Highest) {
      marks.Highest = point.Height;
      marks.HighestPoint = i;
    }
    marks.HasHeights = true;
  }

  marks.Spread.assign(file.Polygons.size(), false);
  if (form == companion::LwmForm::Source) return marks;
  for (std::size_t p = 0; p < file.Polygons.size(); ++p) {
    const companion::LwmPolygon& polygon = file.Polygons[p];
    // An empty polygon has no first point to start from.
    if (polygon.Count == 0 || (water_only && KindOf(marks, p) != 1)) continue;
    float low = file.Points[polygon.First].Height, high = low;
    // Voids count here: in a temporary file, -32768 beside 600 spreads 33368 metres.
    for (std::size_t i = polygon.First; i < polygon.First + polygon.Count; ++i) {
      low = std::min(low, file.Points[i].Height);
      high = std::max(high, file.Points[i].Height);
    }
    double metres = (static_cast<double>(high) - low) * marks.MetresPerStep;
    if (metres > spread_metres) {
      marks.Spread[p] = true;
      ++marks.SpreadPolygons;
    }
  }
  return marks;
}

}  // namespace view
