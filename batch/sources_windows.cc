#include <windows.h>

#include "batch/sources.h"
#include "companion/file_names.h"

namespace batch {

bool IdentityOf(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& identity) {
  // Its own handle, opened for no access at all: only to ask which file it is.
  HANDLE file = CreateFileW(companion::PathOf(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool told = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!told) return false;
  identity = {info.dwVolumeSerialNumber,
              static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  return true;
}

}  // namespace batch
