#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The program's numbers: every numeric value is a single-precision `float`; expressions are
// worked out in `long double` (a 64-bit significand) and rounded only when stored.

/// Rounds `value` to single precision, to nearest with ties to even, as a store does. A result
/// beyond the single range, or a value without a defined result, is failure 6.
float StoreSingle(long double value);

/// Appends the number text of `v` to `out`: a blank or "-", then at most seven significant
/// digits in plain or scientific form (" 12", "-3.25", " .5", " 1.234568E+07").
void AppendNumberText(std::string& out, float v);

/// The number text of `v` as a text of its own.
std::string NumberText(float v);

/// The numeric value of `t`: the number at its start, blanks inside it skipped, the rest
/// ignored; 0 when it holds no number. "&H", "&O" and "&" give whole numbers in base 16 or 8.
/// A magnitude beyond the double range is failure 6.
double NumericValue(std::string_view t);

/// The largest whole number not above `v`.
long double RoundDown(long double v);

/// `v` rounded to the nearest whole number, ties to even, which must fit a signed whole number
/// of `bits` bits (16 or 32); failure 6 otherwise.
long RoundWhole(long double v, int bits);

/// The signed 16-bit number whose low byte is the first character of `bytes` and whose high
/// byte is the second; fewer than two characters is failure 5.
std::int16_t SampleFromBytes(std::string_view bytes);
