#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

/// The characters of the UTF-8 text `text` in `chars`, and in `ends` (when given) the byte
/// position just behind each of them. False, with `chars` of no use, when `text` is not valid
/// UTF-8 (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
bool DecodeUtf8(std::string_view text, std::u32string& chars, std::u32string* ends = nullptr);

/// The number of characters in the first `bytes` bytes of `text` when `text` is valid UTF-8 as a
/// whole; else `bytes`, a byte a character.
std::size_t Utf8CharactersIn(std::string_view text, std::size_t bytes);

/// The simple case folding of `c`: the one character that stands for its letter in any case
/// (a for A, ä for Ä, σ for Σ and ς, ж for Ж, ß for ẞ). Characters without a folding, and those
/// whose only folding is several characters (ß, İ), stay as they are.
char32_t SimpleCaseFold(char32_t c);

}  // namespace host
