#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// What Tab does to an answer that names a file or folder.
struct NameCompletion {
  /// How many bytes at the end of the typed text `Insert` takes the place of: the last part of
  /// the name as typed.
  std::size_t Replace = 0;
  /// The completed part, with a folder separator behind a folder; empty when Tab adds nothing.
  std::string Insert;
  /// When several names fit and none of them adds anything: all of them, for a list.
  std::vector<std::string> Choices;
};

/// Completes the name at the end of `typed`, an answer typed up to the cursor, in the DOS form
/// of the program's names (folders separated by "\" or "/", a drive letter dropped, any letter
/// case): with the entry of its folder that it starts, or with what all those entries share.
NameCompletion CompleteName(std::string_view typed);

}  // namespace host
