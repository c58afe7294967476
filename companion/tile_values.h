#pragma once

#include <optional>
#include <string_view>

namespace companion {

// The values of the tile maker's options as orolift-tiles takes them, and orolift-batch for it:
// one reading and one message each.

/// The height of --outside: whole metres from -32767 to 32767 (-32768 marks a void, so it is no
/// height); nothing for any other text.
std::optional<int> OutsideHeight(std::string_view text);
inline constexpr char kWrongOutside[] = "is not a height in whole metres from -32767 to 32767";

/// Whether `name` is a method of --resampling: near (as GDAL's programs name nearest), nearest,
/// bilinear, cubic, average.
bool IsResamplingName(std::string_view name);
inline constexpr char kWrongResampling[] = "is not one of near, bilinear, cubic, average";

/// Whether `name` is a way of --voids: fill or keep.
inline bool IsVoidsName(std::string_view name) {
  return name == "fill" || name == "keep";
}
inline constexpr char kWrongVoids[] = "is not one of fill, keep";

}  // namespace companion
