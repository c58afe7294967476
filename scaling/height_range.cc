#include "scaling/height_range.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "host/files.h"
#include "host/interrupts.h"
#include "lifting/point_line.h"

namespace {

constexpr char kCtrlZ = 26;

// Whether the eight bytes at `at` are the keyword "lwmpoint" in any letter case.
bool IsKeywordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return (word | point_line::kLowerBits) == point_line::kKeyword;
}

// Whether the keyword stands anywhere in the bytes from `begin` to `end`.
bool HoldsKeyword(const char* begin, const char* end) {
  for (const char* at = begin; end - at >= 8; ++at)
    if ((*at | 0x20) == 'l' && IsKeywordAt(at)) return true;
  return false;
}

}  // namespace

template <char End>
ShortScan ScanShortLine(std::string_view window, float& h, std::size_t& end) {
  if (window.empty()) return ShortScan::LongWay;
  const char* begin = window.data();
  const char* stop = begin + window.size();  // a NUL or Ctrl-Z stands there
  const char* at = begin;
  while (*at == ' ') ++at;
  const char* line_end;
  ShortScan scan;
  if (stop - at > 8 && IsKeywordAt(at)) {
    // The common point line: nothing but blanks before the keyword, so this is its first
    // place in the line. The height follows the second comma behind it.
    at += 8;
    for (int commas = 0; commas < 2; ++at) {
      const char c = *at;
      if (c == ',') {
        ++commas;
      } else if (c == End || c == '\n' || c == '\0' || c == kCtrlZ) {
        return ShortScan::LongWay;
      }
    }
    if (!point_line::ShortNumber<true, End>(at, h)) return ShortScan::LongWay;
    line_end =
        *at == End
            ? at
            : static_cast<const char*>(std::memchr(at, End, static_cast<std::size_t>(stop - at)));
    scan = ShortScan::Height;
  } else {
    line_end =
        static_cast<const char*>(std::memchr(begin, End, static_cast<std::size_t>(stop - begin)));
    if (line_end && line_end > begin && *begin != ';' && HoldsKeyword(begin, line_end))
      return ShortScan::LongWay;
    scan = ShortScan::NoHeight;
  }
  if (!line_end) return ShortScan::LongWay;
  if (End == '\r') {
    // A CR right after a line feed is part of the line; an LF may follow a CR beyond the window.
    if (line_end > begin && line_end[-1] == '\n') return ShortScan::LongWay;
    if (stop - line_end < 2) return ShortScan::LongWay;
  }
  if (line_end - begin > kMaxText) return ShortScan::LongWay;
  end = static_cast<std::size_t>(line_end - begin);
  return scan;
}

template ShortScan ScanShortLine<'\r'>(std::string_view, float&, std::size_t&);
template ShortScan ScanShortLine<'\n'>(std::string_view, float&, std::size_t&);

bool RangeScanHeight(std::string_view line, float& h) {
  if (!line.empty() && line[0] == ';') return false;  // a full-line comment counts as empty
  long q = SearchLower(1, line, "lwmpoint");
  if (q == 0) return false;
  // The height is the third field behind the keyword; a comment stays on the line and ends the
  // number.
  long r1 = Search(q + 8, line, ",");
  long r2 = Search(r1 + 1, line, ",");
  h = SingleValue(Mid(line, r2 + 1));
  return true;
}

namespace {

// The scan of a file in parts, each by a thread of its own, when the file is plain: every line
// of it ends with a CR (and an LF after it, or not), or is the last and ends with the file, and
// no line holds an LF, a NUL or a Ctrl-Z, nor more characters than half a part's window. Its
// lines are then the bytes between its CRs, and each part, from the start of a line to the start
// of another, is scanned as the whole file would be. A file that is not, and a part that meets a
// line the scan fails on, leave the file to the scan line by line, which reports the failure
// where the line is read.

// A file smaller than this many bytes for each part is scanned line by line.
constexpr std::size_t kPartBytes = 1 << 20;
constexpr std::size_t kMostParts = 8;
// The bytes a part reads at once, and the longest line that a part takes.
constexpr std::size_t kPartWindow = 1 << 15;
constexpr std::size_t kLongestPartLine = kPartWindow / 2;
static_assert(kLongestPartLine <= kMaxText);

// One part of the file, and the heights of its lines as a scan of the part alone gathers them.
struct Part {
  std::uint64_t From = 0;   // where its first line starts
  std::uint64_t Until = 0;  // where the first line of the next part starts
  std::unique_ptr<char[]> Window;
  bool Plain = true;  // false: a line the part scan leaves to the scan line by line
  bool Any = false;   // whether the part held a height at all
  Heights Range;
};

// Widens `part` by `h` as the scan of the whole file widens its range, from the first height.
void Widen(Part& part, float h) {
  if (!part.Any) {
    part.Any = true;
    part.Range = Heights{h, h};
    return;
  }
  if (h > part.Range.Highest) part.Range.Highest = h;
  if (h < part.Range.Lowest) part.Range.Lowest = h;
}

// A bit at the top of every byte of `word` that equals the byte repeated in `pattern`; past the
// lowest such byte the bits may be set for others too.
constexpr std::uint64_t Equal(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return (x - 0x0101010101010101) & ~x & 0x8080808080808080;
}

// The first CR, LF, NUL or Ctrl-Z from `at` on, or `end`: a line's end, or what makes a file
// not plain.
const char* NextStop(const char* at, const char* end) {
  constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0D, kLfs = 0x0A0A0A0A0A0A0A0A;
  constexpr std::uint64_t kCtrlZs = 0x1A1A1A1A1A1A1A1A;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if (const std::uint64_t stops =
            Equal(word, kCrs) | Equal(word, kLfs) | Equal(word, 0) | Equal(word, kCtrlZs))
      return at + (std::countr_zero(stops) >> 3);
  }
  while (at < end && *at != '\r' && *at != '\n' && *at != '\0' && *at != kCtrlZ) ++at;
  return at;
}

