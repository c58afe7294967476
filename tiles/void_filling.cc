#include "tiles/void_filling.h"

#include <gdal_alg.h>

#include <algorithm>
#include <cmath>

#include "tiles/gdal_support.h"

namespace tiles {

namespace {

// The farthest any void on the inputs lies from a height, in samples (a 3-4 chamfer distance,
// within a few per cent of the true one); -1 when the grid has no height at all.
int FarthestVoid(const SampleGrid& grid, const std::vector<float>& values,
                 const std::vector<unsigned char>& covered) {
  constexpr int kFar = 1 << 29;
  const int side = grid.Side;
  std::vector<int> distance(values.size());
  bool any_height = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    distance[i] = std::isnan(values[i]) ? kFar : 0;
    any_height = any_height || distance[i] == 0;
  }
  if (!any_height) return -1;
  auto relax = [&](int x, int r, int dx, int dr, int step) {
    int nx = x + dx, nr = r + dr;
    if (nx < 0 || nr < 0 || nx >= side || nr >= side) return;
    int& here = distance[grid.Index(x, r)];
    here = std::min(here, distance[grid.Index(nx, nr)] + step);
  };
  for (int r = 0; r < side; ++r)
    for (int x = 0; x < side; ++x) {
      relax(x, r, -1, 0, 3);
      relax(x, r, 0, -1, 3);
      relax(x, r, -1, -1, 4);
      relax(x, r, 1, -1, 4);
    }
  int farthest = 0;
  for (int r = side - 1; r >= 0; --r)
    for (int x = side - 1; x >= 0; --x) {
      relax(x, r, 1, 0, 3);
      relax(x, r, 0, 1, 3);
      relax(x, r, 1, 1, 4);
      relax(x, r, -1, 1, 4);
      if (covered[grid.Index(x, r)]) farthest = std::max(farthest, distance[grid.Index(x, r)]);
    }
  return (farthest + 2) / 3;
}

}  // namespace

bool FillVoids(const SampleGrid& grid, std::vector<float>& values,
               const std::vector<unsigned char>& covered, std::string& error) {
  GDALDriverH memory = GDALGetDriverByName("MEM");
  Dataset heights(GDALCreate(memory, "", grid.Side, grid.Side, 1, GDT_Float32, nullptr));
  Dataset valid(GDALCreate(memory, "", grid.Side, grid.Side, 1, GDT_Byte, nullptr));
  if (!heights || !valid) {
    error = "no memory for the void filling";
    return false;
  }
  std::vector<unsigned char> mask(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) mask[i] = std::isnan(values[i]) ? 0 : 255;
  GDALRasterBandH band = GDALGetRasterBand(heights.get(), 1);
  GDALRasterBandH mask_band = GDALGetRasterBand(valid.get(), 1);
  ClearGdalMessage();
  bool ok = GDALRasterIO(band, GF_Write, 0, 0, grid.Side, grid.Side, values.data(), grid.Side,
                         grid.Side, GDT_Float32, 0, 0) == CE_None &&
            GDALRasterIO(mask_band, GF_Write, 0, 0, grid.Side, grid.Side, mask.data(), grid.Side,
                         grid.Side, GDT_Byte, 0, 0) == CE_None;
  // The filling's work grows with its reach, and its heights change little once the search
  // from each void meets heights on all sides: twice the farthest void's distance, in steps
  // that neighbouring tiles with similar voids share, up to the whole grid.
  int farthest = FarthestVoid(grid, values, covered);
  if (farthest < 0) return true;  // nothing to fill from
  double reach = 16;
  while (reach < 2.0 * farthest + 4 && reach < 2.0 * grid.Side) reach *= 4;
  ok = ok && GDALFillNodata(band, mask_band, reach, FALSE, 0, nullptr, nullptr, nullptr) == CE_None;
  ok = ok && GDALRasterIO(band, GF_Read, 0, 0, grid.Side, grid.Side, values.data(), grid.Side,
                          grid.Side, GDT_Float32, 0, 0) == CE_None;
  if (!ok) error = "the void filling failed: " + GdalMessage();
  return ok;
}

}  // namespace tiles
