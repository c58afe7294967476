#include <windows.h>

#include "batch/folders.h"
#include "companion/file_names.h"
#include "companion/system_message.h"

namespace batch {

std::string MakeOwnFolder(const std::string& folder) {
  // The folder takes the rights of the folder it is in, as every folder of the user does.
  if (CreateDirectoryW(companion::PathOf(folder).c_str(), nullptr)) return "";
  return companion::WindowsReason(GetLastError());
}

long ProcessNumber() {
  return static_cast<long>(GetCurrentProcessId());
}

}  // namespace batch
