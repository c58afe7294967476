/*
 * Converts between names and paths through char8_t strings, which std::filesystem takes as UTF-8
 * on every system.
 */
#include "companion/file_names.h"

namespace companion {

std::filesystem::path PathOf(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path) {
  std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace companion
