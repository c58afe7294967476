/*
 * Writes a tile on Windows under a temporary name in the target folder and moves it to its final
 * name once every part is written and the handle closed. A failure after the temporary file is
 * created deletes it and reports the system's reason. The move itself decides whether an existing
 * tile is replaced or reported as Existed.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "companion/file_names.h"
#include "companion/system_message.h"
#include "tiles/tile_file.h"

namespace tiles {

namespace {

// Writes all of `bytes` to `file`; false when the system refuses the rest.
bool WriteAll(HANDLE file, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit length, so the bytes go in pieces of at most 1 MiB: 2,884,802 bytes
    // make two full pieces and one of 787,650.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);  // a write that took nothing: the disk is full
      return false;
    }
    // Moves on by what was really written, which may be less than the piece.
    bytes = bytes.subspan(written);
  }
  return true;
}

}  // namespace

WriteResult WriteTileFile(const std::string& folder, const std::string& name,
                          std::initializer_list<std::span<const unsigned char>> parts,
                          bool overwrite, std::string& error) {
  const std::filesystem::path place = companion::PathOf(folder);
  const std::filesystem::path final_file = place / companion::PathOf(name);
  const std::string final_path = companion::NameOf(final_file);
  const std::wstring& final_name = final_file.native();
  // A name of this process beside the tile's, which no other run takes at the same time.
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary =
        (place / companion::PathOf("." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(attempt)))
            .native();
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a name already taken is worth another attempt; other errors, or a collision at attempt
    // 1000, end the search.
    if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 1000)) {
      error = "cannot write in " + folder + ": " + companion::WindowsReason(GetLastError());
      return WriteResult::Failed;
    }
  }
  auto fail = [&](const std::string& what, DWORD code) {
    error = what + ": " + companion::WindowsReason(code);
    DeleteFileW(temporary.c_str());
    return WriteResult::Failed;
  };
  for (std::span<const unsigned char> bytes : parts) {
    if (!WriteAll(file, bytes)) {
      // Fetched before CloseHandle, which may change the last error. The handle must be closed
      // before fail runs, since a file opened without sharing cannot be deleted while open.
      DWORD code = GetLastError();
      CloseHandle(file);
      return fail("cannot write " + final_path, code);
    }
  }
  if (!CloseHandle(file)) return fail("cannot write " + final_path, GetLastError());
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (MoveFileExW(temporary.c_str(), final_name.c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0))
    return WriteResult::Written;
  DWORD code = GetLastError();
  if (!overwrite && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) {
    DeleteFileW(temporary.c_str());
    return WriteResult::Existed;
  }
  return fail("cannot put the tile in place as " + final_path, code);
}

}  // namespace tiles
