/*
 * Hands the path's own bytes to std::fopen without conversion.
 */
#include "companion/file_names.h"

namespace companion {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace companion
