#include "tiles/tile_making.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>

#include "companion/checked_reading.h"
#include "companion/file_names.h"
#include "companion/placed_file.h"
#include "companion/whole_files.h"
#include "tiles/number_texts.h"
#include "tiles/sampling.h"
#include "tiles/tile_header.h"
#include "tiles/tile_layout.h"
#include "tiles/tile_order.h"
#include "tiles/void_filling.h"

namespace tiles {

namespace {

namespace fs = std::filesystem;

// The points around a tile that the void filling sees too, so that a void at a tile's edge is
// filled from both sides and neighbouring tiles agree closely on their shared edge.
constexpr int kFillMargin = 100;

// The inputs that gave heights, by their file names: all of them, or the first three and how
// many more.
std::string SourceList(const std::vector<std::string>& sources) {
  if (sources.empty()) return "no input";
  std::string list;
  std::size_t shown = sources.size() > 4 ? 3 : sources.size();
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) list += i + 1 == sources.size() ? " and " : ", ";
    list += sources[i];
  }
  if (shown < sources.size()) list += " and " + std::to_string(sources.size() - shown) + " more";
  return list;
}

std::string Join(const std::vector<std::string>& items, const char* between) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += between;
    joined += item;
  }
  return joined;
}

// The sample stored for a height: the nearest whole metre (halves to the even one), never the
// void mark. Adding and taking away 1.5 * 2^23 rounds a float of that size in the current
// rounding mode, to nearest, in a way the compiler can do for many samples at once.
inline std::int16_t Stored(float height) {
  const float clamped = std::min(std::max(height, -32767.0f), 32767.0f);
  const float rounded = (clamped + 12582912.0f) - 12582912.0f;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

namespace {

// The heights that a tile of the Earth's land holds: below them or above them, the inputs'
// numbers are likely not metres.
constexpr int kLowestOnEarth = -500, kHighestOnEarth = 9000;

// What a made tile's line tells besides its samples.
struct Made {
  std::vector<std::string> Sources;  // the inputs that gave its heights
  std::vector<std::string> Methods;  // the resamplings used
  long long Voids = 0;               // voids of the inputs in it, filled or kept
  long long Kept = 0;                // samples written as voids
  long long Outside = 0;             // samples outside the inputs, given the --outside height
  int Lowest = kVoidSample, Highest = kVoidSample;
  InventedCounts Invented;
  std::vector<unsigned char> Mask;  // InventedSample of each sample in the tile's order, or none
};

// Puts the mask of the invented samples of `made` beside the tile `name` just written in
// `folder`, or takes away an older one when nothing is invented. Returns why that failed, or "".
std::string PutMask(const fs::path& folder, TileCorner tile, const Made& made) {
  const fs::path path = folder / MaskFileName(tile);
  std::string error;
  if (made.Invented != InventedCounts{}) {
    std::string_view bytes(reinterpret_cast<const char*>(made.Mask.data()), made.Mask.size());
    companion::WriteWholeFile(path, bytes, error);
    return error;
  }
  std::error_code code;
  fs::remove(path, code);
  if (code) return "cannot take away the older " + companion::NameOf(path) + ": " + code.message();
  return "";
}

TileOutcome KeptTile(const std::string& name, const Options& options) {
  TileOutcome outcome;
  outcome.Result = TileOutcome::Kept;
  outcome.Line =
      name + ": kept, " + options.OutFolder + " holds it already (--overwrite replaces it)";
  return outcome;
}

// Writes the tile of `samples` (in the tile's order: column c from the west at c * 1201, each
// from the south) and says how it went.
TileOutcome WriteMade(TileCorner tile, const Options& options,
                      std::chrono::steady_clock::time_point start,
                      const std::vector<std::int16_t>& samples, const Made& made) {
  const std::string name = TileFileName(tile);
  TileOutcome outcome;
  HeaderFacts facts{tile, static_cast<float>(made.Highest), static_cast<float>(made.Lowest),
                    Join(made.Sources, " "), made.Invented};
  std::array<unsigned char, kHeaderBytes> header = MakeHeader(facts);
  // The samples low byte first: as they lie in memory on a little-endian machine.
  std::span<const unsigned char> body(reinterpret_cast<const unsigned char*>(samples.data()),
                                      samples.size() * 2);
  std::vector<unsigned char> swapped;
  if constexpr (std::endian::native != std::endian::little) {
    swapped.resize(body.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      auto u = static_cast<std::uint16_t>(samples[i]);
      swapped[2 * i] = static_cast<unsigned char>(u & 0xff);
      swapped[2 * i + 1] = static_cast<unsigned char>(u >> 8);
    }
    body = swapped;
  }

  // A read of an input that failed may have given any sample of the tile.
  if (std::string failed = companion::FailedReadText(); !failed.empty()) {
    outcome.Line = name + ": not made: " + failed;
    return outcome;
  }
  std::string why;
  auto bytes = [](std::span<const unsigned char> part) {
    return std::string_view(reinterpret_cast<const char*>(part.data()), part.size());
  };
  companion::Placing written =
      companion::PlaceFile(companion::PathOf(options.OutFolder) / companion::PathOf(name),
                           {bytes(header), bytes(body)}, options.Overwrite, why);
  if (written == companion::Placing::Failed) {
    outcome.Line = name + ": " + why;
    return outcome;
  }
  if (written == companion::Placing::Existed) return KeptTile(name, options);
  // A tile without the mask that tells its invented samples is not left behind.
  if (std::string problem = PutMask(companion::PathOf(options.OutFolder), tile, made);
      !problem.empty()) {
    std::error_code ignored;
    fs::remove(companion::PathOf(options.OutFolder) / name, ignored);
    outcome.Line = name + ": " + problem;
    return outcome;
  }

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string line = name + ": from " + SourceList(made.Sources) + ", " +
                     (made.Methods.empty() ? "no resampling" : Join(made.Methods, " and "));
  const std::string voids = Grouped(made.Voids) + (made.Voids == 1 ? " void" : " voids");
  if (made.Voids == 0)
    line += ", no voids";
  else if (options.VoidHandling == Voids::Fill)
    line += ", " + voids + " filled";
  else
    line += ", " + voids + " kept";
  if (made.Outside > 0)
    line += ", " + Grouped(made.Outside) + " outside the inputs set to " +
            std::to_string(*options.Outside);
  if (made.Kept < kTileSamples)
    line +=
        ", heights " + std::to_string(made.Lowest) + " to " + std::to_string(made.Highest) + " m";
  if (made.Invented != InventedCounts{}) line += ", marked in " + MaskFileName(tile);
  char time[32];
  std::snprintf(time, sizeof time, ", %.2f s", seconds);
  line += time;
  outcome.Result = TileOutcome::Made;
  outcome.Line = line;
  if (made.Kept > 0)
    outcome.Warnings.push_back(name + " keeps " + Grouped(made.Kept) +
                               (made.Kept == 1 ? " void" : " voids") +
                               " as -32768, which orolift takes as a height");
  if (made.Kept < kTileSamples && (made.Lowest < kLowestOnEarth || made.Highest > kHighestOnEarth))
    outcome.Warnings.push_back(name + ": heights " + std::to_string(made.Lowest) + " to " +
                               std::to_string(made.Highest) + " m go beyond " +
                               std::to_string(kLowestOnEarth) + " to " + Grouped(kHighestOnEarth) +
                               " m, as no land on the Earth does: are the inputs' samples metres? "
                               "(--units names their unit)");
  return outcome;
}

// The voids of the inputs within the tile of a grid with `margin`.
long long CountVoids(const Samples& samples, const SampleGrid& grid, int margin) {
  long long n = 0;
  for (int r = margin; r < margin + kTileSide; ++r)
    for (int x = margin; x < margin + kTileSide; ++x) {
      std::size_t at = grid.Index(x, r);
      n += samples.Covered[at] && std::isnan(samples.Values[at]);
    }
  return n;
}

// Which samples of the tile are invented, into `made`'s mask and counts: the voids about to be
// filled (with `fill`), and the places outside every input (with `outside`, set by --outside).
void MarkInvented(const Samples& samples, const SampleGrid& grid, int margin, bool fill,
                  bool outside, Made& made) {
  std::vector<unsigned char> mask_rows(static_cast<std::size_t>(kTileSamples), kMeasured);
  for (int r = 0; r < kTileSide; ++r)
    for (int x = 0; x < kTileSide; ++x) {
      const std::size_t at = grid.Index(margin + x, margin + r);
      unsigned char& sample = mask_rows[static_cast<std::size_t>(r) * kTileSide + x];
      if (!samples.Covered[at])
        sample = outside ? kSetOutside : kMeasured;
      else if (fill && std::isnan(samples.Values[at]))
        sample = kFilled;
      made.Invented.Filled += sample == kFilled;
      made.Invented.Outside += sample == kSetOutside;
    }
  if (made.Invented != InventedCounts{}) made.Mask = InTileOrder(mask_rows);
}

// The samples rounded, voids marked, and the lowest and highest taken into `made`, in one pass
// in the order of the grid (rows from the north); given back in the tile's order.
std::vector<std::int16_t> RoundedSamples(const Samples& samples, const SampleGrid& grid, int margin,
                                         Made& made) {
  std::vector<std::int16_t> rows(static_cast<std::size_t>(kTileSamples));
  int lowest = 32767, highest = -32767;
  for (int r = 0; r < kTileSide; ++r) {
    const float* row = samples.Values.data() + grid.Index(margin, margin + r);
    std::int16_t* out = rows.data() + static_cast<std::size_t>(r) * kTileSide;
    for (int x = 0; x < kTileSide; ++x) {
      const bool none = std::isnan(row[x]);
      const std::int16_t value = Stored(none ? 0.0f : row[x]);
      out[x] = none ? kVoidSample : value;
      made.Kept += none;
      lowest = std::min<int>(lowest, none ? 32767 : value);
      highest = std::max<int>(highest, none ? -32767 : value);
    }
  }
  if (made.Kept < kTileSamples) made.Lowest = lowest, made.Highest = highest;
  return InTileOrder(rows);
}

// The inputs that gave the tile's heights, and how, into `made`.
void NameSources(const std::vector<Input>& inputs, const Samples& samples, Made& made) {
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    if (!samples.Gave[index]) continue;
    made.Sources.push_back(inputs[index].Label);
    std::string method = ResamplingName(samples.MethodOf[index]);
    if (std::find(made.Methods.begin(), made.Methods.end(), method) == made.Methods.end())
      made.Methods.push_back(method);
  }
}

}  // namespace

