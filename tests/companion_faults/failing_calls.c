// A library that a companion program is started with (LD_PRELOAD) to count its calls on the files
// of one folder and to fail one of them. The programs reach their files through GDAL, GEOS,
// SQLite, libpng and the C library alike, so the calls are taken at the C library's public entry
// points, the ones a program or a library calls (the C library's own calls inside fopen or
// fread are not interposable: the stream functions are taken themselves).
//
// The environment sets it up:
//   OROLIFT_FAULTS_FOLDER  the folder whose files count (an absolute path); a relative path
//                          counts while the current folder is in it
//   OROLIFT_FAULTS_LOG     a file to which a line is appended for each call counted, as it is
//                          made ("write 3 fwrite w 7"), and at the end the count of each kind
//                          ("count write 12")
//   OROLIFT_FAULTS_FAIL    "KIND N ERRNO": the Nth call of KIND fails with ERRNO (its line then
//                          ends " failed")
// A call on a descriptor or a stream counts when it was opened on a file of the folder; the
// standard output and error, the loader's libraries and GDAL's data never count.
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

// The kinds of calls, each failed with the failure numbers its calls can give.
enum Kind {
  kOpen,
  kRead,
  kWrite,
  kSync,
  kClose,
  kRename,
  kLink,
  kUnlink,
  kMkdir,
  kTruncate,
  kMap,
  kKinds
};
static const char* const kKindNames[kKinds] = {"open",  "read",     "write", "sync",
                                               "close", "rename",   "link",  "unlink",
                                               "mkdir", "truncate", "map"};

enum { kMaxDescriptors = 65536 };

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char folder[4096];
static size_t folder_length;
static int log_fd = -1;
static int fail_kind = -1;
static long fail_index;
static int fail_errno;
static long counts[kKinds];
// 0: not counted; 'r': opened for reading only; 'w': opened for writing.
static unsigned char tracked[kMaxDescriptors];

// The next definition of `name` after this library's: the C library's, or another interposer's.
static void* Next(const char* name) {
  return dlsym(RTLD_NEXT, name);
}

