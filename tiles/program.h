#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tiles {

/// Runs orolift-tiles with the arguments after its name, writing its lines to `out` and its
/// complaints to `err`. Returns the exit status: 0 when every tile was made or kept, 1 when an
/// input or a tile failed, 2 for a wrong command line.
int RunTilesProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tiles