TileOutcome MakeTile(const std::vector<Input>& inputs, TileCorner tile, const Options& options,
                     bool whole_only, int warp_threads) {
  const auto start = std::chrono::steady_clock::now();
  const std::string name = TileFileName(tile);
  std::error_code error;
  if (!options.Overwrite && fs::exists(companion::PathOf(options.OutFolder) / name, error))
    return KeptTile(name, options);
  TileOutcome outcome;
  auto fail = [&](const std::string& why) {
    outcome.Result = TileOutcome::Failed;
    outcome.Line = name + ": " + why;
    return outcome;
  };

  // A tile that lies wholly on one .hgt without voids is read straight into its order.
  Made made;
  std::vector<std::int16_t> stored;
  std::vector<char> gave;
  std::string why;
  if (ReadTileDirectly(inputs, tile, options.Method, stored, made.Lowest, made.Highest, gave,
                       why)) {
    for (std::size_t index = 0; index < inputs.size(); ++index)
      if (gave[index]) made.Sources.push_back(inputs[index].Label);
    made.Methods = {ResamplingName(Resampling::Nearest)};
    return WriteMade(tile, options, start, stored, made);
  }
  if (!why.empty()) return fail(why);

  int margin = 0;
  SampleGrid grid = TileGrid(tile, margin);
  // Places outside every input, found before any sample is read.
  made.Outside = CountOutside(inputs, grid);
  if (made.Outside > 0 && !options.Outside) {
    if (whole_only) {
      outcome.Result = TileOutcome::Partial;
      outcome.Line = name + ": passed over, the inputs cover " +
                     Percent(kTileSamples - made.Outside, kTileSamples) + " of it (--tile " +
                     name.substr(0, 7) + " with --outside makes it)";
      return outcome;
    }
    return fail(Grouped(made.Outside) + " of its " + Grouped(kTileSamples) + " samples (" +
                Percent(made.Outside, kTileSamples) +
                ") lie outside every input; give the inputs that hold them, or --outside 0 " +
                "where it is sea");
  }
  Samples samples = TakeSamples(inputs, grid, options.Method, warp_threads);
  if (!samples.Error.empty()) return fail(samples.Error);
  made.Voids = CountVoids(samples, grid, margin);

  const bool fill = made.Voids > 0 && options.VoidHandling == Voids::Fill;
  if (fill) {
    // Again with the points around the tile, which the filling draws on.
    margin = kFillMargin;
    grid = TileGrid(tile, margin);
    samples = TakeSamples(inputs, grid, options.Method, warp_threads);
    if (!samples.Error.empty()) return fail(samples.Error);
  }
  MarkInvented(samples, grid, margin, fill, options.Outside.has_value(), made);

  if (options.Outside) {
    // Outside every input is the given height, which the void filling draws on as well.
    for (std::size_t i = 0; i < samples.Values.size(); ++i)
      if (!samples.Covered[i]) samples.Values[i] = static_cast<float>(*options.Outside);
  }
  if (fill) {
    if (!FillVoids(grid, samples.Values, samples.Covered, why)) return fail(why);
    long long left = CountVoids(samples, grid, margin);
    if (left > 0)
      return fail(Grouped(left) + " of its " + Grouped(made.Voids) +
                  " voids cannot be filled: there is no height near them (--voids keep writes "
                  "them as -32768)");
  }

  stored = RoundedSamples(samples, grid, margin, made);
  NameSources(inputs, samples, made);
  return WriteMade(tile, options, start, stored, made);
}

