#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// Size of an elevation tile: a 192-byte header and 1201 columns of 1201 two-byte samples.
constexpr long kTileBytes = 192 + 1201L * 2402;

/// The sample of column `column` (0 at the west edge) and row `row` (0 at the south edge).
using TileFunction = std::function<std::int16_t(int column, int row)>;

/// The bytes of a whole elevation tile, as WriteTile writes them.
std::string TileBytes(const TileFunction& sample);

/// Writes a whole elevation tile to `path`, each sample little-endian, columns one after the
/// other from the west edge, each column from the south edge. Returns false on a write error.
bool WriteTile(const std::string& path, const TileFunction& sample);

/// A sample that names its own place: low byte from the row, high byte from the column, so a
/// wrong column or row shows in the height.
std::int16_t PlaceSample(int column, int row);

/// A smooth synthetic terrain around 300 to 900 metres, continuous across tile borders, for
/// the tile at whole degrees `lon`, `lat` (its south-west corner).
std::int16_t SmoothTerrain(int lon, int lat, int column, int row);
