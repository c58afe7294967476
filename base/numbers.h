#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/failures.h"

// The program's numbers: every numeric value is a single-precision `float`; expressions are
// worked out in `long double` (a 64-bit significand) and rounded only when stored.
static_assert(LDBL_MANT_DIG == 64,
              "long double must have a 64-bit significand (x87 extended precision): the program's "
              "numbers are worked out in it and rounded once when stored, and every digit it "
              "writes depends on that");

/// Rounds `value` to single precision, to nearest with ties to even, as a store does. A result
/// beyond the single range, or a value without a defined result, is failure 6.
inline float StoreSingle(long double value) {
  if (std::isnan(value)) Fail(kOverflow);
  float stored = static_cast<float>(value);
  if (std::isinf(stored)) Fail(kOverflow);
  return stored;
}

/// Appends the number text of `v` to `out`: a blank or "-", then at most seven significant
/// digits in plain or scientific form (" 12", "-3.25", " .5", " 1.234568E+07").
void AppendNumberText(std::string& out, float v);

/// The most characters that a number text can have.
constexpr int kNumberTextMax = 16;

/// PutNumberText for any `v`: the exact decimal value rounded to seven digits.
char* PutGeneralNumberText(char* at, float v);

/// The number texts of the whole numbers below kSmallTexts, each as eight characters: the blank
/// and the digits, then what is not part of the text, and the text's length as the last one.
constexpr std::uint32_t kSmallTexts = 10000;
extern const std::array<std::array<char, 8>, kSmallTexts> kSmallNumberTexts;

/// Writes the number text of `v` to `at`, which has room for kNumberTextMax characters, and
/// returns the end of what it wrote.
inline char* PutNumberText(char* at, float v) {
  // Small whole numbers, the bulk of every file, need none of the general work: their text is
  // one copy from the table, which writes eight characters whatever the text's length. (Not a
  // number fails the first test, so nothing else converts it.)
  const float a = std::fabs(v);
  if (!(a < 1e7f) || static_cast<float>(static_cast<std::uint32_t>(a)) != a)
    return PutGeneralNumberText(at, v);
  auto whole = static_cast<std::uint32_t>(a);
  if (whole < kSmallTexts) {
    const std::array<char, 8>& text = kSmallNumberTexts[whole];
    std::memcpy(at, text.data(), 8);
    if (std::signbit(v) && whole != 0) *at = '-';  // zero of either sign is " 0"
    return at + text[7];
  }
  *at++ = std::signbit(v) ? '-' : ' ';
  int n = 1;
  for (std::uint32_t rest = whole; rest >= 10; rest /= 10) ++n;
  char* end = at + n;
  for (char* digit = end; digit != at; whole /= 10) *--digit = static_cast<char>('0' + whole % 10);
  return end;
}

/// The number text of `v` as a text of its own.
std::string NumberText(float v);

/// The numeric value of `t`: the number at its start, blanks inside it skipped, the rest
/// ignored; 0 when it holds no number. "&H", "&O" and "&" give whole numbers in base 16 or 8.
/// A magnitude beyond the double range is failure 6.
double NumericValue(std::string_view t);

/// The numeric value of `t` when it is, after its leading blanks, tabs and line feeds, a plain
/// whole number of at most nine digits that nothing goes on with: the end of `t` or a character
/// such as the comma of a point line follows. That is the bulk of every file, and this is its
/// short way; false, with `value` unchanged, for every other text.
inline bool PlainWholeValue(std::string_view t, std::uint32_t& value) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n')) ++i;
  const std::size_t first = i;
  std::uint32_t whole = 0;
  for (; i < t.size() && i - first < 9 && t[i] >= '0' && t[i] <= '9'; ++i)
    whole = whole * 10 + static_cast<std::uint32_t>(t[i] - '0');
  if (i == first) return false;
  if (i < t.size()) {
    // Another digit, the decimal point, a blank that is skipped or the exponent letter.
    const char c = t[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
        c == 'E' || c == 'e' || c == 'D' || c == 'd')
      return false;
  }
  value = whole;
  return true;
}

/// The numeric value of `t` stored in a single-precision variable.
inline float SingleValue(std::string_view t) {
  if (std::uint32_t plain; PlainWholeValue(t, plain)) return static_cast<float>(plain);
  return StoreSingle(NumericValue(t));  // a double is exact as a long double: one rounding
}

/// The largest whole number not above `v`.
inline long double RoundDown(long double v) {
  // Rounding to nearest, the mode the program always runs in, is one instruction; rounding
  // towards minus infinity directly would switch the mode there and back. The step down is
  // taken from a table, not by a branch: a point's place rounds either way about as often.
  static constexpr long double kStep[2] = {0, 1};
  long double nearest = std::rint(v);
  return nearest - kStep[nearest > v];
}

/// `v` rounded to the nearest whole number, ties to even, which must fit a signed whole number
/// of `bits` bits (16 or 32); failure 6 otherwise.
inline long RoundWhole(long double v, int bits) {
  if (std::isnan(v)) Fail(kOverflow);
  long double rounded = std::rint(v);  // the default rounding mode: ties to even
  long double high = bits == 16 ? 32767.0L : 2147483647.0L;
  if (rounded < -high - 1 || rounded > high) Fail(kOverflow);
  // A whole number of 32 bits is exact as a double, whose conversion needs no change of mode.
  return static_cast<long>(static_cast<double>(rounded));
}

/// The signed 16-bit number whose low byte is the first character of `bytes` and whose high
/// byte is the second; fewer than two characters is failure 5.
inline std::int16_t SampleFromBytes(std::string_view bytes) {
  if (bytes.size() < 2) Fail(kInvalidArgument);
  auto low = static_cast<unsigned char>(bytes[0]);
  auto high = static_cast<unsigned char>(bytes[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}
