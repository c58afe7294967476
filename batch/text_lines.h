#pragma once

#include <string_view>
#include <vector>

namespace batch {

/// The lines of `text`, which a child wrote or a file holds: each without its LF or CR LF, an
/// empty line as an empty view; nothing after a last line end.
std::vector<std::string_view> LinesOf(std::string_view text);

/// `text` without the blanks at its start and end.
std::string_view WithoutBlanks(std::string_view text);

}  // namespace batch
