/*
 * Keeps the shared set of unfinished paths and empties the disk of them at an interrupt.
 */
#include "companion/unfinished_files.h"

#include <system_error>

namespace companion {

UnfinishedFiles& Unfinished() {
  static UnfinishedFiles files;
  return files;
}

std::string RemoveUnfinishedFiles(std::string_view program) {
  UnfinishedFiles& files = Unfinished();
  files.Lock.lock();  // for good: the program ends
  std::size_t removed = 0;
  for (const std::filesystem::path& path : files.Paths) {
    std::error_code error;
    // A path may be a folder with files in it, hence remove_all; it still counts as one.
    if (std::filesystem::remove_all(path, error) > 0) ++removed;
  }
  std::string line = "\n" + std::string(program) + ": interrupted";
  if (removed > 0)
    line += "; " + std::to_string(removed) +
            (removed == 1 ? " unfinished file" : " unfinished files") + " removed";
  return line + "\n";
}

}  // namespace companion
