/*
 * Asks a POSIX system for what tile folders need: the cache's base folder from the environment, a
 * file's size and modification time as text, and a DOS folder name as a local path.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "batch/tile_folders.h"

namespace batch {

std::string CacheHome() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) return cache;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache";
  return "";
}

bool FileStamp(const std::string& path, std::string& size, std::string& time, bool& folder) {
  struct stat info;
  // On failure the three results stay as the caller left them.
  if (stat(path.c_str(), &info) != 0) return false;
  folder = S_ISDIR(info.st_mode);
  size = std::to_string(info.st_size);
  time = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  return true;
}

std::string SystemFolder(const std::string& dos_folder) {
  std::string folder = dos_folder;
  if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

}  // namespace batch
