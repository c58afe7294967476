/*
 * Loops over POSIX read and write until the whole transfer is done or refused.
 */
#include <errno.h>
#include <unistd.h>

#include "host/descriptors.h"

namespace host {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    // Zero counts as a refusal too, since retrying a write that takes nothing could spin forever.
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // What earlier reads appended stays in `bytes` on failure.
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace host
