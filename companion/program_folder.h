#pragma once

#include <filesystem>

namespace companion {

/// The folder that holds the running program's file, or an empty path when the system does not
/// say.
std::filesystem::path ProgramFolder();

}  // namespace companion
