#include <windows.h>

#include "batch/output_names.h"
#include "companion/file_names.h"
#include "companion/system_message.h"

namespace batch {

namespace {

// Moves `from` to `to`, replacing a file of that name when `flags` say so: 0 or an errno.
int Move(const std::string& from, const std::string& to, DWORD flags) {
  if (MoveFileExW(companion::PathOf(from).c_str(), companion::PathOf(to).c_str(), flags)) return 0;
  return companion::ErrnoOf(GetLastError());
}

}  // namespace

int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails on a name that is taken, in one step.
  return Move(from, to, 0);
}

int PlaceReplacing(const std::string& from, const std::string& to) {
  return Move(from, to, MOVEFILE_REPLACE_EXISTING);
}

void Discard(const std::string& path) {
  if (!path.empty()) DeleteFileW(companion::PathOf(path).c_str());
}

}  // namespace batch
