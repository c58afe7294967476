#include "view/relief.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "companion/failure_texts.h"
#include "companion/file_names.h"
#include "companion/host_names.h"
#include "companion/problem.h"
#include "companion/tile_masks.h"
#include "companion/whole_files.h"
#include "host/failure_numbers.h"
#include "host/files.h"
#include "terrain/cell_size.h"
#include "terrain/height_sampling.h"
#include "terrain/tile_opening.h"
#include "view/marks.h"

namespace view {

namespace {

constexpr long double kSamplesPerDegree = 1201;
// Metres of one degree of latitude on a sphere of the Earth's mean radius.
constexpr double kMetresPerDegree = 111195.0;

constexpr int kDarkest = kDarkestShade;
constexpr int kLightest = kLightestShade;
// How many samples away the neighbours of a slope lie.
constexpr int kReach = 2;

// The bytes of the tile `path` (in the form the converter takes names), found as the converter
// finds a file: each part of the name without regard to letter case.
std::string ReadTile(const std::string& path, const std::string& shown) {
  std::string found;
  bool exists = false;
  if (int failure = host::Resolve(path, found, exists); failure != 0 || !exists)
    companion::Fail("cannot read the tile " +
                    companion::FailureAbout(shown, failure != 0 ? failure : kFileNotFound));
  std::string bytes, error;
  if (!companion::ReadWholeFile(companion::PathOfHostName(found), bytes, error))
    companion::Fail("cannot read the tile " + error);
  return bytes;
}

}  // namespace

std::uint8_t TintedShade(std::uint8_t shade, Invented kind) {
  if (kind == Invented::Measured || shade == kVoidShade) return shade;
  double f = std::clamp((shade - kDarkest) / double(kLightest - kDarkest), 0.0, 1.0);
  auto level = static_cast<std::uint8_t>(std::lround(f * (kTintLevels - 1)));
  return static_cast<std::uint8_t>((kind == Invented::Filled ? kFilledShades : kOutsideShades) +
                                   level);
}

std::vector<std::uint8_t> Hillshade(const std::vector<float>& heights, int columns, int rows,
                                    double dx, double dy) {
  std::vector<std::uint8_t> shades(heights.size(), kVoidShade);
  std::vector<double> lit(heights.size(), 0);
  std::vector<double> landed;
  landed.reserve(heights.size());
  auto at = [&](int column, int row) {
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    return heights[static_cast<std::size_t>(row) * columns + column];
  };
  // The light comes from the north-west (azimuth 315 degrees), 45 degrees high: a unit vector
  // to the east, north and up.
  const double light_east = -0.5, light_north = 0.5, light_up = std::sqrt(0.5);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::size_t index = static_cast<std::size_t>(row) * columns + column;
      float centre = heights[index];
      if (centre == kVoidHeight) continue;
      // Horn's differences over the eight neighbours kReach samples away, which smooths the
      // steps of whole metres on gentle slopes; a void neighbour counts as level.
      std::array<double, 9> z;
      for (int i = 0; i < 9; ++i) {
        float h = at(column + (i % 3 - 1) * kReach, row + (i / 3 - 1) * kReach);
        z[static_cast<std::size_t>(i)] = h == kVoidHeight ? centre : h;
      }
      double east = ((z[2] + 2 * z[5] + z[8]) - (z[0] + 2 * z[3] + z[6])) / (8 * kReach * dx);
      double north = ((z[0] + 2 * z[1] + z[2]) - (z[6] + 2 * z[7] + z[8])) / (8 * kReach * dy);
      // The surface's normal is (-east, -north, 1).
      double length = std::sqrt(east * east + north * north + 1);
      double shade = (-east * light_east - north * light_north + light_up) / length;
      lit[index] = std::max(0.0, shade);
      landed.push_back(lit[index]);
    }
  }
  if (landed.empty()) return shades;

  // The stretch: the 1st to the 99th percentile of the shades spread over the grey levels,
  // but never less than a tenth of the whole scale, so that flat land stays flat.
  auto percentile = [&](double fraction) {
    auto nth =
        landed.begin() + static_cast<long>(fraction * static_cast<double>(landed.size() - 1));
    std::nth_element(landed.begin(), nth, landed.end());
    return *nth;
  };
  double low = percentile(0.01), high = percentile(0.99);
  if (high - low < 0.1) {
    double middle = (low + high) / 2;
    low = middle - 0.05;
    high = middle + 0.05;
  }
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (heights[i] == kVoidHeight) continue;
    double f = std::clamp((lit[i] - low) / (high - low), 0.0, 1.0);
    shades[i] = static_cast<std::uint8_t>(std::lround(kDarkest + f * (kLightest - kDarkest)));
  }
  return shades;
}

