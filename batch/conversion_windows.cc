/*
 * Sets up a conversion's scratch folder by copying the source into it, while the tile folder is
 * answered by its own name in place of a link. Failures come back as text.
 */
#include <windows.h>

#include "batch/conversion.h"
#include "batch/folders.h"
#include "companion/file_names.h"
#include "companion/host_names.h"
#include "companion/system_message.h"

namespace batch {

std::optional<std::string> TileAnswer(const std::string& tiles) {
  if (tiles.empty()) return std::string();
  return companion::HostName(tiles);
}

std::string MakeScratchFolder(const std::string& folder, const std::string&) {
  // The converter is given the tile folder itself (TileAnswer): nothing to link.
  if (std::string why = MakeOwnFolder(folder); !why.empty()) return "no scratch folder: " + why;
  return "";
}

std::string PutSource(const std::string& source, const std::string& path) {
  // TRUE makes the copy fail when the target already exists, so a file there is not overwritten.
  if (CopyFileW(companion::PathOf(source).c_str(), companion::PathOf(path).c_str(), TRUE))
    return "";
  return "the source cannot be copied into its scratch folder: " +
         companion::WindowsReason(GetLastError());
}

}  // namespace batch
