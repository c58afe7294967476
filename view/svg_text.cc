/*
 * Number and colour text for the SVG picture, appended to the caller's string except in Shown,
 * which returns its own.
 */
#include "view/svg_text.h"

#include <cmath>

#include "base/numbers.h"
#include "companion/counted.h"

namespace view {

void AppendTenths(std::string& out, double v) {
  // Keeps v * 10 well inside long long, since llround has no defined result beyond it.
  if (!(v > -1e9 && v < 1e9)) v = v > 0 ? 1e9 : -1e9;  // and not a number becomes -1e9
  long long tenths = std::llround(v * 10);
  // The sign is tested after rounding, so -0.04 gives "0", not "-0".
  if (tenths < 0) {
    out += '-';
    tenths = -tenths;
  }
  char digits[24];
  int n = 0;
  long long whole = tenths / 10;
  // Runs at least once, so 0.5 keeps its zero: "0.5".
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (n > 0) out += digits[--n];
  if (tenths % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
  }
}

void AppendCount(std::string& out, std::size_t n) {
  out += companion::Grouped(static_cast<long long>(n));
}

std::string Shown(float v) {
  std::string text = NumberText(v);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

void AppendColour(std::string& out, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (std::uint8_t c : {red, green, blue}) {
    // High half first: 10 gives "0a", always two digits.
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

}  // namespace view
