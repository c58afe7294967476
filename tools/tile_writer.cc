/*
 * Builds an elevation tile in memory by asking a function for each sample, then writes the bytes
 * out in one go.
 */
#include "tools/tile_writer.h"

#include <cmath>
#include <cstdio>
#include <vector>

std::string TileBytes(const TileFunction& sample) {
  // Full size and zeroed from the start: the header stays zero, and the loops end exactly at 192 +
  // 1201 * 2402 = 2884994.
  std::string bytes(static_cast<std::size_t>(kTileBytes), '\0');
  std::size_t at = 192;
  for (int column = 0; column <= 1200; ++column) {
    for (int row = 0; row <= 1200; ++row) {
      // Unsigned, so that a negative sample splits cleanly: -2 becomes 0xFFFE, stored as FE FF.
      auto value = static_cast<std::uint16_t>(sample(column, row));
      bytes[at++] = static_cast<char>(value & 0xff);
      bytes[at++] = static_cast<char>(value >> 8);
    }
  }
  return bytes;
}

bool WriteTile(const std::string& path, const TileFunction& sample) {
  const std::string bytes = TileBytes(sample);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closes even after a short write; buffered bytes may fail only here.
  return std::fclose(file) == 0 && written;
}

std::int16_t PlaceSample(int column, int row) {
  // Column 882, row 765 gives 114 * 256 + 253 = 29437.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((column & 0xff) << 8 | (row & 0xff)));
}

std::int16_t SmoothTerrain(int lon, int lat, int column, int row) {
  // Degrees of the sample; column 1200 of one tile and column 0 of the next are one meridian.
  double x = lon + column / 1200.0;
  double y = lat + row / 1200.0;
  double h = 600 + 220 * std::sin(x * 5.1) * std::cos(y * 4.3) + 80 * std::sin(x * 17.0 + y * 11.0);
  return static_cast<std::int16_t>(std::lround(h));
}
