/*
 * Sets up a conversion's scratch folder with symbolic links, one to the tile folder and one to the
 * source, so no file data is copied. Failures come back as text, success as an empty string.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/conversion.h"
#include "batch/folders.h"

namespace batch {

std::optional<std::string> TileAnswer(const std::string& tiles) {
  if (tiles.empty()) return std::string();
  return std::string(kTileLink);
}

std::string MakeScratchFolder(const std::string& folder, const std::string& tiles) {
  if (std::string why = MakeOwnFolder(folder); !why.empty()) return "no scratch folder: " + why;
  if (!tiles.empty() &&
      symlink(tiles.c_str(), (folder + "/" + std::string(kTileLink)).c_str()) != 0) {
    // The reason is taken from errno first, because the removal below can change it; a folder left
    // without its link is not kept.
    std::string error = "the tile folder cannot be linked into the scratch folder: " +
                        std::string(std::strerror(errno));
    if (std::string left = RemoveScratchFolder(folder); !left.empty()) error += "; " + left;
    return error;
  }
  return "";
}

std::string PutSource(const std::string& source, const std::string& path) {
  if (symlink(source.c_str(), path.c_str()) == 0) return "";
  return "the source cannot be linked into its scratch folder: " +
         std::string(std::strerror(errno));
}

}  // namespace batch