// Takes the height of the line from `at` to `stop`, its CR or the file's end (`last`), into
// `part`. The window's bytes go on after a CR, which ends every look of the short way.
void TakeLine(Part& part, const char* at, const char* stop, const char* end, bool last) {
  float h;
  std::size_t line_end;
  const ShortScan scan =
      last ? ShortScan::LongWay : ScanShortLine<'\r'>(std::string_view(at, end - at), h, line_end);
  if (scan == ShortScan::Height ||
      (scan == ShortScan::LongWay && RangeScanHeight(std::string_view(at, stop - at), h)))
    Widen(part, h);
}

// The line end of the point line at `at` when it is as the polygon writer writes it and its
// height ends at its CR: every byte of it has been looked at then, and none is an LF, a NUL or a
// Ctrl-Z. Null for any other line. The bytes up to `end` are followed by a NUL.
const char* WrittenPointLineEnd(const char* at, const char* end, float& h) {
  constexpr std::size_t kStart = sizeof point_line::kWrittenStart - 1;
  if (end - at < static_cast<std::ptrdiff_t>(kStart) ||
      std::memcmp(at, point_line::kWrittenStart, kStart) != 0)
    return nullptr;
  at += kStart;
  if (!point_line::PastWholeNumberText(at) || !point_line::IsWrittenSeparator(at)) return nullptr;
  at += 3;
  if (!point_line::PastWholeNumberText(at) || !point_line::IsWrittenSeparator(at)) return nullptr;
  const char* text = at + 3;
  if (point_line::WholeNumberTextAtEnd<'\r'>(text, h)) return text;
  ++at;
  if (!point_line::ShortNumber<true, '\r'>(at, h) || *at != '\r') return nullptr;
  return at;
}

// Scans the lines of the part of the plain file `file` of `size` bytes, reading it a window at
// a time; a NUL follows what the window holds.
void ScanPart(host::File file, std::uint64_t size, Part& part) noexcept {
  char* window = part.Window.get();
  std::uint64_t next = part.From;  // the file's byte after the window's last
  std::size_t at = 0, filled = 0;  // the next line, and the end of what the window holds
  window[0] = '\0';
  try {
    while (next - (filled - at) < part.Until) {
      // A CR is taken when the byte after it is in the window too, or the file ends with it.
      const bool all = next == size;
      const std::size_t seen = all ? filled : filled - (filled > 0 ? 1 : 0);
      // The common point line of the file, and every other line the long way.
      float h;
      if (const char* cr = WrittenPointLineEnd(window + at, window + filled, h);
          cr && cr < window + seen) {
        Widen(part, h);
        at = static_cast<std::size_t>(cr - window) + 1;
        if (at < filled && window[at] == '\n') ++at;
        continue;
      }
      const char* stop = at < seen ? NextStop(window + at, window + seen) : window + seen;
      if (stop == window + seen) {
        if (all) {
          if (at < filled) TakeLine(part, window + at, stop, window + filled, true);
          return;
        }
        // The window holds no line end: its rest moves to the front and more is read after it.
        const std::size_t rest = filled - at;
        if (rest > kLongestPartLine) {
          part.Plain = false;
          return;
        }
        std::memmove(window, window + at, rest);
        at = 0;
        filled = rest;
        std::size_t got = 0;
        if (host::ReadAt(file, next, window + filled, kPartWindow - filled, got) != 0 || got == 0) {
          part.Plain = false;  // the file is not as it was: the scan line by line reads it
          return;
        }
        next += got;
        filled += got;
        window[filled] = '\0';
        continue;
      }
      if (*stop != '\r' || static_cast<std::size_t>(stop - (window + at)) > kLongestPartLine) {
        part.Plain = false;
        return;
      }
      TakeLine(part, window + at, stop, window + filled, false);
      at = static_cast<std::size_t>(stop - window) + 1;
      if (at < filled && window[at] == '\n') ++at;
    }
  } catch (...) {
    part.Plain = false;  // a number beyond the single range: the scan line by line fails on it
  }
}

