/*
 * Formats and draws the state of long work. Update builds a text with ProgressLine and hands it to
 * Show, which redraws one line in place; Line first clears that line, then prints a lasting one.
 * `drawn_` links them: it is true only while a progress line stands on the screen.
 */
#include "companion/progress.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "companion/console.h"

namespace companion {

bool IsTerminal(std::FILE* file) {
  const char* term = std::getenv("TERM");
  // An unset TERM does not rule a console out.
  return IsConsole(file) && !(term && std::strcmp(term, "dumb") == 0);
}

std::string ClockText(double seconds) {
  // Rounded before it is split, so 59.6 gives "1:00" and not "0:60"; a negative time counts as 0.
  long whole = seconds < 0 ? 0 : static_cast<long>(std::lround(seconds));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

std::string ProgressLine(const Counts& counts, double elapsed) {
  std::size_t ended = counts.Done + counts.Failed;
  std::string line = std::to_string(counts.Done) + " done, " + std::to_string(counts.Running) +
                     " running, " + std::to_string(counts.Failed) + " failed, of " +
                     std::to_string(counts.Total) + "; " + ClockText(elapsed) + " elapsed, ";
  // Guards the division below. With 3 done and 1 failed of 10 after 20 seconds, the pace is 5
  // seconds an item, and the 6 not ended give "about 0:30 left".
  if (ended == 0 || elapsed <= 0)
    line += "time left not known yet";
  else
    line += "about " + ClockText(elapsed / ended * (counts.Total - ended)) + " left";
  return line;
}

Progress::Progress(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

double Progress::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::Clear() {
  // Show sets `drawn_` only on a terminal, so files and pipes get no escape sequence.
  if (!drawn_) return;
  std::fputs("\r\033[K", out_);
  drawn_ = false;
}

void Progress::Line(const std::string& text, std::FILE* to) {
  Clear();
  if (to && to != out_) std::fflush(out_);  // the progress line away before the other file's line
  if (!to) to = out_;
  std::fputs((text + "\n").c_str(), to);
  std::fflush(to);
}

void Progress::Ended(const std::string& item, bool failed, const Counts& counts) {
  if (terminal_ && !failed) return;  // the progress line counts it
  Told(item, counts);
}

void Progress::Told(const std::string& item, const Counts& counts, std::FILE* to) {
  std::string what = item;
  if (!terminal_) {
    std::size_t ended = counts.Done + counts.Failed;
    std::string total = std::to_string(counts.Total);
    std::string number = std::to_string(ended);
    // Pads the number to the width of the total: 7 of 120 gives "[  7/120] ". The min keeps the
    // unsigned subtraction from wrapping if the number is the longer one.
    what = "[" + std::string(total.size() - std::min(total.size(), number.size()), ' ') + number +
           "/" + total + "] " + what;
  }
  Line(what, to);
}

void Progress::Update(const Counts& counts, bool now) {
  if (!terminal_) return;
  Show(ProgressLine(counts, Elapsed()), now);
}

void Progress::Show(const std::string& text, bool now) {
  if (!terminal_) return;
  auto time = std::chrono::steady_clock::now();
  // Skips a redraw within 200 ms of the last one. After Clear, `drawn_` is false, so the line
  // comes back at the next call without waiting.
  if (drawn_ && !now && time - drawn_at_ < std::chrono::milliseconds(200)) return;
  std::string line = text;
  std::size_t columns = static_cast<std::size_t>(ConsoleColumns(out_));
  if (columns > 1 && line.size() >= columns)
    line.resize(columns - 1);  // a line that wraps cannot be redrawn in place
  // "\033[K" erases what a longer previous line left to the right.
  std::fputs(("\r" + line + "\033[K").c_str(), out_);
  std::fflush(out_);
  drawn_ = true;
  drawn_at_ = time;
}

void Progress::End() {
  Clear();
  std::fflush(out_);
}

}  // namespace companion
