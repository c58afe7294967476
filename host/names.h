#pragma once

#include <string_view>

namespace host {

/// `c` with A to Z turned into a to z.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// 64 when the DOS-form `name` holds a character no file name may hold (a control character,
/// one of " * ? < > |, or ":" anywhere but as the drive mark), else 0.
int CheckNameCharacters(std::string_view name);

}  // namespace host
