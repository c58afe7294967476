/*
 * Turns Windows error codes into errno values and readable reasons. WindowsReason asks ErrnoOf
 * first and uses strerror for codes with a counterpart; other codes get the system's own message,
 * or the bare number if there is none.
 */
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "companion/file_names.h"
#include "companion/system_message.h"

namespace companion {

int ErrnoOf(unsigned long code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    // WindowsReason takes EIO to mean "no counterpart", so a case above that returned EIO would
    // get the system's message instead of strerror's.
    default:
      return EIO;
  }
}

std::string WindowsReason(unsigned long code) {
  if (int number = ErrnoOf(code); number != EIO) return std::strerror(number);
  wchar_t* text = nullptr;
  // The system allocates the text, hence the cast address and the LocalFree below. Inserts are
  // ignored because no arguments are passed for them.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text ? text : L"", length);
  LocalFree(text);
  // Strips the closing period and line break so that the reason can stand inside a longer message.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
    wide.pop_back();
  if (wide.empty()) return "Windows error " + std::to_string(code);
  return NameOf(std::filesystem::path(wide));
}

}  // namespace companion
