#include "tiles/tile_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/descriptors.h"

namespace tiles {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

// Renames `from` to `to` unless `to` exists; false with errno EEXIST when it does.
bool RenameWithoutReplacing(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the flag: a hard link fails on an existing name; one without hard
  // links gets a test just before the rename.
  if (link(from, to) == 0) {
    unlink(from);
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat info;
  if (lstat(to, &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from, to) == 0;
}

}  // namespace

WriteResult WriteTileFile(const std::string& folder, const std::string& name,
                          std::initializer_list<std::span<const unsigned char>> parts,
                          bool overwrite, std::string& error) {
  // A write beyond a file size limit fails with EFBIG instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string final_path = folder + "/" + name;
  std::string temporary = folder + "/." + name + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write in " + folder + ": " + Reason(errno);
    return WriteResult::Failed;
  }
  auto fail = [&](const std::string& what, int number) {
    error = what + ": " + Reason(number);
    unlink(temporary.c_str());
    return WriteResult::Failed;
  };
  fchmod(fd, 0644);
  for (std::span<const unsigned char> bytes : parts) {
    errno = 0;
    if (!host::WriteAll(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
      int number = errno != 0 ? errno : ENOSPC;  // a write that took nothing: the disk is full
      close(fd);
      return fail("cannot write " + final_path, number);
    }
  }
  if (close(fd) != 0) return fail("cannot write " + final_path, errno);
  if (overwrite) {
    if (rename(temporary.c_str(), final_path.c_str()) != 0)
      return fail("cannot put the tile in place as " + final_path, errno);
    return WriteResult::Written;
  }
  if (!RenameWithoutReplacing(temporary.c_str(), final_path.c_str())) {
    if (errno == EEXIST) {
      unlink(temporary.c_str());
      return WriteResult::Existed;
    }
    return fail("cannot put the tile in place as " + final_path, errno);
  }
  return WriteResult::Written;
}

}  // namespace tiles
