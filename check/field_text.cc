#include "check/field_text.h"

#include <charconv>

#include "base/failures.h"
#include "base/numbers.h"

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
  return digits > 0 && i == text.size();
}

std::string_view WithoutEndComma(std::string_view text) {
  if (!text.empty() && text.back() == ',') text.remove_suffix(1);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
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

void AppendEscaped(std::string& out, std::string_view text, std::string_view hex_prefix,
                   bool high_bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto plain = [&](char c) {
    auto byte = static_cast<unsigned char>(c);
    return c != '"' && c != '\\' && byte >= 0x20 && !(high_bytes && byte > 0x7E);
  };
  std::size_t from = 0;
  while (from < text.size()) {
    // A run of plain characters at once: a message is nearly all of them.
    std::size_t to = from;
    while (to < text.size() && plain(text[to])) ++to;
    out.append(text.substr(from, to - from));
    if (to == text.size()) break;
    char c = text[to];
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += hex_prefix;
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
    from = to + 1;
  }
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  AppendEscaped(quoted, text, "\\x", true);
  quoted += '"';
  return quoted;
}

std::string ValueText(float v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string Counted(long count, std::string_view noun) {
  std::string text = std::to_string(count) + " ";
  text += noun;
  if (count != 1) text += 's';
  return text;
}

}  // namespace check
