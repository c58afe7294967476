#include "host/names.h"

#include <string>

#include "host/failure_numbers.h"
#include "host/unicode.h"

namespace host {

int CheckNameCharacters(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool drive_mark =
        c == ':' && i == 1 && LowerAscii(name[0]) >= 'a' && LowerAscii(name[0]) <= 'z';
    if (c < 32 ||
        std::string_view("\"*?<>|").find(static_cast<char>(c)) != std::string_view::npos ||
        (c == ':' && !drive_mark))
      return kBadFileName;
  }
  return 0;
}

namespace {

// The letters of a name in one case: its folded UTF-8 characters, or, when it is not valid
// UTF-8 or `as_bytes` is set, its bytes with A to Z lowered. `ends` holds the byte position
// behind each. True when they are characters.
bool Fold(std::string_view name, bool as_bytes, std::u32string& letters, std::u32string& ends) {
  if (!as_bytes && DecodeUtf8(name, letters, &ends)) {
    for (char32_t& c : letters) c = SimpleCaseFold(c);
    return true;
  }
  letters.clear();
  ends.clear();
  for (std::size_t i = 0; i < name.size(); ++i) {
    letters.push_back(static_cast<unsigned char>(LowerAscii(name[i])));
    ends.push_back(static_cast<char32_t>(i + 1));
  }
  return false;
}

}  // namespace

// Whether `name` holds nothing but ASCII: then its only letters with a case are A to Z.
static bool IsAscii(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Most names are ASCII, where folding is A to Z as a to z: no decoding needed.
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
  }
  std::u32string letters_a, letters_b, ends;
  // Two names of which one is valid UTF-8 and the other not cannot be the same but for the
  // case of A to Z, which keeps the validity.
  return Fold(a, false, letters_a, ends) == Fold(b, false, letters_b, ends) &&
         letters_a == letters_b;
}

bool StartsIgnoringCase(std::string_view name, std::string_view prefix, std::size_t& bytes) {
  std::u32string letters_name, letters_prefix, ends_name, ends_prefix;
  // Characters when both are valid UTF-8, else the bytes of both.
  bool as_bytes = !Fold(name, false, letters_name, ends_name);
  if (!Fold(prefix, as_bytes, letters_prefix, ends_prefix) && !as_bytes)
    Fold(name, true, letters_name, ends_name);
  if (letters_prefix.size() > letters_name.size() ||
      letters_name.compare(0, letters_prefix.size(), letters_prefix) != 0)
    return false;
  bytes = letters_prefix.empty() ? 0 : ends_name[letters_prefix.size() - 1];
  return true;
}

}  // namespace host
