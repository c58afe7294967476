#pragma once

#include <string>
#include <vector>

namespace import {

/// The program's name, as its messages begin.
constexpr const char kProgram[] = "orolift-import";

/// The whole of orolift-import with the arguments `args` (those after its name); returns the
/// exit status.
int RunImportProgram(const std::vector<std::string>& args);

}  // namespace import