Relief MakeRelief(const CellCorner& corner, const std::string& folder) {
  // The folder as the host layer takes names: in the DOS code page on Windows.
  std::string into = companion::HostName(folder).value_or(folder), shown = folder;
  for (std::string* name : {&into, &shown})
    if (!name->empty() && name->back() != '/' && name->back() != '\\') *name += '/';
  std::array<std::string, 4> bytes;
  TileFiles tiles;
  for (const NeededTile& tile : TilesOfCell(corner)) {
    auto place = static_cast<std::size_t>(tile.Place);
    bytes[place] = ReadTile(into + tile.FileName, shown + tile.FileName);
    tiles[place] = bytes[place];
  }
  companion::CellMasks masks;
  std::string error;
  if (!companion::ReadCellMasks(corner, folder, masks, error)) companion::Fail(error);
  const bool masked = masks.Masked();

  // The samples whose places reach into the cell: from the one under its west edge to the one
  // before the first whose place begins at or beyond its east edge, and so from north to south.
  const long double west = corner.Xoffs * kSamplesPerDegree;
  const long double east =
      (corner.Xoffs + static_cast<long double>(kCellWidth)) * kSamplesPerDegree;
  const long double north = corner.Yoffs * kSamplesPerDegree;
  const long double south =
      (corner.Yoffs - static_cast<long double>(kCellHeight)) * kSamplesPerDegree;
  Relief relief;
  relief.FirstColumn = static_cast<long>(std::floor(west));
  relief.TopRow = static_cast<long>(std::ceil(north)) - 1;
  long last_column = static_cast<long>(std::ceil(east)) - 1;
  long bottom_row = static_cast<long>(std::floor(south));
  relief.Columns = static_cast<int>(last_column - relief.FirstColumn + 1);
  relief.Rows = static_cast<int>(relief.TopRow - bottom_row + 1);

  std::vector<float> heights(static_cast<std::size_t>(relief.Columns) * relief.Rows);
  if (masked) relief.Marks.assign(heights.size(), Invented::Measured);
  std::size_t i = 0;
  for (long row = relief.TopRow; row >= bottom_row; --row) {
    // The middle of the sample's place, far from the places of its neighbours.
    float Ypos = static_cast<float>(corner.Yoffs - (row + 0.5L) / kSamplesPerDegree);
    for (long column = relief.FirstColumn; column <= last_column; ++column) {
      float Xpos = static_cast<float>((column + 0.5L) / kSamplesPerDegree - corner.Xoffs);
      // The middle of every sample whose place reaches into the cell lies in a tile it needs.
      std::optional<float> h = SampleInTiles(tiles, corner.Xoffs, corner.Yoffs, Xpos, Ypos);
      if (!h) companion::Fail("the relief reaches beyond the tiles of the cell");
      if (*h == kVoidHeight) ++relief.VoidSamples;
      if (masked) {
        companion::InventedSample mark = companion::InventedUnder(masks, Xpos, Ypos);
        if (mark != companion::kMeasured) {
          relief.Marks[i] = mark == companion::kFilled ? Invented::Filled : Invented::Outside;
          ++(mark == companion::kFilled ? relief.FilledSamples : relief.OutsideSamples);
        }
      }
      heights[i++] = *h;
    }
  }

  double latitude = (corner.YGeo1 - kCellHeight / 2.0) * 3.14159265358979323846 / 180;
  double dx = kMetresPerDegree * std::cos(latitude) / static_cast<double>(kSamplesPerDegree);
  double dy = kMetresPerDegree / static_cast<double>(kSamplesPerDegree);
  relief.Shades = Hillshade(heights, relief.Columns, relief.Rows, std::max(dx, 1.0), dy);
  for (std::size_t j = 0; j < relief.Marks.size(); ++j)
    relief.Shades[j] = TintedShade(relief.Shades[j], relief.Marks[j]);
  relief.Heights = std::move(heights);
  return relief;
}

}  // namespace view
