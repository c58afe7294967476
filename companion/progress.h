#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace companion {

/// How far a long piece of work of many items is.
struct Counts {
  std::size_t Done = 0;  ///< ended well
  std::size_t Running = 0;
  std::size_t Failed = 0;
  std::size_t Total = 0;
};

/// A time on the console: "0:07", "12:30", "1:02:03".
std::string ClockText(double seconds);

/// Whether `file` is a terminal on which a line can be redrawn in place (not one of TERM=dumb).
bool IsTerminal(std::FILE* file);

/// The progress line: done, running, failed, of the total, elapsed time and the time left as
/// the pace so far promises it.
std::string ProgressLine(const Counts& counts, double elapsed);

/// What the console shows while long work runs. On a terminal one progress line is redrawn in
/// place, and a failure gets a line of its own above it; elsewhere (a file, a pipe) every item
/// that ends gets a plain line, numbered.
class Progress {
 public:
  Progress(std::FILE* out, bool terminal);

  /// A line of its own, such as a note before the work starts; on `to` when given (standard
  /// error, say) rather than on the progress line's own file.
  void Line(const std::string& text, std::FILE* to = nullptr);

  /// An item has ended, as `counts` now count it, and `what` tells of it. On a terminal an item
  /// that `failed` gets its line; one that ended well is counted by the progress line alone.
  void Ended(const std::string& what, bool failed, const Counts& counts);

  /// An item has ended, as `counts` now count it, and `what` tells of it on a line of its own,
  /// whether it failed or not: above the progress line on a terminal, numbered elsewhere; on
  /// `to` when given.
  void Told(const std::string& what, const Counts& counts, std::FILE* to = nullptr);

  /// Redraws the progress line on a terminal; at most a few times a second unless `now`.
  void Update(const Counts& counts, bool now = false);

  /// Redraws the progress line on a terminal as `line` (a text of its own, without the line's
  /// end); at most a few times a second unless `now`.
  void Show(const std::string& line, bool now = false);

  /// Takes the progress line away, before the summary.
  void End();

  /// How long the work has run.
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

}  // namespace companion
