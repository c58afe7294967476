#pragma once

#include <cstdint>

namespace tiles {

/// Samples along each side of a tile: one every 3 arc-seconds, both edges included, so that the
/// edge columns and rows are shared with the neighbouring tiles.
constexpr int kTileSide = 1201;

/// Sample spacings per degree.
constexpr int kPerDegree = 1200;

/// The bytes of the header in front of the samples.
constexpr int kHeaderBytes = 192;

/// The bytes of one column of samples.
constexpr long kColumnBytes = 2L * kTileSide;

/// The bytes of a whole tile.
constexpr long kTileFileBytes = kHeaderBytes + kColumnBytes * kTileSide;

/// The samples of a tile.
constexpr long kTileSamples = static_cast<long>(kTileSide) * kTileSide;

/// The stored value of a sample that has no height.
constexpr std::int16_t kVoidSample = -32768;

/// Where the sample of column `c` (0 at the west edge) and row `k` (0 at the south edge) lies:
/// two bytes, the low byte first.
constexpr long SampleOffset(int c, int k) {
  return kHeaderBytes + kColumnBytes * c + 2L * k;
}

}  // namespace tiles