// The next definition of the function `name`, as real_name.
#define REAL(name)                      \
  static __typeof__(&name) real_##name; \
  if (!real_##name) real_##name = (__extension__(__typeof__(&name)) Next(#name))

static ssize_t (*log_write)(int, const void*, size_t);

static void LogLine(const char* line) {
  if (log_fd < 0 || !log_write) return;
  size_t length = strlen(line);
  while (length > 0) {
    ssize_t put = log_write(log_fd, line, length);
    if (put <= 0) return;
    line += put;
    length -= (size_t)put;
  }
}

__attribute__((constructor)) static void SetUp(void) {
  log_write = (__extension__(ssize_t(*)(int, const void*, size_t)) Next("write"));
  const char* given = getenv("OROLIFT_FAULTS_FOLDER");
  if (given && *given && strlen(given) < sizeof folder) {
    strcpy(folder, given);
    folder_length = strlen(folder);
    while (folder_length > 1 && folder[folder_length - 1] == '/') folder[--folder_length] = 0;
  }
  const char* log = getenv("OROLIFT_FAULTS_LOG");
  if (log && *log) {
    int (*real_open)(const char*, int, ...) =
        (__extension__(int (*)(const char*, int, ...)) Next("open"));
    log_fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // Kept away from the low descriptors a program may take for itself.
    if (log_fd >= 0 && log_fd < 100) {
      int moved = fcntl(log_fd, F_DUPFD_CLOEXEC, 900);
      if (moved >= 0) {
        int (*real_close)(int) = (__extension__(int (*)(int)) Next("close"));
        real_close(log_fd);
        log_fd = moved;
      }
    }
  }
  const char* fail = getenv("OROLIFT_FAULTS_FAIL");
  if (fail && *fail) {
    char kind[32];
    long index;
    int number;
    if (sscanf(fail, "%31s %ld %d", kind, &index, &number) == 3)
      for (int k = 0; k < kKinds; ++k)
        if (strcmp(kind, kKindNames[k]) == 0) {
          fail_kind = k;
          fail_index = index;
          fail_errno = number;
        }
  }
}

__attribute__((destructor)) static void TearDown(void) {
  char line[64];
  for (int k = 0; k < kKinds; ++k) {
    snprintf(line, sizeof line, "count %s %ld\n", kKindNames[k], counts[k]);
    LogLine(line);
  }
}

// Whether `path` (relative to `dirfd`) names a file of the folder.
static int PathCounts(int dirfd, const char* path) {
  if (!folder_length || !path) return 0;
  if (path[0] == '/')
    return strncmp(path, folder, folder_length) == 0 &&
           (path[folder_length] == '/' || path[folder_length] == 0);
  if (dirfd != AT_FDCWD) return dirfd >= 0 && dirfd < kMaxDescriptors && tracked[dirfd];
  char here[4096];
  int saved = errno;
  int counts_here = getcwd(here, sizeof here) && strncmp(here, folder, folder_length) == 0 &&
                    (here[folder_length] == '/' || here[folder_length] == 0);
  errno = saved;
  return counts_here;
}

static int DescriptorCounts(int fd) {
  return fd >= 0 && fd < kMaxDescriptors && tracked[fd];
}

static int StreamCounts(FILE* stream) {
  return stream && DescriptorCounts(fileno(stream));
}

// A read of a stream counts unless the stream is at its end already: that end is sticky in the
// C library, so such a read gives nothing without reading the file.
static int ReadingCounts(FILE* stream) {
  return StreamCounts(stream) && !feof(stream);
}

// Takes the next number of a call of `kind`; true when that call is the one to fail.
static int Take(enum Kind kind, long* index) {
  pthread_mutex_lock(&lock);
  *index = ++counts[kind];
  int failing = kind == (enum Kind)fail_kind && *index == fail_index;
  pthread_mutex_unlock(&lock);
  return failing;
}

// The line of a call of `kind` by `function` on `what` (a path, or a descriptor's mode and
// number), `how` it went ("", " failed" when it was failed, " missing" when it failed itself).
static void Note(enum Kind kind, long index, const char* function, const char* what,
                 const char* how) {
  int saved = errno;
  char line[4300];
  snprintf(line, sizeof line, "%s %ld %s %s%s\n", kKindNames[kind], index, function, what, how);
  pthread_mutex_lock(&lock);
  LogLine(line);
  pthread_mutex_unlock(&lock);
  errno = saved;
}

// Counts a call; true when it is the one to fail, errno then set.
static int Count(enum Kind kind, const char* function, const char* what) {
  long index;
  int failing = Take(kind, &index);
  Note(kind, index, function, what, failing ? " failed" : "");
  if (failing) errno = fail_errno;
  return failing;
}

// Counts an open, noted once it is made: whether it failed itself tells a file looked for.
static int CountOpen(const char* function, const char* path, long* index) {
  int failing = Take(kOpen, index);
  if (failing) {
    Note(kOpen, *index, function, path, " failed");
    errno = fail_errno;
  }
  return failing;
}

static void NoteOpen(const char* function, const char* path, long index, int made) {
  Note(kOpen, index, function, path, made ? "" : " missing");
}

static int CountPath(enum Kind kind, const char* function, const char* path) {
  return Count(kind, function, path);
}

static int CountDescriptor(enum Kind kind, const char* function, int fd) {
  char what[32];
  snprintf(what, sizeof what, "%c %d", tracked[fd], fd);
  return Count(kind, function, what);
}

static void Track(int fd, int flags) {
  if (fd >= 0 && fd < kMaxDescriptors)
    tracked[fd] = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT) ? 'r' : 'w';
}

static void Untrack(int fd) {
  if (fd >= 0 && fd < kMaxDescriptors) tracked[fd] = 0;
}

static int StreamFlags(const char* mode) {
  if (!mode) return O_RDONLY;
  if (strchr(mode, '+') || mode[0] == 'w' || mode[0] == 'a') return O_RDWR | O_CREAT;
  return O_RDONLY;
}

// A stream's call that failed leaves the stream's error flag set, as a failed call would.
static void SetStreamError(FILE* stream) {
  stream->_flags |= _IO_ERR_SEEN;
}

// ---- opening

static int OpenAt(const char* function, int dirfd, const char* path, int flags, mode_t mode,
                  int (*open_at)(int, const char*, int, ...)) {
  long index = 0;
  int counted = PathCounts(dirfd, path);
  // A folder opened to be read is told as one.
  char what[4200];
  snprintf(what, sizeof what, "%s%s", path, flags & O_DIRECTORY ? " folder" : "");
  if (counted && CountOpen(function, what, &index)) return -1;
  int fd = open_at(dirfd, path, flags, mode);
  if (counted) {
    Track(fd, flags);
    NoteOpen(function, what, index, fd >= 0);
  }
  return fd;
}

static mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  REAL(openat);
  return OpenAt("open", AT_FDCWD, path, flags, mode, real_openat);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  REAL(openat64);
  return OpenAt("open64", AT_FDCWD, path, flags, mode, real_openat64);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  REAL(openat);
  return OpenAt("openat", dirfd, path, flags, mode, real_openat);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  REAL(openat64);
  return OpenAt("openat64", dirfd, path, flags, mode, real_openat64);
}

int creat(const char* path, mode_t mode) {
  REAL(openat);
  return OpenAt("creat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, real_openat);
}

int creat64(const char* path, mode_t mode) {
  REAL(openat64);
  return OpenAt("creat64", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, real_openat64);
}

static FILE* OpenStream(const char* function, const char* path, const char* mode,
                        FILE* (*open_stream)(const char*, const char*)) {
  long index = 0;
  int counted = PathCounts(AT_FDCWD, path);
  if (counted && CountOpen(function, path, &index)) return NULL;
  FILE* stream = open_stream(path, mode);
  if (counted) {
    if (stream) Track(fileno(stream), StreamFlags(mode));
    NoteOpen(function, path, index, stream != NULL);
  }
  return stream;
}

FILE* fopen(const char* path, const char* mode) {
  REAL(fopen);
  return OpenStream("fopen", path, mode, real_fopen);
}

FILE* fopen64(const char* path, const char* mode) {
  REAL(fopen64);
  return OpenStream("fopen64", path, mode, real_fopen64);
}

static int MakeTemporary(const char* function, char* pattern, int (*make)(char*, int), int flags) {
  long index = 0;
  int counted = PathCounts(AT_FDCWD, pattern);
  if (counted && CountOpen(function, pattern, &index)) return -1;
  int fd = make(pattern, flags);
  if (counted) {
    Track(fd, O_RDWR | O_CREAT);
    NoteOpen(function, pattern, index, fd >= 0);
  }
  return fd;
}

int mkstemp(char* pattern) {
  REAL(mkostemp);
  return MakeTemporary("mkstemp", pattern, real_mkostemp, 0);
}

int mkstemp64(char* pattern) {
  REAL(mkostemp64);
  return MakeTemporary("mkstemp64", pattern, real_mkostemp64, 0);
}

int mkostemp(char* pattern, int flags) {
  REAL(mkostemp);
  return MakeTemporary("mkostemp", pattern, real_mkostemp, flags);
}

int mkostemp64(char* pattern, int flags) {
  REAL(mkostemp64);
  return MakeTemporary("mkostemp64", pattern, real_mkostemp64, flags);
}

// ---- descriptors made from others

int dup(int fd) {
  REAL(dup);
  int made = real_dup(fd);
  if (made >= 0 && DescriptorCounts(fd)) tracked[made] = tracked[fd];
  return made;
}

int dup2(int fd, int to) {
  REAL(dup2);
  int made = real_dup2(fd, to);
  if (made >= 0 && made < kMaxDescriptors && made != fd)
    tracked[made] = DescriptorCounts(fd) ? tracked[fd] : 0;
  return made;
}

int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  REAL(fcntl);
  int result = real_fcntl(fd, command, argument);
  if ((command == F_DUPFD || command == F_DUPFD_CLOEXEC) && result >= 0 && result < kMaxDescriptors)
    tracked[result] = DescriptorCounts(fd) ? tracked[fd] : 0;
  return result;
}

int fcntl64(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  REAL(fcntl64);
  int result = real_fcntl64(fd, command, argument);
  if ((command == F_DUPFD || command == F_DUPFD_CLOEXEC) && result >= 0 && result < kMaxDescriptors)
    tracked[result] = DescriptorCounts(fd) ? tracked[fd] : 0;
  return result;
}

// ---- reading

