#include "batch/output_names.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "host/names.h"

namespace batch {

namespace {

std::string Lowered(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = host::LowerAscii(c);
  return lower;
}

}  // namespace

std::string SeriesName(std::string_view stem, int number, std::string_view extension) {
  std::string name(stem);
  if (number > 0) name += std::to_string(number);
  name += extension;
  return name;
}

bool NameBook::Read(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    Take(entry->path().filename().string());
  return !error;
}

void NameBook::Take(std::string_view name) {
  taken_.insert(Lowered(name));
}

bool NameBook::Taken(std::string_view name) const {
  return taken_.count(Lowered(name)) > 0;
}

std::optional<int> NameBook::Claim(std::string_view stem,
                                   std::initializer_list<std::string_view> extensions, int from) {
  for (int number = from; number <= kLastSeriesNumber; ++number) {
    bool free = true;
    for (std::string_view extension : extensions)
      free = free && !Taken(SeriesName(stem, number, extension));
    if (!free) continue;
    for (std::string_view extension : extensions) Take(SeriesName(stem, number, extension));
    return number;
  }
  return std::nullopt;
}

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
