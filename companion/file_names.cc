/*
 * Converts names between UTF-8 strings and paths by way of char8_t strings, and compares names
 * through those paths.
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

bool SameFile(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.starts_with("/vsi") || b.starts_with("/vsi")) return false;
  std::error_code error;
  // A file that is missing sets error instead of throwing, and the answer is false.
  return std::filesystem::equivalent(PathOf(a), PathOf(b), error) && !error;
}

}  // namespace companion
