#include "tiles/sampling.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_alg.h>
#include <gdal_utils.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "companion/problem.h"
#include "tiles/tile_order.h"

namespace tiles {

namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Whether the pixels of `input` reach the grid's extent widened by `pad` degrees.
bool Reaches(const Input& input, const SampleGrid& grid, double pad) {
  double east = grid.West + (grid.Side - 1) * grid.Spacing;
  double south = grid.North - (grid.Side - 1) * grid.Spacing;
  return input.Reach.West <= east + pad && input.Reach.East >= grid.West - pad &&
         input.Reach.South <= grid.North + pad && input.Reach.North >= south - pad;
}

// Marks in `covered` the points of `grid` that lie on the pixels of `input`, void or not, and
// returns how many.
long MarkCoverage(const Input& input, const SampleGrid& grid, std::vector<unsigned char>& covered) {
  constexpr double kEdge = 1e-6;  // points on the outer edge of the pixels count as on them
  long count = 0;
  const std::array<double, 6>& t = input.Transform;
  if (input.LonLat) {
    // The points on the pixels form a rectangle of the grid.
    auto inside = [](double place, int size) { return place >= -kEdge && place <= size + kEdge; };
    int x_lo = grid.Side, x_hi = -1;
    for (int x = 0; x < grid.Side; ++x)
      if (inside((grid.West + x * grid.Spacing - t[0]) / t[1], input.Width))
        x_lo = std::min(x_lo, x), x_hi = x;
    if (x_hi < 0) return 0;
    for (int r = 0; r < grid.Side; ++r) {
      if (!inside((t[3] - (grid.North - r * grid.Spacing)) / -t[5], input.Height)) continue;
      std::fill(covered.begin() + static_cast<long>(grid.Index(x_lo, r)),
                covered.begin() + static_cast<long>(grid.Index(x_hi, r)) + 1, 1);
      count += x_hi - x_lo + 1;
    }
    return count;
  }
  GDALDatasetH data = input.Handle();
  char** options = CSLSetNameValue(nullptr, "DST_SRS", LonLatWgs84Wkt().c_str());
  ClearGdalMessage();
  void* exact = GDALCreateGenImgProjTransformer2(data, nullptr, options);
  CSLDestroy(options);
  // It was made when the input was opened; without it no point could be found on the input, and
  // the tile would be made as if the input were not there.
  if (!exact)
    companion::Fail(input.Name + ": its coordinate system cannot be turned into longitude and " +
                    "latitude any more (" + GdalMessage() + "; " + ProjProblem() + ")");
  // Along each row the places are interpolated between exact ones, within a hundredth of a pixel.
  void* transformer = GDALCreateApproxTransformer(GDALGenImgProjTransform, exact, 0.01);
  std::vector<double> x(grid.Side), y(grid.Side), z(grid.Side);
  std::vector<int> ok(grid.Side);
  for (int r = 0; r < grid.Side; ++r) {
    for (int i = 0; i < grid.Side; ++i) {
      x[i] = grid.West + i * grid.Spacing;
      y[i] = grid.North - r * grid.Spacing;
      z[i] = 0;
    }
    GDALApproxTransform(transformer, TRUE, grid.Side, x.data(), y.data(), z.data(), ok.data());
    for (int i = 0; i < grid.Side; ++i) {
      if (!ok[i] || x[i] < -kEdge || x[i] > input.Width + kEdge || y[i] < -kEdge ||
          y[i] > input.Height + kEdge)
        continue;
      covered[grid.Index(i, r)] = 1;
      ++count;
    }
  }
  GDALDestroyApproxTransformer(transformer);
  GDALDestroyGenImgProjTransformer(exact);
  return count;
}

// The points x from 0 to `side` - 1 whose pixel `first` + `step` x lies from 0 to `size` - 1,
// as [lo, hi]; lo > hi when there are none.
std::pair<int, int> PixelsInside(long long first, int step, long long size, int side) {
  long long lo = first >= 0 ? 0 : (-first + step - 1) / step;
  long long hi = size - 1 - first >= 0 ? (size - 1 - first) / step : -1;
  return {static_cast<int>(std::max(lo, 0LL)), static_cast<int>(std::min<long long>(hi, side - 1))};
}

// The 16-bit sample that an input's void value `nodata` names, as a sample compared with it as
// a float would equal it; the tiles' void mark when no such sample does.
std::int16_t SampleOfVoid(double nodata) {
  const float value = static_cast<float>(nodata);
  if (!(value >= -32768.0f && value <= 32767.0f) || value != std::floor(value)) return kVoidSample;
  return static_cast<std::int16_t>(value);
}

// The bytes of an input whose samples lie in them as they are (RawRows), open with GDAL's file
// layer; not open for any other input, or when they cannot be opened, and then GDAL's plain
// reading serves.
class RawRows {
 public:
  explicit RawRows(const Input& input)
      : file_(input.RawRows.empty() ? nullptr : VSIFOpenL(input.RawRows.c_str(), "rb")) {}
  ~RawRows() {
    if (file_) VSIFCloseL(file_);
  }
  RawRows(const RawRows&) = delete;
  RawRows& operator=(const RawRows&) = delete;

