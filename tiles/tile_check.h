#pragma once

#include <ostream>
#include <string>

namespace tiles {

/// Reads every tile (*.DEM) in `folder`, whatever made it, and reports per tile its size,
/// voids, lowest and highest sample and whether this tool made it. Returns the exit status:
/// 0 when every tile is whole and without voids, 1 otherwise.
int CheckTiles(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace tiles
