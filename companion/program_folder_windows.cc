/*
 * Asks Windows for the running program's path, doubling the buffer until it fits, and returns its
 * folder.
 */
#include <windows.h>

#include <string>

#include "companion/program_folder.h"

namespace companion {

std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD got = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (got == 0) return {};
    // A result equal to the buffer's size means the path was cut off.
    if (got < name.size()) {
      name.resize(got);
      break;
    }
    name.resize(name.size() * 2);  // cut off: a longer name than MAX_PATH
  }
  return std::filesystem::path(name).parent_path();
}

}  // namespace companion
