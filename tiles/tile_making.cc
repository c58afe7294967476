#include "tiles/tile_making.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "tiles/sampling.h"
#include "tiles/tile_file.h"
#include "tiles/tile_header.h"
#include "tiles/tile_layout.h"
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

std::string Percent(long long part, long long whole) {
  double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  char text[32];
  std::snprintf(text, sizeof text, share < 0.1 ? "%.3f%%" : "%.1f%%", share);
  // A part is never shown as the whole.
  if (part < whole && std::string(text) == "100.0%") return "99.9%";
  return text;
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

std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

TileOutcome MakeTile(const std::vector<Input>& inputs, TileCorner tile, const Options& options,
                     bool whole_only) {
  const auto start = std::chrono::steady_clock::now();
  TileOutcome outcome;
  const std::string name = TileFileName(tile);
  std::error_code error;
  if (!options.Overwrite && fs::exists(fs::path(options.OutFolder) / name, error)) {
    outcome.Result = TileOutcome::Kept;
    outcome.Line =
        name + ": kept, " + options.OutFolder + " holds it already (--overwrite replaces it)";
    return outcome;
  }
  auto fail = [&](const std::string& why) {
    outcome.Result = TileOutcome::Failed;
    outcome.Line = name + ": " + why;
    return outcome;
  };

  int margin = 0;
  SampleGrid grid = TileGrid(tile, margin);
  // Places outside every input, found before any sample is read.
  const long long outside = CountOutside(inputs, grid);
  if (outside > 0 && !options.Outside) {
    if (whole_only) {
      outcome.Result = TileOutcome::Partial;
      outcome.Line = name + ": passed over, the inputs cover " +
                     Percent(kTileSamples - outside, kTileSamples) + " of it (--tile " +
                     name.substr(0, 7) + " with --outside makes it)";
      return outcome;
    }
    return fail(Grouped(outside) + " of its " + Grouped(kTileSamples) + " samples (" +
                Percent(outside, kTileSamples) +
                ") lie outside every input; give the inputs that hold them, or --outside 0 " +
                "where it is sea");
  }
  Samples samples = TakeSamples(inputs, grid, options.Method);
  if (!samples.Error.empty()) return fail(samples.Error);

  // Voids within the tile.
  auto count_voids = [](const Samples& s, const SampleGrid& g, int m) {
    long long n = 0;
    for (int r = m; r < m + kTileSide; ++r)
      for (int x = m; x < m + kTileSide; ++x) {
        std::size_t at = g.Index(x, r);
        n += s.Covered[at] && std::isnan(s.Values[at]);
      }
    return n;
  };
  const long long voids = count_voids(samples, grid, margin);

  if (voids > 0 && options.VoidHandling == Voids::Fill) {
    // Again with the points around the tile, which the filling draws on.
    margin = kFillMargin;
    grid = TileGrid(tile, margin);
    samples = TakeSamples(inputs, grid, options.Method);
    if (!samples.Error.empty()) return fail(samples.Error);
  }
  if (options.Outside) {
    // Outside every input is the given height, which the void filling draws on as well.
    for (std::size_t i = 0; i < samples.Values.size(); ++i)
      if (!samples.Covered[i]) samples.Values[i] = static_cast<float>(*options.Outside);
  }
  if (voids > 0 && options.VoidHandling == Voids::Fill) {
    std::string why;
    if (!FillVoids(grid, samples.Values, samples.Covered, why)) return fail(why);
    long long left = count_voids(samples, grid, margin);
    if (left > 0)
      return fail(Grouped(left) + " of its " + Grouped(voids) +
                  " voids cannot be filled: there is no height near them (--voids keep writes "
                  "them as -32768)");
  }

  // The stored samples, still in rows from the north: rounded, voids marked, and the lowest
  // and highest taken, in one pass in the order of the grid.
  std::vector<std::int16_t> stored(static_cast<std::size_t>(kTileSamples));
  long long kept = 0;
  int lowest = 32767, highest = -32767;
  for (int r = 0; r < kTileSide; ++r) {
    const float* row = samples.Values.data() + grid.Index(margin, margin + r);
    std::int16_t* out = stored.data() + static_cast<std::size_t>(r) * kTileSide;
    for (int x = 0; x < kTileSide; ++x) {
      const bool none = std::isnan(row[x]);
      const std::int16_t value = Stored(none ? 0.0f : row[x]);
      out[x] = none ? kVoidSample : value;
      kept += none;
      lowest = std::min<int>(lowest, none ? 32767 : value);
      highest = std::max<int>(highest, none ? -32767 : value);
    }
  }
  // Then in the tile's layout: columns from the west, each from the south, low byte first,
  // taken in blocks that stay in the cache.
  std::vector<unsigned char> bytes(kTileFileBytes);
  constexpr int kBlock = 64;
  for (int c0 = 0; c0 < kTileSide; c0 += kBlock)
    for (int k0 = 0; k0 < kTileSide; k0 += kBlock)
      for (int c = c0; c < std::min(c0 + kBlock, kTileSide); ++c) {
        unsigned char* column = bytes.data() + SampleOffset(c, 0);
        for (int k = k0; k < std::min(k0 + kBlock, kTileSide); ++k) {
          auto u = static_cast<std::uint16_t>(
              stored[static_cast<std::size_t>(kTileSide - 1 - k) * kTileSide + c]);
          column[2 * k] = static_cast<unsigned char>(u & 0xff);
          column[2 * k + 1] = static_cast<unsigned char>(u >> 8);
        }
      }
  if (kept == kTileSamples) lowest = highest = kVoidSample;

  // The inputs that gave the tile's heights, and how.
  std::vector<std::string> sources, methods;
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    if (!samples.Gave[index]) continue;
    sources.push_back(inputs[index].Label);
    std::string method = ResamplingName(samples.MethodOf[index]);
    if (std::find(methods.begin(), methods.end(), method) == methods.end())
      methods.push_back(method);
  }
  HeaderFacts facts{tile, static_cast<float>(highest), static_cast<float>(lowest),
                    Join(sources, " ")};
  std::array<unsigned char, kHeaderBytes> header = MakeHeader(facts);
  std::memcpy(bytes.data(), header.data(), header.size());

  std::string why;
  WriteResult written = WriteTileFile(options.OutFolder, name, bytes, options.Overwrite, why);
  if (written == WriteResult::Failed) return fail(why);
  if (written == WriteResult::Existed) {
    outcome.Result = TileOutcome::Kept;
    outcome.Line =
        name + ": kept, " + options.OutFolder + " holds it already (--overwrite replaces it)";
    return outcome;
  }

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string line = name + ": from " + SourceList(sources) + ", " +
                     (methods.empty() ? "no resampling" : Join(methods, " and "));
  if (voids == 0)
    line += ", no voids";
  else if (options.VoidHandling == Voids::Fill)
    line += ", " + Grouped(voids) + (voids == 1 ? " void" : " voids") + " filled";
  else
    line += ", " + Grouped(voids) + (voids == 1 ? " void" : " voids") + " kept";
  if (outside > 0)
    line +=
        ", " + Grouped(outside) + " outside the inputs set to " + std::to_string(*options.Outside);
  if (kept < kTileSamples)
    line += ", heights " + std::to_string(lowest) + " to " + std::to_string(highest) + " m";
  char time[32];
  std::snprintf(time, sizeof time, ", %.2f s", seconds);
  line += time;
  outcome.Result = TileOutcome::Made;
  outcome.Line = line;
  if (kept > 0)
    outcome.Warning = name + " keeps " + Grouped(kept) + (kept == 1 ? " void" : " voids") +
                      " as -32768, which orolift takes as a height";
  return outcome;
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
