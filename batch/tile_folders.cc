#include "batch/tile_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/files.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// The FNV-1a digest, which names a cache folder; no secret is kept with it.
struct Digest {
  std::uint64_t Value = 0xcbf29ce484222325ULL;
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      Value ^= c;
      Value *= 0x100000001b3ULL;
    }
    Add0();
  }
  void Add0() {
    Value ^= 0xff;
    Value *= 0x100000001b3ULL;
  }
  void Add(const struct stat& info) {
    Add(std::to_string(info.st_size));
    Add(std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec));
  }
};

// Reads the whole file `path`; false when it cannot be read.
bool ReadAll(const std::string& path, std::string& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(fd);
      return got == 0;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string CacheFolder(const std::vector<std::string>& inputs) {
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    base = cache;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.cache";
  else
    return "";
  std::vector<std::string> sorted;
  for (const std::string& input : inputs) {
    std::error_code error;
    fs::path absolute = fs::absolute(input, error);
    absolute = (error ? fs::path(input) : absolute).lexically_normal();
    if (absolute.filename().empty()) absolute = absolute.parent_path();  // "data/" is "data"
    sorted.push_back(absolute.string());
  }
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

  Digest digest;
  for (const std::string& input : sorted) {
    digest.Add(input);
    struct stat info;
    if (stat(input.c_str(), &info) != 0) continue;  // GDAL's own names, such as /vsicurl/
    if (!S_ISDIR(info.st_mode)) {
      digest.Add(info);
      continue;
    }
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(input, error), end; !error && entry != end;
         entry.increment(error))
      files.push_back(entry->path().lexically_relative(input).string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      digest.Add(file);
      if (stat((input + "/" + file).c_str(), &info) == 0) digest.Add(info);
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "tiles-%016llx", static_cast<unsigned long long>(digest.Value));
  return base + "/orolift-batch/" + name;
}

std::string SystemFolder(const std::string& dos_folder) {
  std::string folder = dos_folder;
  if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

std::string TileCheck::Found(const std::string& dos_name) {
  auto known = found_.find(dos_name);
  if (known != found_.end()) return known->second;
  std::string path;
  bool exists = false;
  if (host::Resolve(dos_name, path, exists) != 0 || !exists) path.clear();
  struct stat info;
  if (!path.empty() && (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) path.clear();
  found_[dos_name] = path;
  return path;
}

bool TileCheck::Same(const std::string& a, const std::string& b) {
  auto known = same_.find({a, b});
  if (known != same_.end()) return known->second;
  std::string first, second;
  bool same = ReadAll(a, first) && ReadAll(b, second) && first == second;
  same_[{a, b}] = same;
  return same;
}

std::string TileCheck::Check(const SourceCell& cell) {
  if (cell.Tiles.empty()) return "";
  const std::string system = SystemFolder(cell.DefaultFolder);
  std::string primary = Found(cell.DefaultFolder + cell.Tiles[0]);
  if (shown_.empty()) {
    for (const std::string& tile : cell.Tiles)
      if (Found(cell.DefaultFolder + tile).empty())
        return "tile " + tile + " is not in the converter's tile folder " + system +
               " (name a tile folder with --tiles, or make the tiles with --dem)";
    return "";
  }
  std::string folder = shown_;
  if (folder.back() != '/') folder += '/';
  for (const std::string& tile : cell.Tiles) {
    if (!Found(link_ + "\\" + tile).empty()) continue;
    return made_ ? "tile " + tile + " could not be made in " + folder
                 : "tile " + tile + " is not in " + folder;
  }
  if (primary.empty()) return "";
  // The converter takes the tiles of its built-in folder; they must be the ones meant.
  for (const std::string& tile : cell.Tiles) {
    std::string there = Found(cell.DefaultFolder + tile);
    if (there.empty())
      return "the converter reads its tiles from " + system + ", which holds " + cell.Tiles[0] +
             " but not " + tile;
    if (!Same(there, Found(link_ + "\\" + tile)))
      return "the converter reads its tiles from " + system + ", whose " + tile +
             " differs from the one in " + folder;
  }
  return "";
}

}  // namespace batch
