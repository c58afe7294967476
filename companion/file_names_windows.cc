#include <stdio.h>

#include <string>

#include "companion/file_names.h"

namespace companion {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
  // The mode's letters are ASCII.
  std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
}

}  // namespace companion
