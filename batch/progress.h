#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "batch/job.h"

namespace batch {

/// How far the batch is.
struct Counts {
  std::size_t Done = 0;  ///< converted
  std::size_t Running = 0;
  std::size_t Failed = 0;
  std::size_t Total = 0;
};

/// A time on the console: "0:07", "12:30", "1:02:03".
std::string ClockText(double seconds);

/// The progress line: done, running, failed, of the total, elapsed time and the time left as
/// the pace so far promises it.
std::string ProgressLine(const Counts& counts, double elapsed);

/// What the console shows while the batch runs. On a terminal one progress line is redrawn in
/// place, and a failure gets a line of its own above it; elsewhere (a file, a pipe) every
/// source that ends gets a plain line.
class Progress {
 public:
  Progress(std::FILE* out, bool terminal);

  /// A line of its own, such as a note before the conversions start.
  void Line(const std::string& text);

  /// The source `job` has ended, the `counts`-th of the batch.
  void Ended(const Job& job, const Counts& counts);

  /// Redraws the progress line on a terminal; at most a few times a second unless `now`.
  void Update(const Counts& counts, bool now = false);

  /// Takes the progress line away, before the summary.
  void End();

  /// How long the batch has run.
  double Elapsed() const;

  bool Terminal() const { return terminal_; }

 private:
  void Clear();

  std::FILE* out_;
  bool terminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_at_;
};

}  // namespace batch
