/*
 * Judges the text of number fields and builds the pieces of check messages. Plain form and value
 * are separate questions: a field can fail the first and still be read by the converter. No state
 * is kept between calls.
 */
#include "check/field_text.h"

#include <charconv>

#include "base/failures.h"
#include "base/numbers.h"
#include "companion/json_writer.h"

namespace check {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  // A lone sign or point fails for want of a digit; "1 2" stops with i at 2 of 3, so it fails too.
  return digits > 0 && i == text.size();
}

std::string_view WithoutEndComma(std::string_view text) {
  if (!text.empty() && text.back() == ',') text.remove_suffix(1);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  // Empty or all-blank text must leave here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<float> ValueOf(std::string_view text) {
  try {
    return SingleValue(text);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  companion::AppendEscaped(quoted, text, "\\x", true);
  quoted += '"';
  return quoted;
}

std::string ValueText(float v) {
  char text[32];
  // to_chars writes no terminating zero, so the returned ptr marks the end.
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string Counted(long count, std::string_view noun) {
  std::string text = std::to_string(count) + " ";
  text += noun;
  if (count != 1) text += 's';
  return text;
}

}  // namespace check