  VSILFILE* File() const { return file_; }

 private:
  VSILFILE* file_;
};

// Reads the 16-bit samples of `input` in `columns` columns from `x` and `rows` rows from `y`
// (rows from the north) into `out`, a row after another: from `raw` when it is open, the whole
// rows in one read (`spare` holding them when only some columns are wanted), else with GDAL's
// plain reading. Returns false, with GDAL's message, when the reading fails.
bool ReadShorts(const Input& input, const RawRows& raw, int x, int y, int columns, int rows,
                std::int16_t* out, std::vector<std::int16_t>& spare) {
  VSILFILE* file = raw.File();
  if (!file)
    return GDALRasterIO(GDALGetRasterBand(input.Handle(), 1), GF_Read, x, y, columns, rows, out,
                        columns, rows, GDT_Int16, 0, 0) == CE_None;
  const std::size_t count = static_cast<std::size_t>(input.Width) * rows;
  std::int16_t* whole = out;
  if (columns != input.Width) {
    spare.resize(count);
    whole = spare.data();
  }
  const auto offset = static_cast<vsi_l_offset>(y) * static_cast<vsi_l_offset>(input.Width) * 2;
  if (VSIFSeekL(file, offset, SEEK_SET) != 0 || VSIFReadL(whole, 2, count, file) != count) {
    CPLError(CE_Failure, CPLE_FileIO, "%s: short read", input.RawRows.c_str());
    return false;
  }
  if constexpr (std::endian::native == std::endian::little) GDALSwapWords(whole, 2, count, 2);
  if (whole != out)
    for (int r = 0; r < rows; ++r)
      std::copy_n(whole + static_cast<std::size_t>(r) * input.Width + x, columns,
                  out + static_cast<std::size_t>(r) * columns);
  return true;
}

// How the samples of an input become metres.
struct Metres {
  double Scale = 1, Offset = 0;
};

// Takes the heights of one row of an input's samples, every `step`th of `from`, into the
// grid's points `values` that have none yet, in metres as `metres` makes them unless
// `in_metres`. Returns whether it took any.
template <bool in_metres, typename T>
bool TakeRow(const T* from, int step, int points, float nodata, Metres metres, float* values) {
  bool took = false;
  for (int p = 0; p < points; ++p) {
    const float value = static_cast<float>(from[static_cast<std::size_t>(p) * step]);
    // A height (not a void of the input, nor the tiles' void mark) where there is none yet.
    const bool take =
        !std::isnan(value) && value != nodata && value != -32768.0f && std::isnan(values[p]);
    float height = value;
    if constexpr (!in_metres)
      height = static_cast<float>(metres.Scale * static_cast<double>(value) + metres.Offset);
    values[p] = take ? height : values[p];
    took |= take;
  }
  return took;
}

// TakeRow of the samples of an input, in metres as they are or made so.
template <typename T>
bool TakeRow(const T* from, int step, int points, float nodata, const Input& input, float* values) {
  if (input.InMetres()) return TakeRow<true>(from, step, points, nodata, Metres{}, values);
  return TakeRow<false>(from, step, points, nodata, Metres{input.Scale, input.Offset}, values);
}

// Copies the samples of an input whose pixel centres hold the grid's points, with GDAL's plain
// reading; points that already have a height keep it. Returns whether it gave any height.
bool ReadOnLattice(const Input& input, int index, const SampleGrid& grid, Samples& into) {
  const std::array<double, 6>& t = input.Transform;
  long long column0 = std::llround((grid.West - t[0]) / t[1] - 0.5);
  long long row0 = std::llround((t[3] - grid.North) / -t[5] - 0.5);
  auto [x_lo, x_hi] = PixelsInside(column0, input.StepX, input.Width, grid.Side);
  auto [r_lo, r_hi] = PixelsInside(row0, input.StepY, input.Height, grid.Side);
  if (x_lo > x_hi || r_lo > r_hi) return false;

  // 16-bit samples, those of every .hgt, come as they are; all others as floats.
  const bool whole = input.Type == GDT_Int16;
  const int columns = input.StepX * (x_hi - x_lo) + 1;
  const int first_column = static_cast<int>(column0 + input.StepX * x_lo);
  const int points = x_hi - x_lo + 1;
  // The part of each row that lies in the tile rather than around it.
  const int in_lo = std::max(x_lo, grid.Margin),
            in_hi = std::min(x_hi, grid.Side - 1 - grid.Margin);
  // An input stored in single rows, such as a .hgt, comes in reads of a few dozen rows, or of
  // the points' rows alone when it has rows between them. One stored in blocks, such as a
  // compressed GeoTIFF, comes in reads of up to 16 MB, whose blocks GDAL decodes on several
  // threads at once.
  const int all_rows = r_hi - r_lo + 1;
  int rows_at_once = std::min(64, all_rows);
  if (input.InRows && input.StepY > 1) rows_at_once = 1;
  if (!input.InRows) {
    const std::size_t row_bytes = static_cast<std::size_t>(columns) * input.StepY * sizeof(float);
    rows_at_once = static_cast<int>(std::clamp<std::size_t>((16u << 20) / row_bytes, 1, all_rows));
  }
  const int span = input.StepY * (rows_at_once - 1) + 1;  // input rows of a full read
  const std::size_t room = static_cast<std::size_t>(columns) * span;
  std::vector<float> floats(whole ? 0 : room);
  std::vector<std::int16_t> shorts(whole ? room : 0);
  const float nodata = static_cast<float>(input.NoData);
  const RawRows raw(input);
  std::vector<std::int16_t> spare;
  bool gave = false;
  for (int r_first = r_lo; r_first <= r_hi; r_first += rows_at_once) {
    const int rows = std::min(rows_at_once, r_hi - r_first + 1);
    const int input_rows = input.StepY * (rows - 1) + 1;
    int row = static_cast<int>(row0 + static_cast<long long>(input.StepY) * r_first);
    ClearGdalMessage();
    const bool read =
        whole ? ReadShorts(input, raw, first_column, row, columns, input_rows, shorts.data(), spare)
              : GDALRasterIO(GDALGetRasterBand(input.Handle(), 1), GF_Read, first_column, row,
                             columns, input_rows, floats.data(), columns, input_rows, GDT_Float32,
                             0, 0) == CE_None;
    if (!read) {
      into.Error = input.Name + ": cannot be read: " + GdalMessage();
      return gave;
    }
    for (int i = 0; i < rows; ++i) {
      const int r = r_first + i;
      const std::size_t at = grid.Index(x_lo, r);
      const std::size_t offset = static_cast<std::size_t>(i) * input.StepY * columns;
      std::fill_n(into.Covered.begin() + static_cast<long>(at), points, 1);
      float* values = into.Values.data() + at;
      // The row in three pieces: before the tile, in it, after it; only the middle one counts
      // for the inputs that gave the tile's heights.
      const int cuts[4] = {x_lo, std::clamp(in_lo, x_lo, x_hi + 1),
                           std::clamp(in_hi + 1, x_lo, x_hi + 1), x_hi + 1};
      for (int piece = 0; piece < 3; ++piece) {
        const int from_x = cuts[piece], count = cuts[piece + 1] - cuts[piece];
        if (count <= 0) continue;
        const std::size_t skip = offset + static_cast<std::size_t>(from_x - x_lo) * input.StepX;
        float* to = values + (from_x - x_lo);
        bool took = whole ? TakeRow(shorts.data() + skip, input.StepX, count, nodata, input, to)
                          : TakeRow(floats.data() + skip, input.StepX, count, nodata, input, to);
        gave |= took;
        if (took && piece == 1 && r >= grid.Margin && r < grid.Side - grid.Margin)
          into.Gave[index] = 1;
      }
    }
  }
  return gave;
}

struct WarpOptionsCloser {
  void operator()(GDALWarpAppOptions* options) const { GDALWarpAppOptionsFree(options); }
};
struct VrtOptionsCloser {
  void operator()(GDALBuildVRTOptions* options) const { GDALBuildVRTOptionsFree(options); }
};

// Warps the inputs of one grid, joined into one mosaic, onto the points of `grid` with
// `method`; points that already have a height keep it. Returns whether it gave any height.
bool WarpMosaic(const std::vector<Input>& inputs, const std::vector<int>& group,
                const SampleGrid& grid, Resampling method, int threads, Samples& into) {
  const Input& first = inputs[group.front()];
  const std::string nodata = CPLSPrintf("%.17g", first.NoData);
  Dataset mosaic;
  GDALDatasetH source = first.Handle();
  if (group.size() > 1) {
    // The mosaic puts the last source on top, so the first named goes last.
    std::vector<GDALDatasetH> handles;
    for (auto it = group.rbegin(); it != group.rend(); ++it)
      handles.push_back(inputs[*it].Handle());
    CPLStringList args;
    for (const char* arg : {"-b", "1", "-srcnodata", nodata.c_str(), "-vrtnodata", nodata.c_str()})
      args.AddString(arg);
    std::unique_ptr<GDALBuildVRTOptions, VrtOptionsCloser> options(
        GDALBuildVRTOptionsNew(args.List(), nullptr));
    int usage_error = FALSE;
    ClearGdalMessage();
    mosaic.reset(GDALBuildVRT("", static_cast<int>(handles.size()), handles.data(), nullptr,
                              options.get(), &usage_error));
    if (!mosaic) {
      into.Error = "cannot join " + first.Name + " and the inputs of its grid: " + GdalMessage();
      return false;
    }
    source = mosaic.get();
  }

  GDALDriverH memory = GDALGetDriverByName("MEM");
  Dataset target(GDALCreate(memory, "", grid.Side, grid.Side, 1, GDT_Float32, nullptr));
  double transform[6] = {grid.West - grid.Spacing / 2,
                         grid.Spacing,
                         0,
                         grid.North + grid.Spacing / 2,
                         0,
                         -grid.Spacing};
  GDALSetGeoTransform(target.get(), transform);
  // From the WKT, into a coordinate system of this dataset's own: the one of LonLatWgs84 is
  // shared by the threads, and the datasets may not share it.
  GDALSetProjection(target.get(), LonLatWgs84Wkt().c_str());
  GDALRasterBandH band = GDALGetRasterBand(target.get(), 1);
  GDALSetRasterNoDataValue(band, kNone);

  CPLStringList args;
  const char* name = method == Resampling::Nearest   ? "near"
                     : method == Resampling::Cubic   ? "cubic"
                     : method == Resampling::Average ? "average"
                                                     : "bilinear";
  // No overviews, and the kernel of a point interpolation at its own width however far the
  // input is reduced; an error of at most a hundredth of a pixel in the approximated
  // reprojection.
  const std::string threads_option = "NUM_THREADS=" + std::to_string(std::max(threads, 1));
  for (const char* arg :
       {"-q", "-r", name, "-ovr", "NONE", "-et", "0.01", "-srcnodata", nodata.c_str(), "-dstnodata",
        "nan", "-wo", "INIT_DEST=NO_DATA", "-wo", threads_option.c_str()})
    args.AddString(arg);
  if (method == Resampling::Bilinear || method == Resampling::Cubic)
    for (const char* arg : {"-wo", "XSCALE=1", "-wo", "YSCALE=1"}) args.AddString(arg);
  std::unique_ptr<GDALWarpAppOptions, WarpOptionsCloser> options(
      GDALWarpAppOptionsNew(args.List(), nullptr));
  int usage_error = FALSE;
  ClearGdalMessage();
  GDALDatasetH sources[1] = {source};
  if (!GDALWarp(nullptr, target.get(), 1, sources, options.get(), &usage_error)) {
    into.Error = "cannot warp " + first.Name + ": " + GdalMessage();
    return false;
  }
  std::vector<float> values(grid.Size());
  if (GDALRasterIO(band, GF_Read, 0, 0, grid.Side, grid.Side, values.data(), grid.Side, grid.Side,
                   GDT_Float32, 0, 0) != CE_None) {
    into.Error = "cannot read the warped samples: " + GdalMessage();
    return false;
  }
  // The inputs of a mosaic share their way to metres (their grid says so), and both the
  // interpolations and the average keep it: a height of samples in other units is the same
  // height of theirs made metres.
  if (!first.InMetres())
    for (float& value : values)
      if (!std::isnan(value))
        value = static_cast<float>(first.Scale * static_cast<double>(value) + first.Offset);

  // Each point is the first covering input's, as in the mosaic.
  bool gave = false;
  for (int index : group) {
    std::vector<unsigned char> covered(grid.Size(), 0);
    if (MarkCoverage(inputs[index], grid, covered) == 0) continue;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!covered[i]) continue;
      into.Covered[i] = 1;
      if (!std::isnan(values[i]) && std::isnan(into.Values[i])) {
        into.Values[i] = values[i];
        int x = static_cast<int>(i % grid.Side), r = static_cast<int>(i / grid.Side);
        if (!into.Gave[index] && grid.InTile(x, r)) into.Gave[index] = 1;
        gave = true;
      }
    }
  }
  return gave;
}

}  // namespace

