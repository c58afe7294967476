#pragma once

#include <cstdio>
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

/// The share of `part` in `whole` in per cent, to a tenth ("11.0%"), or to a thousandth below a
/// tenth ("0.021%"); a part less than the whole never shows as "100.0%".
inline std::string Percent(long long part, long long whole) {
  double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  char text[32];
  std::snprintf(text, sizeof text, share < 0.1 ? "%.3f%%" : "%.1f%%", share);
  if (part < whole && std::string(text) == "100.0%") return "99.9%";
  return text;
}

}  // namespace tiles
