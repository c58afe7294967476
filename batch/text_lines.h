#pragma once

#include <string_view>
#include <vector>

namespace batch {

/// Calls `take` with every line of `text`, which a child wrote or a file holds: each without its
/// LF or CR LF, an empty line as an empty view; nothing after a last line end.
template <class Take>
void ForEachLine(std::string_view text, Take take) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

/// The lines of `text`, as ForEachLine takes them.
std::vector<std::string_view> LinesOf(std::string_view text);

/// `text` without the blanks at its start and end.
std::string_view WithoutBlanks(std::string_view text);

}  // namespace batch
