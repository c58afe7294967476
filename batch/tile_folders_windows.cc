#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "batch/tile_folders.h"
#include "companion/file_names.h"

namespace batch {

std::string CacheHome() {
  // The environment's names in UTF-16, as Windows keeps them.
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return "";
  return companion::NameOf(std::filesystem::path(local));
}

bool FileStamp(const std::string& path, std::string& size, std::string& time, bool& folder) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExW(companion::PathOf(path).c_str(), GetFileExInfoStandard, &info))
    return false;
  folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  size = std::to_string(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  // In units of 100 ns since 1601.
  time = std::to_string(static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                        info.ftLastWriteTime.dwLowDateTime);
  return true;
}

std::string SystemFolder(const std::string& dos_folder) {
  return dos_folder;  // Windows names it so itself
}

}  // namespace batch
