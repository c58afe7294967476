#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "companion/file_names.h"
#include "companion/placed_file.h"
#include "companion/unfinished_files.h"
#include "host/descriptors.h"

namespace companion {

namespace {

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

// The permissions a new file gets from the process's umask, as fopen would give them.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

}  // namespace

// Renames the finished `temporary` to `path` (not replacing a file there unless `replace`), and
// forgets it as unfinished; it is gone afterwards whatever came of it.
Placing PutInPlace(const std::string& temporary, const std::filesystem::path& path, bool replace,
                   std::string& error) {
  UnfinishedFiles& unfinished = Unfinished();
  std::lock_guard<std::mutex> hold(unfinished.Lock);
  unfinished.Paths.erase(temporary);
  if (replace ? rename(temporary.c_str(), path.c_str()) == 0
              : RenameWithoutReplacing(temporary.c_str(), path.c_str()))
    return Placing::Placed;
  int number = errno;
  unlink(temporary.c_str());
  if (!replace && number == EEXIST) return Placing::Existed;
  error = "cannot write " + NameOf(path) + ": " + std::strerror(number);
  return Placing::Failed;
}

Placing PlaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> parts,
                  bool replace, std::string& error) {
  // A write beyond a file size limit fails with EFBIG instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string name = NameOf(path);
  std::filesystem::path aside = path;
  aside.replace_filename("." + NameOf(path.filename()) + ".XXXXXX");
  std::string temporary = aside.native();
  UnfinishedFiles& unfinished = Unfinished();
  int fd;
  {
    std::lock_guard<std::mutex> hold(unfinished.Lock);
    fd = mkstemp(temporary.data());  // O_CREAT | O_EXCL: never through a link
    if (fd < 0) {
      error = "cannot write " + name + ": " + std::strerror(errno);
      return Placing::Failed;
    }
    unfinished.Paths.insert(temporary);
  }
  auto forget = [&] {
    std::lock_guard<std::mutex> hold(unfinished.Lock);
    unlink(temporary.c_str());
    unfinished.Paths.erase(temporary);
  };
  auto fail = [&](const std::string& what, int number) {
    error = what + ": " + std::strerror(number);
    forget();
    return Placing::Failed;
  };
  fchmod(fd, NewFileMode());
  for (std::string_view bytes : parts) {
    errno = 0;
    if (!host::WriteAll(fd, bytes)) {
      int number = errno != 0 ? errno : ENOSPC;  // a write that took nothing: the disk is full
      close(fd);
      return fail("cannot write " + name, number);
    }
  }
  if (fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a file that cannot be synced (a pipe)
    int number = errno;
    close(fd);
    return fail("cannot write " + name, number);
  }
  if (close(fd) != 0) return fail("cannot write " + name, errno);
  return PutInPlace(temporary, path, replace, error);
}

bool MakeAside(const std::filesystem::path& path, AsideFile& file, std::string& error) {
  std::signal(SIGXFSZ, SIG_IGN);
  file = AsideFile{};
  file.Path = path;
  std::filesystem::path folder = path;
  folder.replace_filename("." + NameOf(path.filename()) + ".XXXXXX");
  std::string made = folder.native();
  UnfinishedFiles& unfinished = Unfinished();
  std::lock_guard<std::mutex> hold(unfinished.Lock);
  if (!mkdtemp(made.data())) {  // mode 0700, made afresh
    error = "cannot write " + NameOf(path) + ": " + std::strerror(errno);
    return false;
  }
  file.Folder = made;
  file.Aside = file.Folder / path.filename();
  unfinished.Paths.insert(file.Folder);
  return true;
}

Placing PlaceAside(AsideFile& file, bool replace, std::string& error) {
  const int fd = open(file.Aside.c_str(), O_RDONLY);
  const bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
  const int why = errno;
  if (fd >= 0) close(fd);
  if (!synced) {
    error = "cannot write " + NameOf(file.Path) + ": " + std::strerror(why);
    DropAside(file);
    return Placing::Failed;
  }
  chmod(file.Aside.c_str(), NewFileMode());
  Placing placed = PutInPlace(file.Aside.native(), file.Path, replace, error);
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
