#include "companion/json_writer.h"

#include <algorithm>
#include <cstdio>

namespace companion {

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

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at the start of `text`, or, for an ill-formed
// one, minus the length of its maximal part that could still begin one (at least 1).
int CharacterAt(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  int length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= text.size()) return -i;
    unsigned char next = byte(static_cast<std::size_t>(i));
    bool fits = i == 1 ? next >= low && next <= high : IsContinuation(next);
    if (!fits) return -i;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    int length = CharacterAt(text);
    if (length > 0) {
      valid.append(text.substr(0, static_cast<std::size_t>(length)));
    } else {
      valid += kReplacement;
      length = -length;
    }
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  return valid;
}

void JsonWriter::BeginValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) text_ += ',';
  empty_.back() = false;
  text_ += '\n';
  text_.append(2 * empty_.size(), ' ');
}

void JsonWriter::Open(char bracket) {
  BeginValue();
  text_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  bool was_empty = empty_.back();
  empty_.pop_back();
  if (!was_empty) {
    text_ += '\n';
    text_.append(2 * empty_.size(), ' ');
  }
  text_ += bracket;
  if (empty_.empty()) text_ += '\n';
  // An object or array closed is a good place to hand on what is written: an element of the
  // findings, say, which the reader of the document may then take as it comes.
  out_ << text_;
  text_.clear();
}

void JsonWriter::Key(std::string_view name) {
  BeginValue();
  Escaped(name);
  text_ += ": ";
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeginValue();
  Escaped(text);
}

void JsonWriter::Number(long number) {
  BeginValue();
  text_ += std::to_string(number);
}

void JsonWriter::Number(double number) {
  BeginValue();
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", number);
  text_ += text;
}

void JsonWriter::Bool(bool value) {
  BeginValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Escaped(std::string_view text) {
  text_ += '"';
  // Nearly every text is ASCII, which needs no look at its characters.
  bool ascii = std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii)
    AppendEscaped(text_, text, "\\u00", false);
  else
    AppendEscaped(text_, ValidUtf8(text), "\\u00", false);
  text_ += '"';
}

}  // namespace companion
