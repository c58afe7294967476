/*
 * Builds the document as one growing string, with a stack of the open elements to name the end
 * tags. Open leaves its start tag unfinished so that attributes can follow; the first text or
 * child ends it through StartContent, and Close makes it self-closing when none came. Texts and
 * string values are escaped, while names are written as given.
 */
#include "view/svg_writer.h"

#include <array>

#include "view/svg_text.h"

namespace view {

namespace {

// Which bytes stand for themselves in XML text and attribute values: one look a byte.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain = {};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (char c : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  for (std::size_t i = 0; i < text.size();) {
    // Most of every text is plain: it goes in runs.
    std::size_t plain = i;
    while (plain < text.size() && kPlain[static_cast<unsigned char>(text[plain])]) ++plain;
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      continue;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          // Only bytes below 0x20 get here, as kPlain took the rest: tab stays, a line break
          // becomes U+FFFD.
          if (c < 0x20 && c != '\t')
            out += kReplacement;
          else
            out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the first byte, and no overlong or surrogate form.
    std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    // The length test comes first, so a sequence cut off by the end of the text is not read past
    // it.
    bool good = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; good && k < length; ++k)
      good = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (good && length >= 3) {
      auto second = static_cast<unsigned char>(text[i + 1]);
      // E0 80 and F0 80 would be overlong, ED A0 starts a surrogate, and F4 90 lies beyond
      // U+10FFFF.
      if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) ||
          (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90))
        good = false;
    }
    if (good) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // One byte is replaced and the next looked at afresh: E9 before a full stop gives U+FFFD and
      // keeps the full stop.
      out += kReplacement;
      ++i;
    }
  }
}

void SvgWriter::StartContent() {
  if (!in_start_tag_) return;
  out_ += '>';
  if (open_.back().Content == Layout::Lines) out_ += '\n';
  in_start_tag_ = false;
}

SvgWriter& SvgWriter::Open(std::string_view name, Layout layout) {
  // Must run before the push, as it finds the parent at the back of open_.
  StartContent();
  out_ += '<';
  out_ += name;
  open_.push_back({name, layout});
  in_start_tag_ = true;
  return *this;
}

void SvgWriter::StartAttribute(std::string_view name) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
}

SvgWriter& SvgWriter::Attribute(std::string_view name, std::string_view value) {
  StartAttribute(name);
  AppendEscaped(out_, value);
  out_ += '"';
  return *this;
}

SvgWriter& SvgWriter::Attribute(std::string_view name, double value) {
  StartAttribute(name);
  AppendTenths(out_, value);  // digits, a point and a sign: nothing to escape
  out_ += '"';
  return *this;
}

SvgWriter& SvgWriter::Text(std::string_view text) {
  StartContent();
  AppendEscaped(out_, text);
  return *this;
}

SvgWriter& SvgWriter::Title(std::string_view text) {
  return TextElement("title", text);
}

SvgWriter& SvgWriter::TextElement(std::string_view name, std::string_view text) {
  return Open(name).Text(text).Close();
}

SvgWriter& SvgWriter::Close() {
  if (open_.empty()) return *this;
  // A copy, because the pop destroys the entry whose name the end tag still needs.
  Element element = open_.back();
  open_.pop_back();
  if (in_start_tag_) {
    out_ += "/>";
    in_start_tag_ = false;
  } else {
    out_ += "</";
    out_ += element.Name;
    out_ += '>';
  }
  // The parent's layout decides the line break, not the closed element's own; the root ends a line
  // too.
  if (open_.empty() || open_.back().Content == Layout::Lines) out_ += '\n';
  return *this;
}

std::string SvgWriter::Finish() {
  while (!open_.empty()) Close();
  return std::move(out_);
}

}  // namespace view
