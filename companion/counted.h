#pragma once

#include <cstddef>
#include <string>

namespace companion {

/// `n` with a comma between groups of three digits ("1,442,401"), as the companions write every
/// count.
inline std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

/// `n`, grouped, and the word for one or for many of a thing: "1 polygon", "1,024 polygons".
inline std::string Counted(std::size_t n, const char* one, const char* many) {
  return Grouped(static_cast<long long>(n)) + " " + (n == 1 ? one : many);
}

}  // namespace companion
