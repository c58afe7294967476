#pragma once

#include <cstddef>
#include <string>

namespace companion {

/// `n` and the word for one or for many of a thing: "1 polygon", "3 polygons".
inline std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace companion
