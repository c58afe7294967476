#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace view {

/// The PNG file, in memory, of an image of `width` by `height` palette indices, top row first,
/// with the colours of `palette` (red, green, blue). The bytes depend on nothing but the image:
/// no time stamp, a fixed compression.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& indices,
                      const std::array<std::array<std::uint8_t, 3>, 256>& palette);

/// `bytes` in base64, as a data address takes them.
std::string Base64(const std::string& bytes);

}  // namespace view
