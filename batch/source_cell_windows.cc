#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "batch/source_cell.h"
#include "companion/file_names.h"
#include "companion/host_names.h"

namespace batch {

bool TakenAsItStands(const std::string&) {
  // A name of this system holds none of the characters that a DOS-form name refuses, and its
  // drive mark and separators are those of DOS.
  return true;
}

std::string ReadAsTheConverter(const std::string& path,
                               const std::function<void(const std::string& name)>& read) {
  std::error_code error;
  // A path whose kind cannot be queried counts as no folder, so a missing file goes on to the open
  // and gets its errno text.
  if (std::filesystem::is_directory(companion::PathOf(path), error)) return "is no file to read";
  std::FILE* file = companion::OpenFile(companion::PathOf(path), "rb");
  if (!file) return std::string("cannot be read: ") + std::strerror(errno);
  // The converter's readers take names in the DOS code page of its console.
  std::optional<std::string> name = companion::HostName(path);
  std::string why;
  if (name)
    read(*name);
  else
    why = "cannot be read: its name holds a letter that the converter's code page lacks";
  std::fclose(file);  // only read
  return why;
}

}  // namespace batch
