#pragma once

#include <string>
#include <string_view>

namespace host {

/// Writes all of `bytes` to the open file descriptor `fd`, going on after an interrupted or a
/// partial write. Returns false when the system refuses the rest (errno tells why). Safe to call
/// from a signal handler.
bool WriteAll(int fd, std::string_view bytes);

/// Reads `fd` to its end, appending to `bytes`, going on after an interrupted read. Returns
/// false when the system refuses a read (errno tells why).
bool ReadAll(int fd, std::string& bytes);

}  // namespace host
