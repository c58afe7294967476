#include <windows.h>

#include <algorithm>
#include <string>

#include "companion/file_names.h"
#include "companion/placed_file.h"
#include "companion/system_message.h"
#include "companion/unfinished_files.h"

namespace companion {

namespace {

// Writes all of `bytes` to `file`; false when the system refuses the rest.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);  // a write that took nothing: the disk is full
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

Placing PlaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> parts,
                  bool replace, std::string& error) {
  const std::string name = NameOf(path);
  const std::string file_name = NameOf(path.filename());
  UnfinishedFiles& unfinished = Unfinished();
  // A name of this process beside the file's, which no other run takes at the same time.
  std::filesystem::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = path;
    temporary.replace_filename(PathOf("." + file_name + "." +
                                      std::to_string(GetCurrentProcessId()) + "-" +
                                      std::to_string(GetCurrentThreadId()) + "-" +
                                      std::to_string(attempt)));
    std::lock_guard<std::mutex> hold(unfinished.Lock);
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      unfinished.Paths.insert(temporary);
    } else if (GetLastError() != ERROR_FILE_EXISTS || attempt >= 1000) {
      error = "cannot write " + name + ": " + WindowsReason(GetLastError());
      return Placing::Failed;
    }
  }
  auto fail = [&](const std::string& what, DWORD code) {
    error = what + ": " + WindowsReason(code);
    std::lock_guard<std::mutex> hold(unfinished.Lock);
    DeleteFileW(temporary.c_str());
    unfinished.Paths.erase(temporary);
    return Placing::Failed;
  };
  for (std::string_view bytes : parts) {
    if (!WriteAll(file, bytes)) {
      DWORD code = GetLastError();
      CloseHandle(file);
      return fail("cannot write " + name, code);
    }
  }
  if (!FlushFileBuffers(file)) {
    DWORD code = GetLastError();
    CloseHandle(file);
    return fail("cannot write " + name, code);
  }
  if (!CloseHandle(file)) return fail("cannot write " + name, GetLastError());
  std::lock_guard<std::mutex> hold(unfinished.Lock);
  unfinished.Paths.erase(temporary);
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (MoveFileExW(temporary.c_str(), path.c_str(),
                  MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
    return Placing::Placed;
  DWORD code = GetLastError();
  DeleteFileW(temporary.c_str());
  if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS))
    return Placing::Existed;
  error = "cannot put " + name + " in its place: " + WindowsReason(code);
  return Placing::Failed;
}

}  // namespace companion