// Where the part that starts near byte `near` of the file starts: after the first CR from there
// on and the LF that may follow it, or at the file's end. False when the file cannot be read
// there or no line ends near enough.
bool PartStart(host::File file, std::uint64_t size, std::uint64_t near, std::uint64_t& start) {
  char bytes[4096];
  for (std::uint64_t at = near; at < size;) {
    std::size_t got = 0;
    if (host::ReadAt(file, at, bytes, sizeof bytes, got) != 0 || got < 2) break;
    // The byte after a CR must be at hand, unless the CR is the file's last.
    const bool all = at + got == size;
    const std::size_t seen = all ? got : got - 1;
    if (const void* found = std::memchr(bytes, '\r', seen)) {
      const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
      start = at + cr + 1 + (cr + 1 < got && bytes[cr + 1] == '\n' ? 1 : 0);
      return true;
    }
    if (all) {
      start = size;
      return true;
    }
    at += seen;
    if (at - near > kLongestPartLine) break;
  }
  if (near >= size) {
    start = size;
    return true;
  }
  return false;
}

}  // namespace

bool ScanInParts(Run& run) {
  const Channel& source = run.Files.List[kReadChannel];
  if (!host::ScansInParallel() || source.Mode != ChannelMode::TextReading || source.End != 0 ||
      source.LineNumber != 0)
    return false;
  std::uint64_t size = 0;
  if (host::Size(source.File, size) != 0) return false;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(kMostParts, size / kPartBytes));
  if (count < 2) return false;
  std::vector<Part> parts(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && !PartStart(source.File, size, size / count * i, parts[i].From)) {
      FailUnless0(host::Rewind(source.File));
      return false;
    }
    parts[i].From = std::max(parts[i].From, i > 0 ? parts[i - 1].From : 0);
    parts[i].Window = std::make_unique_for_overwrite<char[]>(kPartWindow + 1);
  }
  for (std::size_t i = 0; i < count; ++i) parts[i].Until = i + 1 < count ? parts[i + 1].From : size;

  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  try {
    host::InterruptHold hold;  // the threads start, and stay, with interrupts held back
    for (std::size_t i = 1; i < count; ++i)
      threads.emplace_back(ScanPart, source.File, size, std::ref(parts[i]));
  } catch (const std::exception&) {
    // Fewer threads than parts: this one scans the parts that have none.
  }
  for (std::size_t i = threads.size() + 1; i < count; ++i) ScanPart(source.File, size, parts[i]);
  ScanPart(source.File, size, parts[0]);
  for (std::thread& thread : threads) thread.join();

  // The file is left to the scan line by line from its start, where the reads of the parts may
  // have moved its reading.
  for (const Part& part : parts)
    if (!part.Plain) {
      FailUnless0(host::Rewind(source.File));
      return false;
    }
  // The parts in the order of the file: each widens the range as its heights would have.
  for (const Part& part : parts) {
    if (!part.Any) continue;
    if (part.Range.Highest > run.HeightRange.Highest) run.HeightRange.Highest = part.Range.Highest;
    if (part.Range.Lowest < run.HeightRange.Lowest) run.HeightRange.Lowest = part.Range.Lowest;
  }
  return true;
}

namespace {

// The scan line by line, through the read channel.
void ScanLineByLine(Run& run) {
  std::string& line = run.CurrentLine;
  Heights& range = run.HeightRange;
  while (!AtEnd(run.Files, kReadChannel)) {
    // Nearly every line is looked at where it stands in the read window, in a file whose line
    // end is known once its first bytes have been read.
    const bool lf = LineEndOf(run.Files, kReadChannel) == '\n';
    const std::string_view window = PlainWindow(run.Files, kReadChannel);
    float h;
    std::size_t end;
    const ShortScan scan =
        lf ? ScanShortLine<'\n'>(window, h, end) : ScanShortLine<'\r'>(window, h, end);
    if (scan != ShortScan::LongWay) {
      TakePlainLine(run.Files, kReadChannel, end);
      if (scan == ShortScan::NoHeight) continue;
    } else {
      ReadLine(run.Files, kReadChannel, line);
      if (!RangeScanHeight(line, h)) continue;
    }
    if (h > range.Highest) range.Highest = h;
    if (h < range.Lowest) range.Lowest = h;
  }
}

}  // namespace

void ScanHeightRange(Run& run) {
  if (!ScanInParts(run)) ScanLineByLine(run);
  run.CurrentLine.clear();
  CloseChannel(run.Files, kReadChannel);
  OpenChannel(run.Files, kReadChannel, run.SourceName, ChannelMode::TextReading);
}

void OpenTempFile(Run& run) {
  OpenChannel(run.Files, kReadChannel, kTempFileName, ChannelMode::TextReading);
}

float ScaleFactorFor(Heights& range) {
  long double width = static_cast<long double>(range.Highest) - range.Lowest;
  if (width <= 0) return 0;
  if (width < 256) range.Highest = StoreSingle(static_cast<long double>(range.Lowest) + 256);
  return StoreSingle(256 / (static_cast<long double>(range.Highest) - range.Lowest));
}

void SetScaleFactor(Run& run) {
  run.ScaleFactor = ScaleFactorFor(run.HeightRange);
}
