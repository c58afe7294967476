#pragma once

#include <string>

namespace tiles {

/// `n` with a comma between groups of three digits ("1,442,401").
inline std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace tiles
