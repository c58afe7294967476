#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/channels.h"
#include "base/texts.h"

// The short way for the point lines that make up nearly every file. A point line is read by
// searching its keyword in the lower-cased line, then the commas behind it, then taking the
// numeric value of each text between them. For the common shape of the line all of that comes
// to one look at each of its characters, right where it stands in the read window:
//
//   blanks, "lwmpoint" in any case, any one character but a comma or ";", then the numbers, each
//   of blanks, an optional sign, digits with an optional decimal point (nine digits at most, at
//   least one) and blanks; a comma ends each number but the last, which a comma, a ";" or the
//   line's end ends: its CR, or its LF in a file without CR.
//
// Every such number has the numeric value that the long way gives it: a whole number of at most
// nine digits is exact as a double, and so is the power of ten that a decimal is divided by, so
// that the one division rounds as the long way's does. Any other line, or a line that does not
// show its end in the window, is left to the long way.

namespace point_line {

/// The powers of ten that a short decimal is divided by.
inline constexpr double kTens[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

/// The keyword as one word of eight bytes, in the machine's byte order.
inline constexpr std::uint64_t kKeyword =
    std::bit_cast<std::uint64_t>(std::array<char, 8>{'l', 'w', 'm', 'p', 'o', 'i', 'n', 't'});

/// Setting the bit of 32 in every byte lower-cases the letters and turns no other character into
/// one: a letter of the keyword is matched in either case, and by nothing else.
inline constexpr std::uint64_t kLowerBits = 0x2020202020202020;

inline bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

/// Reads the number at `at` of the short shape, leaving `at` on the character that ends it: a
/// comma, or for the `Last` number also a ";" or the line end `End`. False for a text of any
/// other shape. The bytes scanned end with a NUL or Ctrl-Z, which ends every loop here.
template <bool Last, char End>
[[gnu::always_inline]] inline bool ShortNumber(const char*& at, float& value) {
  while (*at == ' ') ++at;
  bool negative = false;
  if (*at == '-' || *at == '+') negative = *at++ == '-';
  std::uint32_t whole = 0;
  const char* first = at;
  for (; IsDigit(*at); ++at) whole = whole * 10 + static_cast<std::uint32_t>(*at - '0');
  std::ptrdiff_t decimals = 0;
  const bool point = *at == '.';
  if (point) {
    const char* after = ++at;
    for (; IsDigit(*at); ++at) whole = whole * 10 + static_cast<std::uint32_t>(*at - '0');
    decimals = at - after;
  }
  // At most nine digits, so that `whole` has not wrapped.
  const std::ptrdiff_t digits = at - first - (point ? 1 : 0);
  if (digits <= 0 || digits > 9) return false;
  while (*at == ' ') ++at;
  // A blank ends the number only where nothing but its end follows: "1 2" is 12.
  const char c = *at;
  if (!(c == ',' || (Last && (c == ';' || c == End)))) return false;
  // A whole number is exact as a double, so its one rounding is that to single precision.
  const float v = decimals > 0 ? static_cast<float>(static_cast<double>(whole) / kTens[decimals])
                               : static_cast<float>(whole);
  value = negative ? -v : v;
  return true;
}

/// The place of the line end of a line of the short shape whose last number ends at `at`, in
/// `window` (as ReadShortPointLine): what follows that number is ignored up to the line end
/// `End`. False when the line end does not show in the window, is a CR right after a line feed,
/// is the window's last byte (an LF may follow beyond it) or ends a line longer than a text.
template <char End>
[[gnu::always_inline]] inline bool ShortLineEnd(std::string_view window, const char* at,
                                                std::size_t& cr) {
  const char* begin = window.data();
  const char* end = begin + window.size();
  if (*at != End) {
    const void* found = std::memchr(at, End, static_cast<std::size_t>(end - at));
    if (!found) return false;
    at = static_cast<const char*>(found);
    if (End == '\r' && at[-1] == '\n')
      return false;  // a CR right after a line feed is part of the line
  }
  cr = static_cast<std::size_t>(at - begin);
  // An LF that ends a line takes nothing after it.
  return (End == '\n' || cr + 1 < window.size()) && cr <= static_cast<std::size_t>(kMaxText);
}

/// How a point line of the temporary file starts as the polygon writer writes it.
inline constexpr char kWrittenStart[] = "      LWMPoint3  ";

/// Moves `at` past the number text of a whole number of one to seven digits as the number text
/// writes it: a blank or "-", then the digits, without a 0 before others and without "-0".
/// False, with `at` as it was, for any other text.
[[gnu::always_inline]] inline bool PastWholeNumberText(const char*& at) {
  const char sign = *at;
  if (sign != ' ' && sign != '-') return false;
  const char* first = at + 1;
  const char* digit = first;
  while (IsDigit(*digit)) ++digit;
  const std::ptrdiff_t count = digit - first;
  if (count == 0 || count > 7 || (*first == '0' && (count > 1 || sign == '-'))) return false;
  at = digit;
  return true;
}

/// PastWholeNumberText for a text that its line end `End` follows right away, which also gives
/// its value: that of the short shape (ShortNumber), a whole number below 2^24 being exact as a
/// float. False, with `at` as it was, for any other text.
template <char End>
[[gnu::always_inline]] inline bool WholeNumberTextAtEnd(const char*& at, float& value) {
  const char* text = at;
  if (!PastWholeNumberText(text) || *text != End) return false;
  std::uint32_t whole = 0;
  for (const char* digit = at + 1; digit != text; ++digit)
    whole = whole * 10 + static_cast<std::uint32_t>(*digit - '0');
  value = *at == '-' ? -static_cast<float>(whole) : static_cast<float>(whole);
  at = text;
  return true;
}

/// Whether the bytes at `at` are a comma and two blanks, the separator that the polygon writer
/// puts between the numbers of a point line. The bytes end with a NUL or Ctrl-Z.
inline bool IsWrittenSeparator(const char* at) {
  return at[0] == ',' && at[1] == ' ' && at[2] == ' ';
}

}  // namespace point_line

/// Reads a point line as the polygon writer writes it, "      LWMPoint3  " num(x) ",  " num(y)
/// ",  " num(height), at the start of `window` (as ReadShortPointLine), whose x and y are whole
/// numbers of at most seven digits: the text that the line's x and y stand in is then the
/// number texts of the values it gives them. Its height, of the short shape, goes to `height`,
/// the length of the text before the height's own (up to the blanks after the second comma) to
/// `kept`, and the place of the line end, ended as for ReadShortPointLine, to `cr`. False for
/// any other line, which ReadShortPointLine may still read.
template <char End>
bool ReadWrittenPointLine(std::string_view window, std::size_t& kept, float& height,
                          std::size_t& cr) {
  constexpr std::size_t kStart = sizeof point_line::kWrittenStart - 1;
  if (window.size() < kStart + 12) return false;  // two numbers and the shortest height
  const char* begin = window.data();
  if (std::memcmp(begin, point_line::kWrittenStart, kStart) != 0) return false;
  const char* at = begin + kStart;
  if (!point_line::PastWholeNumberText(at) || !point_line::IsWrittenSeparator(at)) return false;
  at += 3;
  if (!point_line::PastWholeNumberText(at) || !point_line::IsWrittenSeparator(at)) return false;
  kept = static_cast<std::size_t>(at + 3 - begin);
  // The height's text starts after the comma; it is the number text of a whole number and ends
  // the line, mostly.
  const char* text = at + 3;
  if (point_line::WholeNumberTextAtEnd<End>(text, height)) {
    at = text;
  } else {
    ++at;
    if (!point_line::ShortNumber<true, End>(at, height)) return false;
  }
  return point_line::ShortLineEnd<End>(window, at, cr);
}

/// Reads a point line of the short shape at the start of `window` (the bytes of a read window,
/// as PlainWindow shows them, followed by a NUL or Ctrl-Z) whose lines end with `End`, a CR or
/// the LF of a file without CR: its `Count` numbers into `numbers`, and the place of the line
/// end into `cr`. False for any other line; nothing is read then.
template <int Count, char End = '\r'>
bool ReadShortPointLine(std::string_view window, float (&numbers)[Count], std::size_t& cr) {
  if (window.size() < 12) return false;  // the keyword and two numbers, at the least
  const char* begin = window.data();
  const char* at = begin;
  while (*at == ' ') ++at;
  if (window.size() - static_cast<std::size_t>(at - begin) < 9) return false;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if ((word | point_line::kLowerBits) != point_line::kKeyword) return false;
  // The character after the keyword is never part of the first number.
  const char skipped = at[8];
  if (skipped == ',' || skipped == ';' || skipped == '\r' || skipped == '\n') return false;
  at += 9;
  // Each number but the last is followed by its comma.
  for (int i = 0; i < Count - 1; ++i, ++at)
    if (!point_line::ShortNumber<false, End>(at, numbers[i])) return false;
  if (!point_line::ShortNumber<true, End>(at, numbers[Count - 1])) return false;
  return point_line::ShortLineEnd<End>(window, at, cr);
}

/// ReadShortPointLine at the next line of text-reading channel `number`, in its window
/// (PlainWindow) and with its line end (LineEndOf); `end` is the place of that line end, for
/// TakePlainLine.
template <int Count>
bool ReadShortPointLineOf(Channels& channels, int number, float (&numbers)[Count],
                          std::size_t& end) {
  const std::string_view window = PlainWindow(channels, number);
  return LineEndOf(channels, number) == '\r'
             ? ReadShortPointLine<Count, '\r'>(window, numbers, end)
             : ReadShortPointLine<Count, '\n'>(window, numbers, end);
}