Samples TakeSamples(const std::vector<Input>& inputs, const SampleGrid& grid, Resampling method,
                    int warp_threads) {
  Samples samples;
  samples.Values.assign(grid.Size(), kNone);
  samples.Covered.assign(grid.Size(), 0);
  samples.Gave.assign(inputs.size(), 0);
  samples.MethodOf.assign(inputs.size(), Resampling::Default);

  // The inputs near the grid (with room for a kernel), grouped by their grid in the order
  // given.
  std::vector<std::vector<int>> groups;
  for (int index = 0; index < static_cast<int>(inputs.size()); ++index) {
    const Input& input = inputs[index];
    double pad = 4 * std::max(std::fabs(input.Transform[1]), std::fabs(input.Transform[5]));
    if (!input.LonLat) pad = 0.01;
    if (!Reaches(input, grid, pad)) continue;
    auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<int>& group) {
      return inputs[group.front()].GridKey == input.GridKey;
    });
    if (same == groups.end())
      groups.push_back({index});
    else
      same->push_back(index);
  }

  for (const std::vector<int>& group : groups) {
    const bool on_lattice = inputs[group.front()].OnLattice();
    Resampling used = method;
    if (used == Resampling::Default) used = on_lattice ? Resampling::Nearest : Resampling::Bilinear;
    for (int index : group) samples.MethodOf[index] = used;
    if (used == Resampling::Nearest && on_lattice) {
      for (int index : group) {
        ReadOnLattice(inputs[index], index, grid, samples);
        if (!samples.Error.empty()) return samples;
      }
      continue;
    }
    WarpMosaic(inputs, group, grid, used, warp_threads, samples);
    if (!samples.Error.empty()) return samples;
  }
  return samples;
}

