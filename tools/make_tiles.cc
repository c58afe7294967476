// Lays out synthetic elevation tiles for the demonstration and for benchmarks:
//   make_tiles FOLDER LON LAT [LON LAT ...]
// writes FOLDER/N47E007.DEM and so on, each tile named after its south-west corner.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/tile_writer.h"

static std::string TileName(int lon, int lat) {
  char name[32];
  std::snprintf(name, sizeof name, "%c%02d%c%03d.DEM", lat < 0 ? 'S' : 'N', lat < 0 ? -lat : lat,
                lon < 0 ? 'W' : 'E', lon < 0 ? -lon : lon);
  return name;
}

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: make_tiles FOLDER LON LAT [LON LAT ...]\n");
    return 2;
  }
  std::string folder = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    int lon = std::atoi(argv[i]);
    int lat = std::atoi(argv[i + 1]);
    std::string path = folder + "/" + TileName(lon, lat);
    if (!WriteTile(path, [&](int c, int r) { return SmoothTerrain(lon, lat, c, r); })) {
      std::fprintf(stderr, "make_tiles: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
