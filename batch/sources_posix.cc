/*
 * Identifies a file by device and inode through stat, which follows links; on failure `identity`
 * stays untouched.
 */
#include <sys/stat.h>

#include "batch/sources.h"

namespace batch {

bool IdentityOf(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& identity) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

}  // namespace batch
