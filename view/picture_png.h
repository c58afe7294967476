#pragma once

#include <string>
#include <string_view>

namespace view {

/// The PNG file, in memory, of the SVG picture `svg` rendered by librsvg at its own size, one
/// pixel a unit. A picture that cannot be rendered ends the program (a Problem).
std::string RenderPng(std::string_view svg);

}  // namespace view
