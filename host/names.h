#pragma once

#include <cstddef>
#include <string_view>

namespace host {

/// `c` with A to Z turned into a to z.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// 64 when the DOS-form `name` holds a character no file name may hold (a control character,
/// one of " * ? < > |, or ":" anywhere but as the drive mark), else 0.
int CheckNameCharacters(std::string_view name);

/// The number of characters in the first `bytes` bytes of the typed name `name`, as this system
/// reads names. On Linux a name that is valid UTF-8 as a whole counts its UTF-8 characters and
/// any other name its bytes; on Windows names are bytes of the DOS code page, a byte a character.
std::size_t CountCharacters(std::string_view name, std::size_t bytes);

/// True when the names `a` and `b` differ at most in letter case, for a file system whose names
/// are UTF-8 and which does not match letter case itself: when both are valid UTF-8, their
/// characters compared by Unicode simple case folding, else their bytes with A to Z as a to z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

/// True when `name` starts with `prefix` but for letter case, by the rules of SameIgnoringCase;
/// `bytes` is then the length of that start in `name`, which may differ from that of `prefix`.
bool StartsIgnoringCase(std::string_view name, std::string_view prefix, std::size_t& bytes);

}  // namespace host
