#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

/// The checker's JSON document read as it comes, piece by piece, keeping only what the batch
/// needs of it: the number of findings that its summary gives, and how many of its findings
/// are of one kind. It holds a few bytes whatever the document's size: the document is read
/// as JSON tokens, so a key is a key only outside every string.
class CheckScan {
 public:
  /// A scan that counts the findings whose "kind" is `kind` ("file-name", at most kLongest
  /// bytes).
  explicit CheckScan(std::string_view kind);

  /// Reads the next `piece` of the document.
  void Take(std::string_view piece);

  /// Ends the document: a count of the summary that the document's end cuts short is taken.
  void Finish();

  /// The summary's count of findings: the first "findings" after the key "summary" of the
  /// document's object; none when there is no such summary, or its count is no whole number
  /// of 0 or more. Known once Finish was called.
  std::optional<long> SummaryFindings() const { return findings_; }

  /// The number of findings (members "kind") of the kind given.
  long OfKind() const { return of_kind_; }

  /// The bytes read so far.
  std::uint64_t Bytes() const { return bytes_; }

  // The keys and values that matter, as the last string read names them.
  enum class Key { Other, Summary, Findings, Kind };
  // Where the reading of the summary's count stands.
  enum class Count { NoSummary, InSummary, Reading, Done };

  void TakeString();
  void TakeOutside(char c);
  void EndCount(bool valid);

  std::string kind_;
  // The string being read: its first bytes, and whether it is short and plain (no escape).
  /// The longest string that the scan tells apart from others; the keys and kinds are shorter.
  static constexpr std::size_t kLongest = 32;

 private:
  char text_[kLongest] = {};
  std::size_t length_ = 0;
  bool plain_ = true;
  bool in_string_ = false;
  bool escaped_ = false;
  // The string just read, which a ":" makes a key; and the key whose value comes next.
  bool have_string_ = false;
  Key string_ = Key::Other;
  Key awaiting_ = Key::Other;
  bool value_is_kind_ = false;  // the value being read is a string of the kind counted
  int depth_ = 0;

  Count count_ = Count::NoSummary;
  long reading_ = 0;
  std::optional<long> findings_;
  long of_kind_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace batch