std::vector<TileCorner> TilesOfInputs(const std::vector<Input>& inputs) {
  std::set<TileCorner> found;
  for (const Input& input : inputs) {
    LonLatBox box = input.Reach;
    if (input.LonLat) {
      // The extent of the pixel centres: a .hgt's pixels reach half a sample into the next tile.
      box.West += input.Transform[1] / 2;
      box.East -= input.Transform[1] / 2;
      box.North += input.Transform[5] / 2;
      box.South -= input.Transform[5] / 2;
    }
    // Tiles whose inside the extent reaches, not only their edge.
    for (int south = static_cast<int>(std::floor(box.South)); south < box.North; ++south) {
      if (south + 1 <= box.South) continue;
      for (int west = static_cast<int>(std::floor(box.West)); west < box.East; ++west) {
        if (west + 1 <= box.West) continue;
        TileCorner tile{west, south};
        if (TileFileName(tile).empty() || found.contains(tile)) continue;
        if (!input.LonLat) {
          // The extent of a projected input is wider than the input: a sparse look at the tile
          // tells whether it touches it at all.
          SampleGrid coarse;
          coarse.West = west;
          coarse.North = south + 1;
          coarse.Spacing = 1.0 / 24;
          coarse.Side = 25;
          if (!Covers(input, coarse)) continue;
        }
        found.insert(tile);
      }
    }
  }
  std::vector<TileCorner> tiles(found.begin(), found.end());
  // From north to south, and west to east within a row.
  std::sort(tiles.begin(), tiles.end(), [](TileCorner a, TileCorner b) {
    return a.South != b.South ? a.South > b.South : a.West < b.West;
  });
  return tiles;
}

}  // namespace tiles
