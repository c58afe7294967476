#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace view {

/// Appends `text` as XML character data or an attribute value: the five special characters as
/// entities, every byte that is no part of well-formed UTF-8 and every control character but
/// tab as U+FFFD.
void AppendEscaped(std::string& out, std::string_view text);

/// Writes an SVG document element by element, escaping every text and attribute value, so
/// that the document is well-formed whatever the texts hold. An element is opened, given its
/// attributes, then its content (text, a tooltip, other elements), and closed: it closes
/// itself ("<rect .../>") only when it got no content.
class SvgWriter {
 public:
  /// How an element's content is laid out in the text of the document.
  enum class Layout {
    Inline,  ///< all on one line
    Lines,   ///< its start tag and each element in it end a line
  };

  /// Opens the element `name` (a name that outlives the element, such as a literal) in the
  /// element open now; its attributes follow.
  SvgWriter& Open(std::string_view name, Layout layout = Layout::Inline);

  /// An attribute of the element just opened, its value escaped.
  SvgWriter& Attribute(std::string_view name, std::string_view value);

  /// An attribute of the element just opened whose value is `value` rounded to a tenth.
  SvgWriter& Attribute(std::string_view name, double value);

  /// Text in the element open now, escaped.
  SvgWriter& Text(std::string_view text);

  /// The tooltip of the element open now, a `title` element that viewers show on pointing at
  /// it; it is to come first in the element.
  SvgWriter& Title(std::string_view text);

  /// Closes the element opened last.
  SvgWriter& Close();

  /// The element `name` with the text `text`, whole: Open, Text, Close.
  SvgWriter& TextElement(std::string_view name, std::string_view text);

  /// Closes every element still open and hands over the document.
  std::string Finish();

  /// Makes room for a document of `bytes`.
  void Reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  struct Element {
    std::string_view Name;
    Layout Content;
  };

  // Ends the start tag of the element open now, when it is still open, because content follows.
  void StartContent();

  // Writes " `name`=\"", the start of an attribute.
  void StartAttribute(std::string_view name);

  std::string out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  std::vector<Element> open_;
  bool in_start_tag_ = false;
};

}  // namespace view
