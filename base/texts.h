#pragma once

#include <string>
#include <string_view>

#include "base/failures.h"

// The text operations of the program. Texts are byte strings of at most kMaxText characters;
// positions count from 1 and a search that finds nothing gives 0. A count below 0 or a start
// position below 1 is an invalid argument (failure 5).

constexpr long kMaxText = 32767;

/// The first `n` characters of `t`, all of it when `n` reaches its length.
std::string_view Left(std::string_view t, long n);

/// The last `n` characters of `t`, all of it when `n` reaches its length.
std::string_view Right(std::string_view t, long n);

/// At most `n` characters of `t` from position `s` on; empty when `s` lies beyond the end.
inline std::string_view Mid(std::string_view t, long s, long n) {
  if (s < 1 || n < 0) Fail(kInvalidArgument);
  if (static_cast<std::size_t>(s) > t.size()) return {};
  return t.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(n));
}

/// The characters of `t` from position `s` to its end.
inline std::string_view Mid(std::string_view t, long s) {
  if (s < 1) Fail(kInvalidArgument);
  if (static_cast<std::size_t>(s) > t.size()) return {};
  return t.substr(static_cast<std::size_t>(s - 1));
}

// The searches run several times on every line, each for a keyword or a character known where
// it is called, so they are compiled there.

/// `c` lower-cased: A to Z become a to z, every other byte stays.
inline char LowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The position of the first `pattern` in `t` that begins at `s` or later, or 0.
inline long Search(long s, std::string_view t, std::string_view pattern) {
  if (t.empty()) return 0;
  if (s < 1) Fail(kInvalidArgument);
  if (static_cast<std::size_t>(s) > t.size()) return 0;
  if (pattern.empty()) return s;
  // A single character, a comma or a semicolon mostly, needs no comparison after it is found.
  std::size_t from = static_cast<std::size_t>(s - 1);
  std::size_t at = pattern.size() == 1 ? t.find(pattern[0], from) : t.find(pattern, from);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

/// Like `Search`, but in the lower-cased copy of `t`; `keyword` is given in lower case.
inline long SearchLower(long s, std::string_view t, std::string_view keyword) {
  if (t.empty()) return 0;
  if (s < 1) Fail(kInvalidArgument);
  if (static_cast<std::size_t>(s) > t.size()) return 0;
  if (keyword.empty()) return s;
  if (keyword.size() > t.size()) return 0;
  // Keywords stand near the start of short lines, so one look at each character until the
  // keyword's first letter, in either case, is quicker than library searches for both cases.
  const std::size_t size = keyword.size();
  const char* begin = t.data();
  const char* last = begin + (t.size() - size);  // the last place where the keyword fits
  for (const char* at = begin + (s - 1); at <= last; ++at) {
    if (LowerLetter(*at) != keyword[0]) continue;
    std::size_t i = 1;
    while (i < size && LowerLetter(at[i]) == keyword[i]) ++i;
    if (i == size) return static_cast<long>(at - begin) + 1;
  }
  return 0;
}

/// `t` with A to Z turned into a to z; every other byte, 128 to 255 included, unchanged.
std::string LowerCase(std::string_view t);

/// Whether `t` ends with `end`, A to Z and a to z taken alike ("LAKES.asm" ends with ".ASM").
bool EndsWithNoCase(std::string_view t, std::string_view end);

/// `t` without the blanks at its start; tabs and every other character stay.
std::string_view DropLeadingBlanks(std::string_view t);

/// Appends `tail` to `text`, failing with 5 when the result would be longer than a text can be.
void Join(std::string& text, std::string_view tail);

/// The one-character text of `code`, which must lie from 0 to 255.
std::string CharacterOf(long code);
