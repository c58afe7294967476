#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace companion {

/// How writing a file in its place went.
enum class Placing { Placed, Existed, Failed };

/// Writes the bytes of `parts`, one after another, as the file `path`, whole or not at all:
/// into a new file of a name of its own in the same folder (made afresh, never an existing file
/// nor one a link points to), flushed to the disk, then renamed to `path`. A file of that name is
/// replaced only when `replace` is set; otherwise it stays as it is and Existed comes back. While
/// it is written the file is unfinished (companion/unfinished_files.h): an interrupt removes it.
/// On failure `error` says why ("cannot write sources/C397114.LWM: No space left on device") and
/// nothing is left behind.
Placing PlaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> parts,
                  bool replace, std::string& error);

}  // namespace companion
