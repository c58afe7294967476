/*
 * Finds the running program's folder through the /proc/self/exe link; a failed read gives an empty
 * path.
 */
#include <system_error>

#include "companion/program_folder.h"

namespace companion {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return program.parent_path();
}

}  // namespace companion
