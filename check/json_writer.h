#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace check {

/// Writes one JSON document: objects and arrays, each member or element on a line of its own,
/// strings escaped.
class JsonWriter {
 public:
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  /// The name of the next member of the object being written.
  void Key(std::string_view name);

  void String(std::string_view text);
  void Number(long number);
  void Bool(bool value);

  /// The document so far, ended by a line end once it is complete.
  const std::string& Text() const { return text_; }

 private:
  void Open(char bracket);
  void Close(char bracket);
  // Starts a value: after a comma and on a line of its own, unless it is a member's.
  void BeginValue();
  void Escaped(std::string_view text);

  std::string text_;
  std::vector<bool> empty_;  // for each open object or array: nothing in it yet
  bool after_key_ = false;
};

}  // namespace check
