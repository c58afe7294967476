/*
 * Reads JSON one character at a time, keeping all its state in members, so a document may be cut
 * anywhere between calls of Take. Take sends what lies outside strings to TakeOutside and, at a
 * closing quote, has TakeString classify the text. A colon then makes that string the awaited key,
 * which decides how the next value is read. Finish comes last, because a number at the very end
 * has no following character to end it.
 */
#include "batch/check_scan.h"

#include <climits>

namespace batch {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

CheckScan::CheckScan(std::string_view kind) : kind_(kind) {}

void CheckScan::Take(std::string_view piece) {
  bytes_ += piece.size();
  for (char c : piece) {
    if (!in_string_) {
      TakeOutside(c);
    } else if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
      plain_ = false;
    } else if (c == '"') {
      in_string_ = false;
      TakeString();
    } else if (length_ < kLongest) {
      // A string longer than kLongest stops being plain, so its kept beginning cannot match a key
      // or kind.
      text_[length_++] = c;
    } else {
      plain_ = false;
    }
  }
}

void CheckScan::Finish() {
  if (count_ == Count::Reading) EndCount(true);
}

void CheckScan::TakeString() {
  const std::string_view text(text_, length_);
  if (value_is_kind_) {
    of_kind_ += plain_ && text == kind_;
    value_is_kind_ = false;
    return;
  }
  // A string followed by ":" is a key.
  have_string_ = true;
  string_ = !plain_              ? Key::Other
            : text == "summary"  ? Key::Summary
            : text == "findings" ? Key::Findings
            : text == "kind"     ? Key::Kind
                                 : Key::Other;
}

void CheckScan::TakeOutside(char c) {
  if (count_ == Count::Reading) {
    if (IsDigit(c)) {
      const int digit = c - '0';
      // Tested before multiplying, as signed overflow is undefined: with a 64-bit long,
      // 922337203685477580 can still take a 7 but not an 8.
      if (reading_ > (LONG_MAX - digit) / 10)
        EndCount(false);
      else
        reading_ = reading_ * 10 + digit;
      return;
    }
    // The count ends where the member or the summary does; anything else spoils it ("2x").
    EndCount(IsBlank(c) || c == ',' || c == '}');
  }
  if (IsBlank(c)) return;
  if (c == ':') {
    awaiting_ = have_string_ ? string_ : Key::Other;
    have_string_ = false;
    return;
  }
  have_string_ = false;
  // The first character of a value, or of what follows one.
  const Key key = awaiting_;
  awaiting_ = Key::Other;
  // The value's own brace is not counted yet, so depth 1 means a member of the outermost object.
  if (key == Key::Summary && count_ == Count::NoSummary && depth_ == 1)
    count_ = c == '{' ? Count::InSummary : Count::Done;
  if (key == Key::Findings && count_ == Count::InSummary) {
    if (!IsDigit(c)) {
      EndCount(false);
    } else {
      count_ = Count::Reading;
      reading_ = c - '0';
      return;
    }
  }
  if (c == '"') {
    in_string_ = true;
    length_ = 0;
    plain_ = true;
    value_is_kind_ = key == Key::Kind;
  } else if (c == '{' || c == '[') {
    ++depth_;
  } else if (c == '}' || c == ']') {
    --depth_;
  }
}

void CheckScan::EndCount(bool valid) {
  count_ = Count::Done;
  if (valid) findings_ = reading_;
}

}  // namespace batch
