/*
 * Serves the files layer with POSIX calls on file descriptors. Resolve finds the real spelling of
 * a DOS-form name, Open turns that path into a descriptor and a key of device and inode, and
 * Remove later compares this key before it unlinks. The other operations work on the descriptor
 * alone and keep no state here, which lets ReadAt run in several threads on one file. Errors go
 * from `errno` through one table to the program's failure numbers, so `errno` must be read before
 * another system call can change it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/files.h"
#include "host/names.h"
#include "host/unicode.h"

namespace host {

// Errors without a number of their own, such as ESPIPE, become kFileAccessError.
static int FailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return kDeviceError;
    case ENOENT:
      return kFileNotFound;
    default:
      return kFileAccessError;
  }
}

static bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Names on this system are taken as UTF-8 when they are valid UTF-8.
std::size_t CountCharacters(std::string_view name, std::size_t bytes) {
  return Utf8CharactersIn(name, bytes);
}

// Finds the entry of folder `folder` whose name equals `part` but for letter case; the first in
// byte order when there are several.
static int FindIgnoringCase(const std::string& folder, std::string_view part, std::string& found) {
  // An empty `folder` means the current one, which opendir knows only as ".".
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : FailureOf(errno);
  found.clear();
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    // readdir gives entries in no set order, so the whole folder is read and the smallest match
    // kept: for "aB.dEm", "AB.DEM" wins over "Ab.Dem" and "ab.dem". The name is copied because the
    // next readdir may overwrite the entry.
    if (SameIgnoringCase(candidate, part) && (!any || candidate < found)) {
      found.assign(candidate);
      any = true;
    }
  }
  closedir(dir);
  return any ? 0 : kFileNotFound;
}

// Walks the parts from left to right, asking the system for the exact name first and searching the
// folder only when that is missing, so an exact match wins over other letter cases.
int Resolve(std::string_view name, std::string& path, bool& exists) {
  exists = false;
  if (name.empty()) return kBadFileNameOrNumber;
  if (int failure = CheckNameCharacters(name)) return failure;
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);

  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }

  // Either empty, for the current folder, or ending in "/", so that a part can be appended
  // directly. "C:\a" starts at the root, "C:a" in the current folder.
  std::string folder = !name.empty() && IsSeparator(name[0]) ? "/" : "";
  if (parts.empty()) {
    path = folder.empty() ? "." : folder;
    exists = true;
    return 0;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string candidate = folder + std::string(parts[i]);
    struct stat info;
    // lstat makes a symbolic link count as an entry even when its target is gone.
    if (lstat(candidate.c_str(), &info) == 0) {
      exists = true;
    } else if (errno == ENOENT) {
      std::string found;
      int failure = FindIgnoringCase(folder, parts[i], found);
      if (failure == 0) {
        candidate = folder + found;
        exists = true;
      } else if (failure == kFileNotFound && last) {
        // `exists` may still be true from a folder earlier in the name, so it has to be set back
        // here. `candidate` keeps the last part as given, ready to be created.
        exists = false;
      } else {
        return failure == kFileNotFound ? kPathNotFound : failure;
      }
    } else {
      return errno == ENOTDIR ? kPathNotFound : FailureOf(errno);
    }
    if (!last) {
      // stat follows links, so a link to a folder can be passed through; a file in the middle of a
      // name is a path not found.
      if (stat(candidate.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
      folder = candidate + "/";
    } else {
      path = candidate;
    }
  }
  return 0;
}

// Inode numbers are unique only within one device, so both are needed.
static FileKey KeyOf(const struct stat& info) {
  return FileKey{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Tries again when a signal interrupts the open. O_CLOEXEC keeps the descriptor out of programs
// started by exec, and the umask narrows the 0666 of a new file.
static int OpenRetried(const std::string& path, int flags) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int Open(const std::string& path, Access access, File& file, FileKey& key) {
  int flags = access == Access::Write ? O_WRONLY : O_RDONLY;
  // A missing file is created, and this open knows that it made it: should the open fail
  // after that, the file goes again.
  bool created = false;
  int fd = -1;
  if (access != Access::Read) {
    // With O_EXCL the open succeeds only if it made the file, which is how `created` can be relied
    // on below.
    fd = OpenRetried(path, flags | O_CREAT | O_EXCL);
    created = fd >= 0;
  }
  if (fd < 0 && access == Access::Read) fd = OpenRetried(path, flags);
  // The file was there already, so it is opened without O_EXCL; O_CREAT stays for the case that it
  // vanished between the two opens.
  if (fd < 0 && access != Access::Read && errno == EEXIST) fd = OpenRetried(path, flags | O_CREAT);
  if (fd < 0) return errno == EISDIR ? kFileAccessError : FailureOf(errno);
  struct stat info;
  // Asked of the descriptor, not the path, so the key belongs to the very file opened. The failure
  // is worked out before close and unlink, which could change `errno`.
  int failure = fstat(fd, &info) != 0   ? FailureOf(errno)
                : S_ISDIR(info.st_mode) ? kFileAccessError  // a folder is no file
                                        : 0;
  if (failure != 0) {
    ::close(fd);
    if (created) unlink(path.c_str());
    return failure;
  }
  file.Handle = fd;
  key = KeyOf(info);
  return 0;
}

int Truncate(File file) {
  int fd = static_cast<int>(file.Handle);
  struct stat info;
  if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) return 0;  // a device keeps its bytes
  return ftruncate(fd, 0) == 0 ? 0 : FailureOf(errno);
}

// Makes one successful read, which may give fewer bytes than asked for; only `got` = 0 for a
// nonzero `size` means the end.
int Read(File file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = ::read(static_cast<int>(file.Handle), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno == EISDIR ? kFileAccessError : FailureOf(errno);
  }
}

int Write(File file, const char* data, std::size_t size) {
  // A write may take only part of the bytes: if 6 of 10 are taken, the loop goes on with the
  // remaining 4.
  while (size > 0) {
    ssize_t n = ::write(static_cast<int>(file.Handle), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailureOf(errno);
    }
    // Without this, a write that takes nothing would repeat forever.
    if (n == 0) return kDiskFull;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int Sync(File file) {
  int fd = static_cast<int>(file.Handle);
  struct stat info;
  if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) return 0;  // a device has no disk
  return fsync(fd) == 0 ? 0 : FailureOf(errno);
}

void StartWriteBack(File file) {
#ifdef __linux__
  // Offset 0 and length 0 mean the whole file. The result is ignored because this only gives a
  // head start; Sync does the waiting and reports failures.
  sync_file_range(static_cast<int>(file.Handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

bool WritesInBackground() {
  return true;
}

bool ScansInParallel() {
  return true;
}

int Size(File file, std::uint64_t& size) {
  struct stat info;
  if (fstat(static_cast<int>(file.Handle), &info) != 0) return FailureOf(errno);
  if (!S_ISREG(info.st_mode)) return kFileAccessError;
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

// pread takes its own position and leaves that of the descriptor alone, so Read goes on where it
// was.
int ReadAt(File file, std::uint64_t position, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = ::pread(static_cast<int>(file.Handle), buffer, size, static_cast<off_t>(position));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return FailureOf(errno);
  }
}

int Rewind(File file) {
  return lseek(static_cast<int>(file.Handle), 0, SEEK_SET) == 0 ? 0 : FailureOf(errno);
}

int Remove(const std::string& path, const FileKey& key) {
  struct stat info;
  // A file already gone counts as removed, here and when it vanishes before the unlink.
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : FailureOf(errno);
  if (!(KeyOf(info) == key)) return kFileAccessError;  // not the file this run wrote
  return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : FailureOf(errno);
}

int Close(File& file) {
  if (file.Handle < 0) return 0;
  int result = ::close(static_cast<int>(file.Handle));
  // Cleared even when close fails, so that a second Close does nothing instead of closing a
  // descriptor number reused since. For the same reason an interrupted close is not repeated.
  file.Handle = -1;
  return result == 0 || errno == EINTR ? 0 : FailureOf(errno);
}

// The bytes that Holds reads at once.
constexpr std::size_t kHoldsWindow = 1 << 16;

int Holds(File file, std::uint64_t from, char byte, bool& found) {
  found = false;
  struct stat info;
  int fd = static_cast<int>(file.Handle);
  if (fstat(fd, &info) != 0) return FailureOf(errno);
  if (!S_ISREG(info.st_mode)) return kFileAccessError;
  std::vector<char> window(kHoldsWindow);
  // Reads window after window until the byte turns up or the end is reached. In a file of 200000
  // bytes, one at 150000 is found in the third full window, which starts at 131072. A `from` past
  // the end gets nothing at the first read and leaves `found` false.
  for (std::uint64_t at = from;;) {
    std::size_t got = 0;
    if (int failure = ReadAt(file, at, window.data(), window.size(), got)) return failure;
    if (got == 0) return 0;
    if (std::memchr(window.data(), byte, got)) {
      found = true;
      return 0;
    }
    // Moves on by what was read, not by the window's size, since pread may return less and bytes
    // would be skipped.
    at += got;
  }
}

int Map(File file, Mapping& mapping) {
  mapping = Mapping{};
  struct stat info;
  int fd = static_cast<int>(file.Handle);
  if (fstat(fd, &info) != 0) return FailureOf(errno);
  if (!S_ISREG(info.st_mode)) return kFileAccessError;
  // mmap refuses a length of 0, so an empty file succeeds with null `Data`.
  if (info.st_size == 0) return 0;
  void* data = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return FailureOf(errno);
  mapping.Data = static_cast<const unsigned char*>(data);
  mapping.Size = static_cast<std::size_t>(info.st_size);
  return 0;
}

void Unmap(Mapping& mapping) {
  // `Data` tells whether there is anything to unmap, as `Handle` is not used here. Clearing the
  // mapping makes a second call do nothing.
  if (mapping.Data) munmap(const_cast<unsigned char*>(mapping.Data), mapping.Size);
  mapping = Mapping{};
}

}  // namespace host
