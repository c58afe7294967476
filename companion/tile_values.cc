/*
 * Checks option values for the tile maker, matching names exactly, letter case included.
 */
#include "companion/tile_values.h"

#include <charconv>

namespace companion {

std::optional<int> OutsideHeight(std::string_view text) {
  int height = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, height);
  // The whole text must be the number: "12m" stops before its end, and "+5" or " 5" does not
  // parse.
  if (text.empty() || error != std::errc() || at != end || height < -32767 || height > 32767)
    return std::nullopt;
  return height;
}

bool IsResamplingName(std::string_view name) {
  return name == "near" || name == "nearest" || name == "bilinear" || name == "cubic" ||
         name == "average";
}

}  // namespace companion
