#pragma once

#include <string>
#include <string_view>

// The text operations of the program. Texts are byte strings of at most kMaxText characters;
// positions count from 1 and a search that finds nothing gives 0. A count below 0 or a start
// position below 1 is an invalid argument (failure 5).

constexpr long kMaxText = 32767;

/// The first `n` characters of `t`, all of it when `n` reaches its length.
std::string_view Left(std::string_view t, long n);

/// The last `n` characters of `t`, all of it when `n` reaches its length.
std::string_view Right(std::string_view t, long n);

/// At most `n` characters of `t` from position `s` on; empty when `s` lies beyond the end.
std::string_view Mid(std::string_view t, long s, long n);

/// The characters of `t` from position `s` to its end.
std::string_view Mid(std::string_view t, long s);

/// The position of the first `pattern` in `t` that begins at `s` or later, or 0.
long Search(long s, std::string_view t, std::string_view pattern);

/// Like `Search`, but in the lower-cased copy of `t`; `keyword` is given in lower case.
long SearchLower(long s, std::string_view t, std::string_view keyword);

/// `t` with A to Z turned into a to z; every other byte, 128 to 255 included, unchanged.
std::string LowerCase(std::string_view t);

/// `t` without the blanks at its start; tabs and every other character stay.
std::string_view DropLeadingBlanks(std::string_view t);

/// Appends `tail` to `text`, failing with 5 when the result would be longer than a text can be.
void Join(std::string& text, std::string_view tail);

/// The one-character text of `code`, which must lie from 0 to 255.
std::string CharacterOf(long code);
