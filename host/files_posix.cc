#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/files.h"
#include "host/names.h"
#include "host/unicode.h"

namespace host {

static int FailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return 70;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EIO:
      return 57;
    case ENOENT:
      return 53;
    default:
      return 75;
  }
}

static bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Names on this system are taken as UTF-8 when they are valid UTF-8.
std::size_t CountCharacters(std::string_view name, std::size_t bytes) {
  std::u32string chars, ends;
  if (!DecodeUtf8(name, chars, &ends)) return bytes;
  std::size_t count = 0;
  while (count < ends.size() && ends[count] <= bytes) ++count;
  return count;
}

// Finds the entry of folder `folder` whose name equals `part` but for letter case; the first in
// byte order when there are several.
static int FindIgnoringCase(const std::string& folder, std::string_view part, std::string& found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? 76 : FailureOf(errno);
  found.clear();
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (SameIgnoringCase(candidate, part) && (!any || candidate < found)) {
      found.assign(candidate);
      any = true;
    }
  }
  closedir(dir);
  return any ? 0 : 53;
}

int Resolve(std::string_view name, std::string& path, bool& exists) {
  exists = false;
  if (name.empty()) return 52;
  if (int failure = CheckNameCharacters(name)) return failure;
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);

  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }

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
    if (lstat(candidate.c_str(), &info) == 0) {
      exists = true;
    } else if (errno == ENOENT) {
      std::string found;
      int failure = FindIgnoringCase(folder, parts[i], found);
      if (failure == 0) {
        candidate = folder + found;
        exists = true;
      } else if (failure == 53 && last) {
        exists = false;
      } else {
        return failure == 53 ? 76 : failure;
      }
    } else {
      return errno == ENOTDIR ? 76 : FailureOf(errno);
    }
    if (!last) {
      if (stat(candidate.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 76;
      folder = candidate + "/";
    } else {
      path = candidate;
    }
  }
  return 0;
}

int Open(const std::string& path, Access access, File& file) {
  int flags = access == Access::Read    ? O_RDONLY
              : access == Access::Write ? O_WRONLY | O_CREAT
                                        : O_RDONLY | O_CREAT;
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EISDIR ? 75 : FailureOf(errno);
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return 75;
  }
  file.Handle = fd;
  return 0;
}

int Identify(File file, FileKey& key) {
  struct stat info;
  if (fstat(static_cast<int>(file.Handle), &info) != 0) return FailureOf(errno);
  key.Device = static_cast<std::uint64_t>(info.st_dev);
  key.Inode = static_cast<std::uint64_t>(info.st_ino);
  return 0;
}

int Truncate(File file) {
  int fd = static_cast<int>(file.Handle);
  struct stat info;
  if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) return 0;  // a device keeps its bytes
  return ftruncate(fd, 0) == 0 ? 0 : FailureOf(errno);
}

int Read(File file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = ::read(static_cast<int>(file.Handle), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno == EISDIR ? 75 : FailureOf(errno);
  }
}

int Write(File file, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(static_cast<int>(file.Handle), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailureOf(errno);
    }
    if (n == 0) return 61;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int Close(File& file) {
  if (file.Handle < 0) return 0;
  int result = ::close(static_cast<int>(file.Handle));
  file.Handle = -1;
  return result == 0 || errno == EINTR ? 0 : FailureOf(errno);
}

int Map(File file, Mapping& mapping) {
  mapping = Mapping{};
  struct stat info;
  int fd = static_cast<int>(file.Handle);
  if (fstat(fd, &info) != 0) return FailureOf(errno);
  if (!S_ISREG(info.st_mode)) return 75;
  if (info.st_size == 0) return 0;
  void* data = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return FailureOf(errno);
  mapping.Data = static_cast<const unsigned char*>(data);
  mapping.Size = static_cast<std::size_t>(info.st_size);
  return 0;
}

void Unmap(Mapping& mapping) {
  if (mapping.Data) munmap(const_cast<unsigned char*>(mapping.Data), mapping.Size);
  mapping = Mapping{};
}

}  // namespace host
