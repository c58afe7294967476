#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace batch {

/// One source to convert.
struct Source {
  std::string Named;     ///< as the command line named it, or its folder joined with its name
  std::string Path;      ///< the absolute path
  std::string FileName;  ///< the last part of the path
};

/// The sources of the command line, or what is wrong with them.
struct FoundSources {
  std::vector<Source> List;
  std::vector<std::string> Notes;  ///< what the user should know: empty folders, repeats
  std::string Error;               ///< empty when every name could be used
};

/// The sources that `names` stand for, in their order: a file stands for itself, a folder for
/// its files whose names end in `extension` in any letter case (".LWM"), in the byte order of
/// their names. A file named twice, also under another name, is taken once.
FoundSources FindSources(const std::vector<std::string>& names, std::string_view extension);

/// The part of a file name before its last point, or all of it: the name of its outputs.
std::string Stem(std::string_view file_name);

/// What tells two names of one file from two files: its device and file number (on Windows
/// its volume's serial number and its file index). False when it cannot be told. The system's
/// part (sources_posix.cc, sources_windows.cc).
bool IdentityOf(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& identity);

}  // namespace batch
