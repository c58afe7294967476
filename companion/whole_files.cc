/*
 * Reads and writes files whole, each in two forms: one returns false with the reason in `error`,
 * the other wraps it and ends in Fail. Writing goes through PlaceFile.
 */
#include "companion/whole_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "companion/file_names.h"
#include "companion/placed_file.h"
#include "companion/problem.h"

namespace companion {

namespace fs = std::filesystem;

namespace {

std::string Why(const fs::path& path, int error) {
  if (error == ENOENT) return NameOf(path) + ": no such file";
  return NameOf(path) + ": " + std::strerror(error);
}

}  // namespace

bool ReadWholeFile(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code code;
  // With `code` given this does not throw; a path that cannot be examined goes on to OpenFile,
  // whose errno then gives the reason.
  if (fs::is_directory(path, code)) {
    error = NameOf(path) + ": a folder, not a file";
    return false;
  }
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    error = Why(path, errno);
    return false;
  }
  bytes.clear();
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  // fread returns 0 at the end and on an error alike; only ferror tells them apart. errno is saved
  // before fclose can change it.
  bool failed = std::ferror(file) != 0;
  int why = errno;
  std::fclose(file);
  if (failed) {
    error = Why(path, why);
    return false;
  }
  return true;
}

std::string ReadWholeFile(const fs::path& path) {
  std::string bytes, error;
  if (!ReadWholeFile(path, bytes, error)) Fail(error);
  return bytes;
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes, std::string& error) {
  return PlaceFile(path, {bytes}, true, error) == Placing::Placed;
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
  std::string error;
  if (!WriteWholeFile(path, bytes, error)) Fail(error);
}

}  // namespace companion
