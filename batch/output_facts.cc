#include "batch/output_facts.h"

#include <cstdlib>
#include <memory>

#include "base/channels.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "batch/source_cell.h"
#include "batch/text_lines.h"
#include "companion/host_names.h"
#include "host/files.h"
#include "scaling/height_range.h"

namespace batch {

namespace {

// The start of every point line of the polygon writers.
constexpr std::string_view kPointLine = "      LWMPoint3  ";
// The header the polygon writers write: the polygon's own start, then
// ", " LOWEST ", 0," HIGHEST ", 0", both in the number text of the program.
constexpr std::string_view kHeader = "LWMPoly3";
constexpr std::string_view kHeaderEnd = ", 0";
constexpr std::string_view kBetween = ", 0,";

// A range as the number texts of `lowest` and `highest`; none when it holds no height.
HeightSpan SpanOf(std::string_view lowest, std::string_view highest) {
  HeightSpan span{std::string(WithoutBlanks(lowest)), std::string(WithoutBlanks(highest))};
  if (span.Lowest.empty() || span.Highest.empty() ||
      std::strtod(span.Lowest.c_str(), nullptr) > std::strtod(span.Highest.c_str(), nullptr))
    return {};
  return span;
}

// The range of a polygon header line; false when the line is no such header.
bool TakeRange(std::string_view line, HeightSpan& span) {
  if (!line.ends_with(kHeaderEnd)) return false;
  line.remove_suffix(kHeaderEnd.size());
  std::size_t between = line.rfind(kBetween);
  if (between == std::string_view::npos) return false;
  std::string_view before = line.substr(0, between);
  std::size_t comma = before.rfind(',');
  if (comma == std::string_view::npos) return false;
  span = SpanOf(before.substr(comma + 1), line.substr(between + kBetween.size()));
  return true;
}

// Scans the polygons of the file `path` of this system, which is mapped rather than read: a
// batch scans every output it makes; false when it cannot be read.
bool ScanFile(const std::string& path, PolygonScan& scan) {
  host::File file;
  host::FileKey key;
  if (host::Open(companion::HostName(path).value_or(path), host::Access::Read, file, key) != 0)
    return false;
  host::Mapping mapping;
  bool mapped = host::Map(file, mapping) == 0;
  if (mapped) {
    scan = ScanPolygons({reinterpret_cast<const char*>(mapping.Data), mapping.Size});
    host::Unmap(mapping);
  }
  host::Close(file);  // only read
  return mapped;
}

}  // namespace

PolygonScan ScanPolygons(std::string_view lwm3) {
  PolygonScan scan;
  bool first = true;
  HeightSpan range;
  // Where the scan stands: outside a polygon, right after its header (whose next line is one
  // blank), or among its point lines. Point lines copied from outside a polygon do not count.
  enum { Outside, AfterHeader, InPoints } where = Outside;
  ForEachLine(lwm3, [&](std::string_view line) {
    switch (where) {
      case Outside:
        // Every line holding the keyword is a header, but for a full-line comment.
        if (!line.starts_with(";") && line.find(kHeader) != std::string_view::npos) {
          bool ranged = TakeRange(line, range);
          if (ranged && first) scan.First = range;
          if (ranged) scan.Last = range;
          first = first && !ranged;
          where = AfterHeader;
        }
        break;
      case AfterHeader:
        where = line == " " ? InPoints : Outside;
        break;
      case InPoints:
        if (line.starts_with(kPointLine))
          ++scan.Points;
        else
          where = Outside;
        break;
    }
  });
  return scan;
}

HeightSpan ScanPointHeights(const std::string& path) {
  float lowest = 32000, highest = -32000;
  std::string why = ReadAsTheConverter(path, [&](const std::string& name) {
    // The channel table is large; one of its own lives on the heap.
    auto channels = std::make_unique<Channels>();
    try {
      OpenChannel(*channels, kReadChannel, name, ChannelMode::TextReading);
      std::string line;
      while (!AtEnd(*channels, kReadChannel)) {
        // As the converter's range scan takes each line's height.
        ReadLine(*channels, kReadChannel, line);
        float h = 0;
        if (!RangeScanHeight(line, h)) continue;
        if (h > highest) highest = h;
        if (h < lowest) lowest = h;
      }
      CloseChannel(*channels, kReadChannel);
    } catch (const Failure&) {
      // The converter fails on such a file too; its message says why.
      CloseAllQuietly(*channels);
      lowest = 32000, highest = -32000;
    }
  });
  if (!why.empty()) return {};
  return SpanOf(NumberText(lowest), NumberText(highest));
}

OutputFacts ReadOutputFacts(const std::string& output, const std::string& temp, bool scaled_again) {
  OutputFacts facts;
  PolygonScan scan;
  if (ScanFile(output, scan)) {
    facts.Points = scan.Points;
    facts.Scaled = scan.First;
  }
  // The converter widens a range narrower than 256 m to 256 m, give or take the rounding of
  // its numbers; a wider one it scales as it is, and that is the data's.
  if (facts.Scaled.Known() && std::strtod(facts.Scaled.Highest.c_str(), nullptr) -
                                      std::strtod(facts.Scaled.Lowest.c_str(), nullptr) >=
                                  257) {
    facts.Heights = facts.Scaled;
    return facts;
  }
  if (scaled_again)
    facts.Heights = ScanPointHeights(temp);
  else if (ScanFile(temp, scan))
    facts.Heights = scan.Last;
  return facts;
}

}  // namespace batch
