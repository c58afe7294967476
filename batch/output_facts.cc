#include "batch/output_facts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace batch {

namespace {

// The start of every point line of the scaled polygon writer.
constexpr std::string_view kPointLine = "      LWMPoint3  ";
// The header the scaled polygon writer writes: the polygon's own start, then
// ", " LOWEST ", 0," HIGHEST ", 0", both in the number text of the program.
constexpr std::string_view kHeader = "LWMPoly3";
constexpr std::string_view kHeaderEnd = ", 0";
constexpr std::string_view kBetween = ", 0,";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Takes the range out of a polygon header line; false when the line is no such header.
bool TakeRange(std::string_view line, OutputFacts& facts) {
  if (line.find(kHeader) == std::string_view::npos || !line.ends_with(kHeaderEnd)) return false;
  line.remove_suffix(kHeaderEnd.size());
  std::size_t between = line.rfind(kBetween);
  if (between == std::string_view::npos) return false;
  std::string_view highest = line.substr(between + kBetween.size());
  std::string_view before = line.substr(0, between);
  std::size_t comma = before.rfind(',');
  if (comma == std::string_view::npos) return false;
  facts.Lowest = Trimmed(before.substr(comma + 1));
  facts.Highest = Trimmed(highest);
  return !facts.Lowest.empty() && !facts.Highest.empty();
}

}  // namespace

OutputFacts FactsOf(std::string_view output) {
  OutputFacts facts;
  bool ranged = false;
  // Where the scan stands: outside a polygon, right after its header (whose next line is one
  // blank), or among its point lines. Point lines copied from outside a polygon do not count.
  enum { Outside, AfterHeader, InPoints } where = Outside;
  while (!output.empty()) {
    std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (where) {
      case Outside:
        // Every line holding the keyword is a header, but for a full-line comment.
        if (!line.starts_with(";") && line.find(kHeader) != std::string_view::npos) {
          if (!ranged) ranged = TakeRange(line, facts);
          where = AfterHeader;
        }
        break;
      case AfterHeader:
        where = line == " " ? InPoints : Outside;
        break;
      case InPoints:
        if (line.starts_with(kPointLine))
          ++facts.Points;
        else
          where = Outside;
        break;
    }
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return facts;
}

bool ReadOutputFacts(const std::string& path, OutputFacts& facts) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One buffer for every output of the batch: a fresh one would cost its pages every time.
  static std::vector<char> buffer(1 << 20);
  std::size_t size = 0;
  for (;;) {
    if (size == buffer.size()) buffer.resize(buffer.size() * 2);
    ssize_t got = read(fd, buffer.data() + size, buffer.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  close(fd);
  facts = FactsOf(std::string_view(buffer.data(), size));
  return true;
}

}  // namespace batch
