#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/source_cell.h"
#include "host/names.h"

namespace batch {

std::string ReadAsTheConverter(const std::string& path,
                               const std::function<void(const std::string& name)>& read) {
  // Not to wait for a writer of a named pipe, the open does not wait.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  std::string why;
  if (fd < 0 || fstat(fd, &info) != 0)
    why = std::string("cannot be read: ") + std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    why = "is no file to read";
  else
    read(DosNameOf(path, fd));
  if (fd >= 0) close(fd);  // only read
  return why;
}

bool TakenAsItStands(const std::string& path) {
  // The converter's code takes "\" and ":" as parts of a DOS-form name and refuses some
  // characters that this system's names may hold.
  return host::CheckNameCharacters(path) == 0 && path.find_first_of("\\:") == std::string::npos;
}

std::string DosNameOf(const std::string& path, int fd) {
  if (TakenAsItStands(path)) return path;
  return "/dev/fd/" + std::to_string(fd);
}

}  // namespace batch