bool ReadTileDirectly(const std::vector<Input>& inputs, TileCorner tile, Resampling method,
                      std::vector<std::int16_t>& samples, int& lowest, int& highest,
                      std::vector<char>& gave, std::string& error) {
  if (method != Resampling::Default && method != Resampling::Nearest) return false;
  const SampleGrid grid = TileGrid(tile, 0);
  // Inputs whose pixels are the tile's samples, in 16 bits of whole metres.
  auto own_samples = [&](const Input& input) {
    return input.StepX == 1 && input.StepY == 1 && input.InMetres() && input.Type == GDT_Int16;
  };
  auto window = [&](const Input& input) {
    const std::array<double, 6>& t = input.Transform;
    return std::pair{std::llround((grid.West - t[0]) / t[1] - 0.5),
                     std::llround((t[3] - grid.North) / -t[5] - 0.5)};
  };
  // The first input that holds the whole tile; those before it that reach the tile must be of
  // the same kind.
  std::size_t whole = 0;
  for (; whole < inputs.size(); ++whole) {
    const Input& input = inputs[whole];
    if (!Reaches(input, grid, input.LonLat ? 4 * input.Transform[1] : 0.01)) continue;
    if (!own_samples(input)) return false;
    auto [column0, row0] = window(input);
    if (column0 >= 0 && row0 >= 0 && column0 + kTileSide <= input.Width &&
        row0 + kTileSide <= input.Height)
      break;
  }
  if (whole == inputs.size()) return false;

  // The window's rows from the north, as GDAL reads them, then turned into the tile's order.
  std::vector<std::int16_t> rows(static_cast<std::size_t>(kTileSamples)), spare;
  auto [column0, row0] = window(inputs[whole]);
  ClearGdalMessage();
  if (!ReadShorts(inputs[whole], RawRows(inputs[whole]), static_cast<int>(column0),
                  static_cast<int>(row0), kTileSide, kTileSide, rows.data(), spare)) {
    error = inputs[whole].Name + ": cannot be read: " + GdalMessage();
    return false;
  }
  gave.assign(inputs.size(), 0);
  gave[whole] = 1;

  // The heights of the inputs named before it, the first named last so that it wins.
  for (std::size_t index = whole; index-- > 0;) {
    const Input& input = inputs[index];
    if (!Reaches(input, grid, 4 * input.Transform[1])) continue;
    auto [first_column, first_row] = window(input);
    auto [x_lo, x_hi] = PixelsInside(first_column, 1, input.Width, grid.Side);
    auto [r_lo, r_hi] = PixelsInside(first_row, 1, input.Height, grid.Side);
    if (x_lo > x_hi || r_lo > r_hi) continue;
    const int width = x_hi - x_lo + 1, height = r_hi - r_lo + 1;
    std::vector<std::int16_t> part(static_cast<std::size_t>(width) * height);
    if (!ReadShorts(input, RawRows(input), static_cast<int>(first_column + x_lo),
                    static_cast<int>(first_row + r_lo), width, height, part.data(), spare)) {
      error = input.Name + ": cannot be read: " + GdalMessage();
      return false;
    }
    const std::int16_t nodata = SampleOfVoid(input.NoData);
    for (int r = r_lo; r <= r_hi; ++r)
      for (int x = x_lo; x <= x_hi; ++x) {
        std::int16_t v = part[static_cast<std::size_t>(r - r_lo) * width + (x - x_lo)];
        if (v == kVoidSample || v == nodata) continue;
        rows[static_cast<std::size_t>(r) * kTileSide + x] = v;
        gave[index] = 1;
      }
  }

  // Voids by the void value of the input that holds the tile, the lowest and the highest.
  const std::int16_t nodata = SampleOfVoid(inputs[whole].NoData);
  std::int16_t low = 32767, high = -32768;
  int voids = 0;
  for (std::int16_t v : rows) {
    voids |= (v == kVoidSample) | (v == nodata);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (voids) return false;
  lowest = low;
  highest = high;
  samples = InTileOrder(rows);
  return true;
}

long long CountOutside(const std::vector<Input>& inputs, const SampleGrid& grid) {
  std::vector<unsigned char> covered(grid.Size(), 0);
  for (const Input& input : inputs)
    if (Reaches(input, grid, 0.01)) MarkCoverage(input, grid, covered);
  return std::count(covered.begin(), covered.end(), 0);
}

bool Covers(const Input& input, const SampleGrid& grid) {
  std::vector<unsigned char> covered(grid.Size(), 0);
  return Reaches(input, grid, 0.01) && MarkCoverage(input, grid, covered) > 0;
}

}  // namespace tiles
