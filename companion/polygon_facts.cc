/*
 * Goes back to the text of a polygon file for what its headers say beyond the parsed data.
 * HeaderFactsOf collects the header line numbers, LinesOfFile picks those lines out in a single
 * pass, and FactsOfHeader takes each one apart, giving one result per polygon in the same order.
 */
#include "companion/polygon_facts.h"

#include <memory>
#include <utility>

#include "base/channels.h"
#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "companion/host_names.h"
#include "lifting/line_writer.h"

namespace companion {

HeaderFacts FactsOfHeader(std::string line) {
  HeaderFacts facts;
  std::string comment;
  SplitOffLineComment(line, comment);
  // ";; Lake  " becomes "Lake"; a comment of nothing but semicolons and spaces leaves Comment
  // empty.
  std::size_t start = comment.find_first_not_of("; ");
  if (start != std::string::npos) {
    facts.Comment = comment.substr(start);
    facts.Comment.erase(facts.Comment.find_last_not_of(' ') + 1);
  }
  long p = SearchLower(1, line, "lwmpoly");
  long c1 = p > 0 ? Search(p + 9, line, ",") : 0;
  long c2 = c1 > 0 ? Search(c1 + 1, line, ",") : 0;
  // The kind stands between the first two commas after the name. A header without both keeps
  // HasKind false but still returns its comment.
  if (c2 == 0) return facts;
  try {
    facts.Kind = static_cast<int>(SingleValue(Mid(line, c1 + 1, c2 - c1)));
    facts.HasKind = true;
  } catch (const Failure&) {
  }
  return facts;
}

std::vector<std::string> LinesOfFile(std::string_view name, const std::vector<long>& numbers) {
  std::vector<std::string> lines(numbers.size());
  // The channel table is large; one of its own lives on the heap.
  auto channels = std::make_unique<Channels>();
  try {
    OpenChannel(*channels, kReadChannel, companion::HostName(name).value_or(std::string(name)),
                ChannelMode::TextReading);
    std::string line;
    long number = 0;
    for (std::size_t i = 0; i < numbers.size() && !AtEnd(*channels, kReadChannel);) {
      ReadLine(*channels, kReadChannel, line);
      ++number;
      while (i < numbers.size() && numbers[i] == number) lines[i++] = line;
    }
    CloseChannel(*channels, kReadChannel);
  } catch (const Failure&) {
    CloseAllQuietly(*channels);
    throw;
  }
  return lines;
}

std::vector<HeaderFacts> HeaderFactsOf(std::string_view name, const LwmFile& file) {
  std::vector<long> lines;
  for (const LwmPolygon& polygon : file.Polygons) lines.push_back(polygon.Line);
  std::vector<HeaderFacts> facts;
  for (std::string& line : LinesOfFile(name, lines))
    facts.push_back(FactsOfHeader(std::move(line)));
  return facts;
}

}  // namespace companion
