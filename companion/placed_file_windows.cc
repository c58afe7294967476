/*
 * Writes a file under a temporary name beside its destination and moves it there only after its
 * bytes are flushed, so the destination name does not show a half-written file. PlaceFile does
 * this for bytes in memory; MakeAside and PlaceAside do it for a file the caller writes itself
 * inside a temporary folder. Both ways end in PutInPlace. What is temporary is created and
 * registered in Unfinished() under one hold of its lock, so an interrupt finds it in the set.
 */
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
    // WriteFile takes a 32-bit count, so a view of any size goes out in pieces of at most 1 MiB:
    // 2.5 MiB takes at least three calls.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    // Without this check a call that succeeds but takes nothing would repeat forever. Callers read
    // GetLastError after a false return, so this path has to set a code itself.
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);  // a write that took nothing: the disk is full
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Moves the finished `temporary` to `path` (not replacing a file there unless `replace`), and
// forgets it as unfinished; it is gone afterwards whatever came of it.
Placing PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path,
                   bool replace, std::string& error) {
  UnfinishedFiles& unfinished = Unfinished();
  // Held across the erase, the move and the delete: an interrupt sees the file either still
  // registered or already dealt with. For a file of PlaceAside the erase finds nothing, since
  // there the folder is what is registered.
  std::lock_guard<std::mutex> hold(unfinished.Lock);
  unfinished.Paths.erase(temporary);
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (MoveFileExW(temporary.c_str(), path.c_str(),
                  MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
    return Placing::Placed;
  // Read before DeleteFileW, which can overwrite it.
  DWORD code = GetLastError();
  DeleteFileW(temporary.c_str());
  // Existed leaves `error` untouched; with `replace` the same codes count as a failure.
  if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS))
    return Placing::Existed;
  error = "cannot write " + NameOf(path) + ": " + WindowsReason(code);
  return Placing::Failed;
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
  // Each round tries one name, such as ".a.dem.4120-88-0" for a.dem in process 4120, thread 88. A
  // name already taken leads to the next number, and attempt 1000 is the last.
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = path;
    temporary.replace_filename(
        PathOf("." + file_name + "." + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetCurrentThreadId()) + "-" + std::to_string(attempt)));
    // Covers both the creation and the insert, or an interrupt between them would leave the file
    // behind. The mutex is not recursive, so the failure below returns directly instead of going
    // through `fail`, which locks again.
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
  // Call it only with `file` closed: the file was opened without sharing, so DeleteFileW would be
  // refused on an open one.
  auto fail = [&](const std::string& what, DWORD code) {
    error = what + ": " + WindowsReason(code);
    std::lock_guard<std::mutex> hold(unfinished.Lock);
    DeleteFileW(temporary.c_str());
    unfinished.Paths.erase(temporary);
    return Placing::Failed;
  };
  for (std::string_view bytes : parts) {
    if (!WriteAll(file, bytes)) {
      // Saved first, because CloseHandle can change the last error.
      DWORD code = GetLastError();
      CloseHandle(file);
      return fail("cannot write " + name, code);
    }
  }
  // The contents must reach the disk before the move gives them the final name.
  if (!FlushFileBuffers(file)) {
    DWORD code = GetLastError();
    CloseHandle(file);
    return fail("cannot write " + name, code);
  }
  if (!CloseHandle(file)) return fail("cannot write " + name, GetLastError());
  return PutInPlace(temporary, path, replace, error);
}

// Prepares a fresh folder beside `path` and names in `file.Aside` the file the caller is to write
// there, under its final name. After success the caller must end with PlaceAside or DropAside, or
// the folder stays registered and on disk.
bool MakeAside(const std::filesystem::path& path, AsideFile& file, std::string& error) {
  file = AsideFile{};
  file.Path = path;
  const std::string name = NameOf(path.filename());
  UnfinishedFiles& unfinished = Unfinished();
  for (unsigned attempt = 0;; ++attempt) {
    std::filesystem::path folder = path;
    folder.replace_filename(PathOf("." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(GetCurrentThreadId()) + "-" +
                                   std::to_string(attempt)));
    std::lock_guard<std::mutex> hold(unfinished.Lock);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS && attempt < 1000) continue;
      error = "cannot write " + NameOf(path) + ": " + WindowsReason(GetLastError());
      return false;
    }
    file.Folder = folder;
    file.Aside = folder / path.filename();
    // Registering the folder rather than the file covers whatever the caller puts into it.
    unfinished.Paths.insert(folder);
    return true;
  }
}

Placing PlaceAside(AsideFile& file, bool replace, std::string& error) {
  // Opened only to flush what the caller wrote. The caller must have closed it, as share mode 0
  // refuses a file open elsewhere, and OPEN_EXISTING fails if it was never written.
  HANDLE opened = CreateFileW(file.Aside.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool synced = opened != INVALID_HANDLE_VALUE && FlushFileBuffers(opened);
  // Holds the code of the open or of the flush, whichever failed; meaningless when `synced` is
  // true.
  const DWORD why = GetLastError();
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  if (!synced) {
    error = "cannot write " + NameOf(file.Path) + ": " + WindowsReason(why);
    DropAside(file);
    return Placing::Failed;
  }
  Placing placed = PutInPlace(file.Aside, file.Path, replace, error);
  // After the move, so that only the folder and its leftovers are removed. PutInPlace has released
  // the lock by now, and DropAside takes it again.
  DropAside(file);
  return placed;
}

void DropAside(AsideFile& file) {
  std::lock_guard<std::mutex> hold(Unfinished().Lock);
  std::error_code ignored;
  std::filesystem::remove_all(file.Folder, ignored);
  Unfinished().Paths.erase(file.Folder);
}

}  // namespace companion
