// The floor of the tile benchmark for inputs that GDAL decodes: what making a tile costs with
// nothing but GDAL's plain reading. For each tile it reads, from every input whose pixel
// centres fall on the tile, the window of those pixels at the input's own resolution, in the
// input's own sample type (16-bit for a .hgt, floats for a Copernicus GeoTIFF), with GDAL set up
// as orolift-tiles sets it up (no side files, blocks decoded on every processor); it then takes
// the pixels on the tile's 3" lattice, rounded to whole metres, into the tile's order and writes
// the tile with a header of zeros. Inputs must lie on a lattice of 1", 3" or the like in
// longitude and latitude, as the benchmark's do.
//
//     tiles_gdal_floor OUT_FOLDER TILE[,TILE...] INPUT...      (TILE: N49E007)
//     tiles_gdal_floor --start      (GDAL loaded and its drivers registered, nothing else)
#include <cpl_conv.h>
#include <gdal.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1201, kPerDegree = 1200, kHeader = 192;

struct Tile {
  std::string Name;
  int West = 0, South = 0;
};

bool ParseTile(const std::string& name, Tile& tile) {
  int lat = 0, lon = 0;
  char ns = 0, ew = 0;
  if (name.size() != 7 || std::sscanf(name.c_str(), "%c%2d%c%3d", &ns, &lat, &ew, &lon) != 4)
    return false;
  tile = {name, ew == 'W' ? -lon : lon, ns == 'S' ? -lat : lat};
  return (ns == 'N' || ns == 'S') && (ew == 'E' || ew == 'W');
}

// The first pixel from `from` on of an axis whose centres (origin + (p + 0.5) * step) lie on
// the tile's lattice from `edge` on, with its place on that lattice, and the pixels per lattice
// spacing; false when the axis holds no point of the lattice.
bool OnLattice(long long from, long long to, double origin, double step, double edge,
               long long& pixel, long long& place, long long& stride) {
  stride = std::llround(1.0 / (kPerDegree * std::fabs(step)));
  for (pixel = from; pixel <= to && pixel < from + stride; ++pixel) {
    const double at = (origin + (static_cast<double>(pixel) + 0.5) * step - edge) * kPerDegree;
    place = std::llround(at);
    if (std::fabs(at - static_cast<double>(place)) < 1e-6) return stride >= 1;
  }
  return false;
}

// Puts the pixels of the window (`width` pixels a row, its first pixel at x0, y0 of the input
// of geotransform `t`) that lie on the tile's lattice into `samples` (column c from the west at
// c * 1201, each from the south) where `set` has none yet.
template <typename T>
void TakeLattice(const std::vector<T>& window, int width, long long x0, long long y0,
                 const double* t, const Tile& tile, std::vector<std::int16_t>& samples,
                 std::vector<char>& set) {
  const long long height = static_cast<long long>(window.size()) / width;
  long long i = 0, c = 0, step_x = 1, j = 0, k = 0, step_y = 1;
  if (!OnLattice(x0, x0 + width - 1, t[0], t[1], tile.West, i, c, step_x) ||
      !OnLattice(y0, y0 + height - 1, t[3], t[5], tile.South, j, k, step_y))
    return;
  for (; j < y0 + height && k >= 0; j += step_y, --k) {
    if (k >= kSide) continue;
    const T* row = window.data() + static_cast<std::size_t>(j - y0) * width;
    for (long long x = i, column = c; x < x0 + width && column < kSide; x += step_x, ++column) {
      if (column < 0) continue;
      const std::size_t at = static_cast<std::size_t>(column) * kSide + static_cast<std::size_t>(k);
      if (set[at]) continue;
      samples[at] = static_cast<std::int16_t>(std::lrint(row[x - x0]));
      set[at] = 1;
    }
  }
}

