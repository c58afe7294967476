#pragma once

#include <string>

namespace companion {

/// The reason for Windows' refusal `code` (a GetLastError), in UTF-8, worded as the POSIX build
/// words it (its strerror) where the two systems share the failure: a full disk, a file too
/// large, no access, no such file, a disk that is write-protected. Windows only.
std::string WindowsReason(unsigned long code);

/// The errno of the POSIX build that stands for Windows' refusal `code`, or EIO for one that
/// has none. Windows only.
int ErrnoOf(unsigned long code);

}  // namespace companion
