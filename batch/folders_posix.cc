/*
 * Makes a folder open to its owner alone, giving "" or the system's reason, and tells the process
 * number.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/folders.h"

namespace batch {

std::string MakeOwnFolder(const std::string& folder) {
  return mkdir(folder.c_str(), 0700) == 0 ? "" : std::strerror(errno);
}

long ProcessNumber() {
  return static_cast<long>(getpid());
}

}  // namespace batch
