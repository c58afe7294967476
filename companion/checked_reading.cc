#include "companion/checked_reading.h"

#include <cpl_string.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace companion {

namespace {

// Of static storage: GDAL keeps the pointer, not the text.
constexpr char kPrefixText[] = "/vsiorolift_checked/";
constexpr std::string_view kPrefix = kPrefixText;

std::mutex lock;
std::vector<std::string> failed;  // under `lock`

// The file's own name, without the prefix.
std::string Plain(const char* name) {
  std::string_view whole = name ? name : "";
  if (whole.starts_with(kPrefix)) whole.remove_prefix(kPrefix.size());
  return std::string(whole);
}

struct Handle {
  VSILFILE* File = nullptr;
  std::string Name;
};

void Failed(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock);
  if (std::find(failed.begin(), failed.end(), name) == failed.end()) failed.push_back(name);
}

int Stat(void*, const char* name, VSIStatBufL* stat, int flags) {
  return VSIStatExL(Plain(name).c_str(), stat, flags);
}

char** ReadDir(void*, const char* name, int most) {
  return VSIReadDirEx(Plain(name).c_str(), most);
}

void* Open(void*, const char* name, const char* access) {
  // Read only: an input is never written.
  if (std::string_view(access).find_first_of("wa+") != std::string_view::npos) {
    errno = EACCES;
    return nullptr;
  }
  std::string plain = Plain(name);
  // A folder opens as a file on POSIX, and its first read fails: that is no failed read of a
  // file but a name that is not one (a folder a driver tries as a file).
  VSIStatBufL stat;
  if (VSIStatL(plain.c_str(), &stat) == 0 && VSI_ISDIR(stat.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  VSILFILE* file = VSIFOpenL(plain.c_str(), access);
  if (!file) return nullptr;
  return new Handle{file, plain};
}

vsi_l_offset Tell(void* handle) {
  return VSIFTellL(static_cast<Handle*>(handle)->File);
}

int Seek(void* handle, vsi_l_offset offset, int whence) {
  return VSIFSeekL(static_cast<Handle*>(handle)->File, offset, whence);
}

size_t Read(void* handle, void* buffer, size_t size, size_t count) {
  Handle& own = *static_cast<Handle*>(handle);
  size_t read = VSIFReadL(buffer, size, count, own.File);
  // Less than asked is the file's end, or a failure.
  if (read < count && size > 0 && !VSIFEofL(own.File)) Failed(own.Name);
  return read;
}

int Eof(void* handle) {
  return VSIFEofL(static_cast<Handle*>(handle)->File);
}

int Close(void* handle) {
  Handle* own = static_cast<Handle*>(handle);
  int closed = VSIFCloseL(own->File);
  delete own;
  return closed;
}

}  // namespace

void InstallCheckedReading() {
  VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
  callbacks->stat = Stat;
  callbacks->read_dir = ReadDir;
  callbacks->open = Open;
  callbacks->tell = Tell;
  callbacks->seek = Seek;
  callbacks->read = Read;
  callbacks->eof = Eof;
  callbacks->close = Close;
  VSIInstallPluginHandler(kPrefixText, callbacks);
  VSIFreeFilesystemPluginCallbacksStruct(callbacks);
}

std::string CheckedName(const std::string& name) {
  if (name.starts_with("/vsi")) return name;
  return std::string(kPrefix) + name;
}

std::string WithoutCheckedNames(std::string text) {
  for (std::size_t at = text.find(kPrefix); at != std::string::npos; at = text.find(kPrefix, at))
    text.erase(at, kPrefix.size());
  return text;
}

std::vector<std::string> FailedReads() {
  std::lock_guard<std::mutex> hold(lock);
  return failed;
}

bool ReadFailed(std::string_view name) {
  std::lock_guard<std::mutex> hold(lock);
  return std::find(failed.begin(), failed.end(), name) != failed.end();
}

std::string FailedReadText(std::string_view name) {
  return "cannot read " + std::string(name) + ": a read of it failed short of its end";
}

std::string FailedReadText() {
  std::vector<std::string> names = FailedReads();
  return names.empty() ? "" : FailedReadText(names.front());
}

}  // namespace companion
