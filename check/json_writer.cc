/*
 * Builds the JSON text by appending to one string, with a stack of flags that holds one entry per
 * open object or array. Each value first passes through BeginValue, which uses the stack for
 * commas and indentation. Callers must pair every Key with one value and every opening with its
 * closing, as nothing here checks it.
 */
#include "check/json_writer.h"

#include "check/field_text.h"

namespace check {

void JsonWriter::BeginValue() {
  // The value after a key stays on the key's line: Key has already written the comma and
  // indentation.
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
  // Read before the pop, which discards the flag. An empty array thus closes as [] on one line,
  // while a filled one gets its bracket at the parent's indentation.
  bool was_empty = empty_.back();
  empty_.pop_back();
  if (!was_empty) {
    text_ += '\n';
    text_.append(2 * empty_.size(), ' ');
  }
  text_ += bracket;
  if (empty_.empty()) text_ += '\n';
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

void JsonWriter::Bool(bool value) {
  BeginValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Escaped(std::string_view text) {
  text_ += '"';
  AppendEscaped(text_, text, "\\u00", false);
  text_ += '"';
}

}  // namespace check
