/*
 * Returns a copy of the name unchanged, so never none.
 */
#include "companion/host_names.h"

namespace companion {

std::optional<std::string> HostName(std::string_view name) {
  return std::string(name);
}

}  // namespace companion
