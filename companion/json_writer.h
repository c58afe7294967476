#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

/// Writes one JSON document to a stream as it goes: objects and arrays, each member or element
/// on a line of its own, strings escaped and made valid UTF-8.
class JsonWriter {
 public:
  /// Writes the document to `out`.
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  /// The name of the next member of the object being written.
  void Key(std::string_view name);

  void String(std::string_view text);
  void Number(long number);
  /// A number as the shortest text of 17 significant digits at most ("-75.5",
  /// "-75.499992370605469").
  void Number(double number);
  void Number(int number) { Number(static_cast<long>(number)); }
  void Bool(bool value);

 private:
  void Open(char bracket);
  void Close(char bracket);
  // Starts a value: after a comma and on a line of its own, unless it is a member's.
  void BeginValue();
  void Escaped(std::string_view text);

  std::ostream& out_;
  std::string text_;         // what is being written, handed to the stream once it is whole
  std::vector<bool> empty_;  // for each open object or array: nothing in it yet
  bool after_key_ = false;
};

/// Appends `text` to `out` with a double quote and a backslash escaped by a backslash, and each
/// byte below 32 (and with `high_bytes` each above 126) as `hex_prefix` and two hex digits.
void AppendEscaped(std::string& out, std::string_view text, std::string_view hex_prefix,
                   bool high_bytes);

/// `text` with each byte that is not part of a well-formed UTF-8 character made U+FFFD, one for
/// each maximal part of a character that is cut short or ill-formed, as Unicode recommends.
std::string ValidUtf8(std::string_view text);

}  // namespace companion