ssize_t read(int fd, void* buffer, size_t size) {
  REAL(read);
  if (DescriptorCounts(fd) && CountDescriptor(kRead, "read", fd)) return -1;
  return real_read(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  REAL(pread);
  if (DescriptorCounts(fd) && CountDescriptor(kRead, "pread", fd)) return -1;
  return real_pread(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
  REAL(pread64);
  if (DescriptorCounts(fd) && CountDescriptor(kRead, "pread64", fd)) return -1;
  return real_pread64(fd, buffer, size, offset);
}

ssize_t readv(int fd, const struct iovec* parts, int count) {
  REAL(readv);
  if (DescriptorCounts(fd) && CountDescriptor(kRead, "readv", fd)) return -1;
  return real_readv(fd, parts, count);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  REAL(fread);
  if (ReadingCounts(stream) && CountDescriptor(kRead, "fread", fileno(stream))) {
    SetStreamError(stream);
    return 0;
  }
  return real_fread(buffer, size, count, stream);
}

char* fgets(char* buffer, int size, FILE* stream) {
  REAL(fgets);
  if (ReadingCounts(stream) && CountDescriptor(kRead, "fgets", fileno(stream))) {
    SetStreamError(stream);
    return NULL;
  }
  return real_fgets(buffer, size, stream);
}

int fgetc(FILE* stream) {
  REAL(fgetc);
  if (ReadingCounts(stream) && CountDescriptor(kRead, "fgetc", fileno(stream))) {
    SetStreamError(stream);
    return EOF;
  }
  return real_fgetc(stream);
}

int getc(FILE* stream) {
  REAL(getc);
  if (ReadingCounts(stream) && CountDescriptor(kRead, "getc", fileno(stream))) {
    SetStreamError(stream);
    return EOF;
  }
  return real_getc(stream);
}

ssize_t getdelim(char** line, size_t* size, int delimiter, FILE* stream) {
  REAL(getdelim);
  if (ReadingCounts(stream) && CountDescriptor(kRead, "getdelim", fileno(stream))) {
    SetStreamError(stream);
    return -1;
  }
  return real_getdelim(line, size, delimiter, stream);
}

ssize_t getline(char** line, size_t* size, FILE* stream) {
  return getdelim(line, size, '\n', stream);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  REAL(mmap);
  if (DescriptorCounts(fd) && CountDescriptor(kMap, "mmap", fd)) return MAP_FAILED;
  return real_mmap(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
  REAL(mmap64);
  if (DescriptorCounts(fd) && CountDescriptor(kMap, "mmap64", fd)) return MAP_FAILED;
  return real_mmap64(address, length, protection, flags, fd, offset);
}

// ---- writing

ssize_t write(int fd, const void* buffer, size_t size) {
  REAL(write);
  if (DescriptorCounts(fd) && CountDescriptor(kWrite, "write", fd)) return -1;
  return real_write(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  REAL(pwrite);
  if (DescriptorCounts(fd) && CountDescriptor(kWrite, "pwrite", fd)) return -1;
  return real_pwrite(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
  REAL(pwrite64);
  if (DescriptorCounts(fd) && CountDescriptor(kWrite, "pwrite64", fd)) return -1;
  return real_pwrite64(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  REAL(writev);
  if (DescriptorCounts(fd) && CountDescriptor(kWrite, "writev", fd)) return -1;
  return real_writev(fd, parts, count);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  REAL(fwrite);
  if (StreamCounts(stream) && CountDescriptor(kWrite, "fwrite", fileno(stream))) {
    SetStreamError(stream);
    return 0;
  }
  return real_fwrite(buffer, size, count, stream);
}

int fputs(const char* text, FILE* stream) {
  REAL(fputs);
  if (StreamCounts(stream) && CountDescriptor(kWrite, "fputs", fileno(stream))) {
    SetStreamError(stream);
    return EOF;
  }
  return real_fputs(text, stream);
}

int fputc(int c, FILE* stream) {
  REAL(fputc);
  if (StreamCounts(stream) && CountDescriptor(kWrite, "fputc", fileno(stream))) {
    SetStreamError(stream);
    return EOF;
  }
  return real_fputc(c, stream);
}

int putc(int c, FILE* stream) {
  REAL(putc);
  if (StreamCounts(stream) && CountDescriptor(kWrite, "putc", fileno(stream))) {
    SetStreamError(stream);
    return EOF;
  }
  return real_putc(c, stream);
}

int vfprintf(FILE* stream, const char* format, va_list arguments) {
  REAL(vfprintf);
  if (StreamCounts(stream) && CountDescriptor(kWrite, "vfprintf", fileno(stream))) {
    SetStreamError(stream);
    return -1;
  }
  return real_vfprintf(stream, format, arguments);
}

int fprintf(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = vfprintf(stream, format, arguments);
  va_end(arguments);
  return result;
}

// A flush writes what the stream holds.
int fflush(FILE* stream) {
  REAL(fflush);
  if (StreamCounts(stream) && CountDescriptor(kWrite, "fflush", fileno(stream))) {
    SetStreamError(stream);
    return EOF;
  }
  return real_fflush(stream);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  if (DescriptorCounts(fd) && CountDescriptor(kTruncate, "ftruncate", fd)) return -1;
  return real_ftruncate(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  REAL(ftruncate64);
  if (DescriptorCounts(fd) && CountDescriptor(kTruncate, "ftruncate64", fd)) return -1;
  return real_ftruncate64(fd, length);
}

int truncate(const char* path, off_t length) {
  REAL(truncate);
  if (PathCounts(AT_FDCWD, path) && CountPath(kTruncate, "truncate", path)) return -1;
  return real_truncate(path, length);
}

int fsync(int fd) {
  REAL(fsync);
  if (DescriptorCounts(fd) && CountDescriptor(kSync, "fsync", fd)) return -1;
  return real_fsync(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  if (DescriptorCounts(fd) && CountDescriptor(kSync, "fdatasync", fd)) return -1;
  return real_fdatasync(fd);
}

// ---- closing: the descriptor is closed either way, as the system closes it on any failure

int close(int fd) {
  REAL(close);
  if (!DescriptorCounts(fd)) return real_close(fd);
  int failing = CountDescriptor(kClose, "close", fd);
  Untrack(fd);
  int result = real_close(fd);
  if (failing) {
    errno = fail_errno;
    return -1;
  }
  return result;
}

int fclose(FILE* stream) {
  REAL(fclose);
  if (!StreamCounts(stream)) return real_fclose(stream);
  int fd = fileno(stream);
  int failing = CountDescriptor(kClose, "fclose", fd);
  Untrack(fd);
  int result = real_fclose(stream);
  if (failing) {
    errno = fail_errno;
    return EOF;
  }
  return result;
}

// ---- names

int rename(const char* from, const char* to) {
  REAL(rename);
  if ((PathCounts(AT_FDCWD, from) || PathCounts(AT_FDCWD, to)) && CountPath(kRename, "rename", to))
    return -1;
  return real_rename(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  REAL(renameat);
  if ((PathCounts(from_dir, from) || PathCounts(to_dir, to)) && CountPath(kRename, "renameat", to))
    return -1;
  return real_renameat(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  REAL(renameat2);
  if ((PathCounts(from_dir, from) || PathCounts(to_dir, to)) && CountPath(kRename, "renameat2", to))
    return -1;
  return real_renameat2(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) {
  REAL(link);
  if ((PathCounts(AT_FDCWD, from) || PathCounts(AT_FDCWD, to)) && CountPath(kLink, "link", to))
    return -1;
  return real_link(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  REAL(linkat);
  if ((PathCounts(from_dir, from) || PathCounts(to_dir, to)) && CountPath(kLink, "linkat", to))
    return -1;
  return real_linkat(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  REAL(unlink);
  if (PathCounts(AT_FDCWD, path) && CountPath(kUnlink, "unlink", path)) return -1;
  return real_unlink(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  REAL(unlinkat);
  if (PathCounts(dirfd, path) && CountPath(kUnlink, "unlinkat", path)) return -1;
  return real_unlinkat(dirfd, path, flags);
}

int rmdir(const char* path) {
  REAL(rmdir);
  if (PathCounts(AT_FDCWD, path) && CountPath(kUnlink, "rmdir", path)) return -1;
  return real_rmdir(path);
}

int remove(const char* path) {
  REAL(remove);
  if (PathCounts(AT_FDCWD, path) && CountPath(kUnlink, "remove", path)) return -1;
  return real_remove(path);
}

int mkdir(const char* path, mode_t mode) {
  REAL(mkdir);
  if (PathCounts(AT_FDCWD, path) && CountPath(kMkdir, "mkdir", path)) return -1;
  return real_mkdir(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  REAL(mkdirat);
  if (PathCounts(dirfd, path) && CountPath(kMkdir, "mkdirat", path)) return -1;
  return real_mkdirat(dirfd, path, mode);
}

char* mkdtemp(char* pattern) {
  REAL(mkdtemp);
  if (PathCounts(AT_FDCWD, pattern) && CountPath(kMkdir, "mkdtemp", pattern)) return NULL;
  return real_mkdtemp(pattern);
}

// A folder opened to be read (as a whole folder is removed): its descriptor names files of the
// folder for the calls at it (unlinkat).
DIR* opendir(const char* path) {
  REAL(opendir);
  DIR* dir = real_opendir(path);
  if (dir && PathCounts(AT_FDCWD, path)) Track(dirfd(dir), O_RDONLY);
  return dir;
}

int closedir(DIR* dir) {
  REAL(closedir);
  Untrack(dirfd(dir));
  return real_closedir(dir);
}
