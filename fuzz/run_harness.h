#pragma once

// The whole conversion in-process, for the fuzz targets of the three converting modes.

#include <cstddef>
#include <cstdint>

#include "base/run.h"

/// Runs the program once over the source `data` in `mode`, every file in memory: the bytes
/// become SRC.LWM, the answers choose the mode, name the source and, in mode ReadHeights, the
/// tile folder tiles\, which holds the four tiles of cell 401/116 (and, under the names of the
/// tiles at 0 degrees, the same four again, for sources without a usable cell line), laid out
/// once. The run must end with status 0, 1 (a missing tile) or 255, close every channel, leave
/// the source and the tiles as they were, leave no output when it fails, and end the way its
/// status says; anything else stops the fuzzer.
void FuzzOneRun(const std::uint8_t* data, std::size_t size, ConversionMode mode);
