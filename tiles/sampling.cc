#include "tiles/sampling.h"

#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_utils.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

// Whether a value read from `input` is a height: not its void value, not the tile's void mark
// and a number.
bool IsHeight(const Input& input, float value) {
  return !std::isnan(value) && value != static_cast<float>(input.NoData) && value != -32768.0f;
}

// Marks in `covered` the points of `grid` that lie on the pixels of `input`, void or not, and
// returns how many.
long MarkCoverage(const Input& input, const SampleGrid& grid, std::vector<unsigned char>& covered) {
  constexpr double kEdge = 1e-6;  // points on the outer edge of the pixels count as on them
  long count = 0;
  const std::array<double, 6>& t = input.Transform;
  if (input.LonLat) {
    for (int r = 0; r < grid.Side; ++r) {
      double py = (t[3] - (grid.North - r * grid.Spacing)) / -t[5];
      if (py < -kEdge || py > input.Height + kEdge) continue;
      for (int x = 0; x < grid.Side; ++x) {
        double px = (grid.West + x * grid.Spacing - t[0]) / t[1];
        if (px < -kEdge || px > input.Width + kEdge) continue;
        covered[grid.Index(x, r)] = 1;
        ++count;
      }
    }
    return count;
  }
  char* wkt = nullptr;
  LonLatWgs84().exportToWkt(&wkt);
  char** options = CSLSetNameValue(nullptr, "DST_SRS", wkt);
  CPLFree(wkt);
  void* exact = GDALCreateGenImgProjTransformer2(input.Data.get(), nullptr, options);
  CSLDestroy(options);
  if (!exact) return 0;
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

// Copies the samples of an input whose pixel centres hold the grid's points, with GDAL's plain
// reading; points that already have a height keep it. Returns whether it gave any height.
bool ReadOnLattice(const Input& input, int index, const SampleGrid& grid, Samples& into) {
  const std::array<double, 6>& t = input.Transform;
  long long column0 = std::llround((grid.West - t[0]) / t[1] - 0.5);
  long long row0 = std::llround((t[3] - grid.North) / -t[5] - 0.5);
  auto [x_lo, x_hi] = PixelsInside(column0, input.StepX, input.Width, grid.Side);
  auto [r_lo, r_hi] = PixelsInside(row0, input.StepY, input.Height, grid.Side);
  if (x_lo > x_hi || r_lo > r_hi) return false;

  GDALRasterBandH band = GDALGetRasterBand(input.Data.get(), 1);
  const int columns = input.StepX * (x_hi - x_lo) + 1;
  const int first_column = static_cast<int>(column0 + input.StepX * x_lo);
  const int points = x_hi - x_lo + 1;
  // Rows next to each other in the input come in one read; otherwise one read a row.
  const int rows_at_once = input.StepY == 1 ? r_hi - r_lo + 1 : 1;
  std::vector<float> buffer(static_cast<std::size_t>(columns) * rows_at_once);
  bool gave = false;
  for (int r_first = r_lo; r_first <= r_hi; r_first += rows_at_once) {
    int row = static_cast<int>(row0 + static_cast<long long>(input.StepY) * r_first);
    ClearGdalMessage();
    if (GDALRasterIO(band, GF_Read, first_column, row, columns, rows_at_once, buffer.data(),
                     columns, rows_at_once, GDT_Float32, 0, 0) != CE_None) {
      into.Error = input.Name + ": cannot be read: " + GdalMessage();
      return gave;
    }
    for (int i = 0; i < rows_at_once; ++i) {
      const float* from = buffer.data() + static_cast<std::size_t>(i) * columns;
      for (int p = 0; p < points; ++p) {
        std::size_t at = grid.Index(x_lo + p, r_first + i);
        into.Covered[at] = 1;
        float value = from[static_cast<std::size_t>(p) * input.StepX];
        if (IsHeight(input, value) && std::isnan(into.Values[at])) {
          into.Values[at] = value;
          into.From[at] = index;
          gave = true;
        }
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
                const SampleGrid& grid, Resampling method, Samples& into) {
  const Input& first = inputs[group.front()];
  const std::string nodata = CPLSPrintf("%.17g", first.NoData);
  Dataset mosaic;
  GDALDatasetH source = first.Data.get();
  if (group.size() > 1) {
    // The mosaic puts the last source on top, so the first named goes last.
    std::vector<GDALDatasetH> handles;
    for (auto it = group.rbegin(); it != group.rend(); ++it)
      handles.push_back(inputs[*it].Data.get());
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
  OGRSpatialReference lonlat = LonLatWgs84();
  GDALSetSpatialRef(target.get(), OGRSpatialReference::ToHandle(&lonlat));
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
  for (const char* arg :
       {"-q", "-r", name, "-ovr", "NONE", "-et", "0.01", "-srcnodata", nodata.c_str(), "-dstnodata",
        "nan", "-wo", "INIT_DEST=NO_DATA", "-wo", "NUM_THREADS=ALL_CPUS"})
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
        into.From[i] = index;
        gave = true;
      }
    }
  }
  return gave;
}

}  // namespace

Samples TakeSamples(const std::vector<Input>& inputs, const SampleGrid& grid, Resampling method) {
  Samples samples;
  samples.Values.assign(grid.Size(), kNone);
  samples.Covered.assign(grid.Size(), 0);
  samples.From.assign(grid.Size(), -1);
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
    WarpMosaic(inputs, group, grid, used, samples);
    if (!samples.Error.empty()) return samples;
  }
  return samples;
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
