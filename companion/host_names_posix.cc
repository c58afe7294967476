/*
 * Passes names through unchanged in both directions, since the host layer takes them as they are.
 */
#include "companion/file_names.h"
#include "companion/host_names.h"

namespace companion {

std::optional<std::string> HostName(std::string_view name) {
  return std::string(name);
}

std::filesystem::path PathOfHostName(std::string_view host_name) {
  return PathOf(host_name);
}

}  // namespace companion
