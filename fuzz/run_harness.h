#pragma once

// The whole conversion in-process, for the fuzz targets of the three converting modes.

#include <cstddef>
#include <cstdint>

#include "base/run.h"

/// Runs the program once over the source `data` in `mode`: the bytes become SRC.LWM in the
/// scratch folder, the answers choose the mode, name the source and, in mode ReadHeights, the
/// tile folder tiles\, which holds the four tiles of cell 401/116 (and, under the names of the
/// tiles at 0 degrees, the same four again, for sources without a usable cell line). The run
/// must end with status 0 or 255, close every channel, leave the source and the tiles as they
/// were, and end the way its status says; anything else stops the fuzzer.
void FuzzOneRun(const std::uint8_t* data, std::size_t size, ConversionMode mode);