bool MakeTile(const Tile& tile, const std::vector<GDALDatasetH>& inputs, const std::string& out) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kSide) * kSide, -32768);
  std::vector<char> set(samples.size(), 0);
  constexpr double kEdge = 1e-6;
  for (GDALDatasetH input : inputs) {
    double t[6];
    GDALGetGeoTransform(input, t);
    const int width = GDALGetRasterXSize(input), height = GDALGetRasterYSize(input);
    // The pixels whose centres lie on the tile, its edges included.
    auto first = [&](double from, double origin, double step) {
      return static_cast<long long>(std::ceil((from - origin) / step - 0.5 - kEdge));
    };
    auto last = [&](double to, double origin, double step) {
      return static_cast<long long>(std::floor((to - origin) / step - 0.5 + kEdge));
    };
    long long x0 = std::max(0LL, first(tile.West, t[0], t[1]));
    long long x1 = std::min<long long>(width - 1, last(tile.West + 1, t[0], t[1]));
    long long y0 = std::max(0LL, first(-(tile.South + 1.0), -t[3], -t[5]));
    long long y1 = std::min<long long>(height - 1, last(-tile.South, -t[3], -t[5]));
    if (x0 > x1 || y0 > y1) continue;
    // An input whose window holds no sample that an input named before it has not given is
    // not read: the first named wins.
    long long i = 0, c = 0, step_x = 1, j = 0, k = 0, step_y = 1;
    if (!OnLattice(x0, x1, t[0], t[1], tile.West, i, c, step_x) ||
        !OnLattice(y0, y1, t[3], t[5], tile.South, j, k, step_y))
      continue;
    bool wanted = false;
    for (long long column = std::max(0LL, c);
         column <= std::min<long long>(kSide - 1, c + (x1 - i) / step_x) && !wanted; ++column)
      for (long long row = std::max(0LL, k - (y1 - j) / step_y);
           row <= std::min<long long>(kSide - 1, k) && !wanted; ++row)
        wanted = !set[static_cast<std::size_t>(column) * kSide + static_cast<std::size_t>(row)];
    if (!wanted) continue;
    const int w = static_cast<int>(x1 - x0 + 1), h = static_cast<int>(y1 - y0 + 1);
    GDALRasterBandH band = GDALGetRasterBand(input, 1);
    const std::size_t size = static_cast<std::size_t>(w) * h;
    if (GDALGetRasterDataType(band) == GDT_Int16) {
      std::vector<std::int16_t> window(size);
      if (GDALRasterIO(band, GF_Read, static_cast<int>(x0), static_cast<int>(y0), w, h,
                       window.data(), w, h, GDT_Int16, 0, 0) != CE_None)
        return false;
      TakeLattice(window, w, x0, y0, t, tile, samples, set);
    } else {
      std::vector<float> window(size);
      if (GDALRasterIO(band, GF_Read, static_cast<int>(x0), static_cast<int>(y0), w, h,
                       window.data(), w, h, GDT_Float32, 0, 0) != CE_None)
        return false;
      TakeLattice(window, w, x0, y0, t, tile, samples, set);
    }
  }
  std::vector<unsigned char> bytes(kHeader + 2 * samples.size(), 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto u = static_cast<std::uint16_t>(samples[i]);
    bytes[kHeader + 2 * i] = static_cast<unsigned char>(u & 0xff);
    bytes[kHeader + 2 * i + 1] = static_cast<unsigned char>(u >> 8);
  }
  std::FILE* file = std::fopen((out + "/" + tile.Name + ".DEM").c_str(), "wb");
  if (!file) return false;
  const std::size_t wrote = std::fwrite(bytes.data(), 1, bytes.size(), file);
  return (std::fclose(file) == 0) && wrote == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--start") {
    GDALAllRegister();
    return 0;
  }
  if (argc < 4) {
    std::fputs("usage: tiles_gdal_floor OUT_FOLDER TILE[,TILE...] INPUT... | --start\n", stderr);
    return 2;
  }
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  CPLSetConfigOption("GDAL_NUM_THREADS", "ALL_CPUS");
  GDALAllRegister();
  std::vector<Tile> tiles;
  const std::string names = argv[2];
  for (std::size_t from = 0; from <= names.size();) {
    std::size_t comma = names.find(',', from);
    if (comma == std::string::npos) comma = names.size();
    Tile tile;
    if (!ParseTile(names.substr(from, comma - from), tile)) {
      std::fprintf(stderr, "tiles_gdal_floor: %s: no tile name\n", argv[2]);
      return 2;
    }
    tiles.push_back(tile);
    from = comma + 1;
  }
  std::vector<GDALDatasetH> inputs;
  for (int i = 3; i < argc; ++i) {
    GDALDatasetH input =
        GDALOpenEx(argv[i], GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!input) {
      std::fprintf(stderr, "tiles_gdal_floor: cannot open %s\n", argv[i]);
      return 1;
    }
    inputs.push_back(input);
  }
  int status = 0;
  for (const Tile& tile : tiles)
    if (!MakeTile(tile, inputs, argv[1])) {
      std::fprintf(stderr, "tiles_gdal_floor: cannot make %s: %s\n", tile.Name.c_str(),
                   CPLGetLastErrorMsg());
      status = 1;
      break;
    }
  for (GDALDatasetH input : inputs) GDALClose(input);
  return status;
}
