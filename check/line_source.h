#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/channels.h"

namespace check {

/// The lines of a file as the converter reads them, one after the other on a read channel of
/// its own, with the line read last given back once when asked.
class LineSource {
 public:
  /// Opens the file `name` for reading lines; raises the failure of the opening.
  explicit LineSource(std::string_view name);
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  /// Reads the next line into `line`: the one given back, or the next of the file (then
  /// `fresh` is true). False when the data has ended. Raises the failures of the line reading.
  bool Next(std::string& line, bool& fresh);

  /// Makes Next give the line read last once more.
  void GiveBack() { given_back_ = true; }

  /// The number of the line read last, or being read when the reading failed.
  long Number() const;

 private:
  std::unique_ptr<Channels> channels_;  // the channel table is large: on the heap
  std::string last_;
  bool given_back_ = false;
};

}  // namespace check
