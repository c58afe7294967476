#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "companion/lwm_file.h"
#include "companion/polygon_facts.h"
#include "companion/tile_masks.h"

namespace view {

/// What a point is marked for; both may hold.
enum PointMark : std::uint8_t {
  kVoidMark = 1,     ///< its height is a void of the elevation data taken as a height
  kOutsideMark = 2,  ///< it lies outside the cell
};

/// The height of a void of the elevation data, which the converter takes as a height.
constexpr float kVoidHeight = -32768;

/// The heights of a file and the points and polygons that need a look.
struct Marks {
  companion::LwmForm Form = companion::LwmForm::Source;
  /// In an output, how many metres one step of 0..255 stands for (from the headers' range),
  /// and that range; 1 and no range when no header carries one.
  double MetresPerStep = 1;
  bool HasRange = false;
  float RangeLowest = 0, RangeHighest = 0;

  /// Each polygon's kind and name, as its header gives them; empty when not read.
  std::vector<companion::HeaderFacts> Headers;
  /// Only water polygons are marked for a spread of heights (a lake's points should lie
  /// level; on land a spread is the terrain's).
  bool WaterOnly = false;
  /// The points that took their height from an invented sample of the tiles (a void filled, a
  /// place set by --outside), when the tiles' masks were read.
  bool InventedKnown = false;
  companion::InventedPoints Invented;

  std::vector<std::uint8_t> Points;  ///< PointMark bits of each point
  std::vector<bool> Spread;          ///< each polygon: its heights differ by more than the limit
  std::size_t Voids = 0, Outside = 0, SpreadPolygons = 0;

  /// The lowest and highest height of the points that are no voids, and where they are.
  bool HasHeights = false;
  float Lowest = 0, Highest = 0;
  std::size_t LowestPoint = 0, HighestPoint = 0;
};

/// Marks the points of `file`, read as `form`, and the polygons whose heights differ by more
/// than `spread_metres` metres: with `headers` (each polygon's facts) and `water_only`, only
/// those of water. In a temporary file a void is the height -32768; in an output,
/// whose heights are scaled over the headers' range, a point at 0 of a range that starts at
/// -32768. A point lies outside the cell when its place is west, east, north or south of it;
/// the cell's edges belong to it.
Marks MarkFile(const companion::LwmFile& file, companion::LwmForm form, double spread_metres,
               std::vector<companion::HeaderFacts> headers = {}, bool water_only = false);

/// Whether the polygon `p` of `marks` is water, land or neither (-1) by its header.
int KindOf(const Marks& marks, std::size_t p);

}  // namespace view
