#pragma once

#include <cstdio>
#include <string>

#include "companion/counted.h"

namespace tiles {

using companion::Grouped;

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
