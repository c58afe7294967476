#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "check/finding.h"

namespace check {

/// The findings of one file, handed on in the order of their lines (those of a line in the
/// order found) as soon as they are found, but for those behind a place kept for a line read
/// before: what a polygon's count does is known only once the lines after its header are read,
/// yet it is told at the header's line. The findings behind a place wait until it is filled, on
/// the disk once they are many, so that the memory does not grow with them.
class FindingOrder {
 public:
  using Sink = std::function<void(const Finding&)>;

  /// Hands each finding on to `sink`.
  explicit FindingOrder(Sink sink);
  ~FindingOrder();
  FindingOrder(const FindingOrder&) = delete;
  FindingOrder& operator=(const FindingOrder&) = delete;

  /// Adds `finding` of a line not read yet (the cell locator's, found first): it is handed on
  /// once Reach comes to its line, before the findings found there.
  void AddAhead(Finding finding);

  /// The line `line` is read now: the findings added ahead up to it follow those so far.
  void Reach(long line);

  /// Adds `finding`: of the line being read, or of a line for which a place is kept, into it.
  void Add(Finding finding);

  /// Keeps a place behind the findings so far for findings of line `line` still to come.
  void Keep(long line);

  /// Every place kept is filled: hands on the findings that waited.
  void Settle();

  /// The file has ended: hands on every finding held.
  void Finish();

 private:
  struct Place {
    long Line = 0;
    std::size_t At = 0;  // how many findings wait before it
    std::vector<Finding> Findings;
  };
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void Hold(Finding finding);
  void Spill();
  bool Unspilled(Finding& finding);

  Sink sink_;
  std::vector<Finding> ahead_;
  std::vector<Place> places_;
  // The findings behind the first place: the first spilled_ of them on the disk, the rest here.
  std::vector<Finding> waiting_;
  std::unique_ptr<std::FILE, CloseFile> spill_;
  std::size_t spilled_ = 0;
};

}  // namespace check
