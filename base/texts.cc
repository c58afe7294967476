/*
 * Cuts, compares and builds the program's byte texts. The cutting functions return views into the
 * caller's text, which must outlive them; lower-casing and CharacterOf return texts of their own.
 */
#include "base/texts.h"

#include "base/failures.h"

std::string_view Left(std::string_view t, long n) {
  if (n < 0) Fail(kInvalidArgument);
  return t.substr(0, static_cast<std::size_t>(n));
}

std::string_view Right(std::string_view t, long n) {
  if (n < 0) Fail(kInvalidArgument);
  std::size_t count = static_cast<std::size_t>(n);
  // The length is compared first because the unsigned subtraction would wrap around for a count
  // above it: 5 from "abc" gives "abc".
  return count >= t.size() ? t : t.substr(t.size() - count);
}

std::string LowerCase(std::string_view t) {
  std::string lower(t);
  for (char& c : lower) c = LowerLetter(c);
  return lower;
}

bool EndsWithNoCase(std::string_view t, std::string_view end) {
  if (t.size() < end.size()) return false;
  t.remove_prefix(t.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i)
    if (LowerLetter(t[i]) != LowerLetter(end[i])) return false;
  return true;
}

std::string_view DropLeadingBlanks(std::string_view t) {
  std::size_t first = t.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : t.substr(first);
}

void Join(std::string& text, std::string_view tail) {
  // Testing before the append leaves `text` unchanged when the failure is raised.
  if (text.size() + tail.size() > static_cast<std::size_t>(kMaxText)) Fail(kInvalidArgument);
  text.append(tail);
}

std::string CharacterOf(long code) {
  if (code < 0 || code > 255) Fail(kInvalidArgument);
  return std::string(1, static_cast<char>(code));
}
