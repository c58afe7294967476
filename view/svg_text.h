#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace view {

/// Appends `v` rounded to a tenth, without a trailing ".0" ("12", "-3.5"): deterministic, and
/// quick enough for a million coordinates.
void AppendTenths(std::string& out, double v);

/// Appends the whole number `n` with a comma between thousands ("1,000,000").
void AppendCount(std::string& out, std::size_t n);

/// The number text of `v`, the form the converter writes, without its leading blank.
std::string Shown(float v);

/// Appends "#rrggbb".
void AppendColour(std::string& out, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace view
