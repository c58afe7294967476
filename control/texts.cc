/*
 * Cuts, searches and changes byte strings, turning positions that count from 1 into offsets from
 * 0. Signed arguments are checked before they become std::size_t, where -1 would turn into a huge
 * count. Left, Right, Mid and DropLeadingBlanks return views into the caller's text, which must
 * outlive them; LowerCase and CharacterOf return texts of their own, and Join changes its
 * argument.
 */
#include "control/texts.h"

#include <cstring>

#include "control/failures.h"

std::string_view Left(std::string_view t, long n) {
  if (n < 0) Fail(5);
  return t.substr(0, static_cast<std::size_t>(n));
}

std::string_view Right(std::string_view t, long n) {
  if (n < 0) Fail(5);
  std::size_t count = static_cast<std::size_t>(n);
  // Compares first, since the subtraction would wrap around: 5 characters of "abc" give all of it.
  return count >= t.size() ? t : t.substr(t.size() - count);
}

std::string_view Mid(std::string_view t, long s, long n) {
  if (s < 1 || n < 0) Fail(5);
  // Keeps substr from throwing for a start far beyond the end.
  if (static_cast<std::size_t>(s) > t.size()) return {};
  return t.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(n));
}

std::string_view Mid(std::string_view t, long s) {
  if (s < 1) Fail(5);
  if (static_cast<std::size_t>(s) > t.size()) return {};
  return t.substr(static_cast<std::size_t>(s - 1));
}

long Search(long s, std::string_view t, std::string_view pattern) {
  // An empty text gives 0 before `s` is looked at, so even s = 0 is no failure there.
  if (t.empty()) return 0;
  if (s < 1) Fail(5);
  if (static_cast<std::size_t>(s) > t.size()) return 0;
  if (pattern.empty()) return s;
  std::size_t at = t.find(pattern, static_cast<std::size_t>(s - 1));
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

long SearchLower(long s, std::string_view t, std::string_view keyword) {
  if (t.empty()) return 0;
  if (s < 1) Fail(5);
  if (static_cast<std::size_t>(s) > t.size()) return 0;
  if (keyword.empty()) return s;
  // Looking for either case of the keyword's first letter keeps the scan at memchr speed; each
  // letter's next place is remembered so that no stretch of the text is scanned twice.
  const std::size_t size = keyword.size();
  const char first = keyword[0];
  const char other = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
  const char* begin = t.data();
  const char* end = begin + t.size();
  // `end` stands for "not found": it lies after every real place, so the smaller of two pointers
  // is the next candidate.
  auto next_of = [end](const char* from, char c) -> const char* {
    const void* found = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
    return found ? static_cast<const char*>(found) : end;
  };
  const char* at = begin + (s - 1);
  const char* a = next_of(at, first);
  const char* b = other == first ? end : next_of(at, other);
  for (;;) {
    at = a < b ? a : b;
    // Covers both no candidate left (0 bytes remain) and too short a rest, and keeps at[i] inside
    // the text.
    if (static_cast<std::size_t>(end - at) < size) return 0;
    std::size_t i = 1;
    while (i < size && Lower(at[i]) == keyword[i]) ++i;
    if (i == size) return static_cast<long>(at - begin) + 1;
    // Only the letter that gave this candidate is looked up again; the other's place still lies
    // ahead.
    if (at == a) a = next_of(at + 1, first);
    if (at == b) b = next_of(at + 1, other);
  }
}

std::string LowerCase(std::string_view t) {
  std::string lower(t);
  for (char& c : lower) c = Lower(c);
  return lower;
}

std::string_view DropLeadingBlanks(std::string_view t) {
  std::size_t first = t.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : t.substr(first);
}

void Join(std::string& text, std::string_view tail) {
  // Tested before the append, so a failing call leaves `text` as it was.
  if (text.size() + tail.size() > static_cast<std::size_t>(kMaxText)) Fail(5);
  text.append(tail);
}

std::string CharacterOf(long code) {
  if (code < 0 || code > 255) Fail(5);
  return std::string(1, static_cast<char>(code));
}
