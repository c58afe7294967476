#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/output_names.h"

namespace batch {

int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  // A second name for the file, which the system refuses when the name is taken, then the
  // first name goes.
  if (link(from.c_str(), to.c_str()) == 0) {
    Discard(from);
    return 0;
  }
  int error = errno;
  if (error == EEXIST) return EEXIST;
  if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK &&
      error != ENOSYS)
    return error;
  // A file system without second names: the name is tested, then the file renamed.
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return PlaceReplacing(from, to);
}

int PlaceReplacing(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void Discard(const std::string& path) {
  if (path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT) return;
  // What the system does not let go is left for the removal of the batch's folder, which says
  // so when that fails too.
}

}  // namespace batch
