#pragma once

#include <string>

namespace tiles {

/// Reads every tile (*.DEM) in `folder`, whatever made it, and reports per tile on standard
/// output its size, voids, the samples this tool invented (as the tile's header records them),
/// lowest and highest sample and whether this tool made it. Returns the exit status: 0 when
/// every tile is whole and without voids, 1 otherwise; a folder that cannot be read, or holds no
/// tiles, ends the program (a Problem).
int CheckTiles(const std::string& folder);

}  // namespace tiles
