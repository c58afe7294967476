#pragma once

#include <string>
#include <vector>

#include "tiles/program_name.h"

namespace tiles {

/// Runs orolift-tiles with the arguments after its name: its lines on standard output, its
/// complaints and warnings on standard error. Returns the exit status (companion/exit_status.h):
/// 0 when every tile was made or kept, 1 when an input or a tile failed, 2 for a wrong command
/// line; a failure that ends it early is thrown as a companion::Problem.
int RunTilesProgram(const std::vector<std::string>& args);

}  // namespace tiles
