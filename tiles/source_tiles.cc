/*
 * Turns the path of a scenery source into the tile corners its cell needs. The path is tested
 * first, then the cell located, then the tiles of that cell are taken over in the order given. A
 * step that fails returns at once with Error set and Tiles empty.
 */
#include "tiles/source_tiles.h"

#include <filesystem>

#include "base/failures.h"
#include "companion/failure_texts.h"
#include "companion/file_names.h"
#include "companion/host_names.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_opening.h"

namespace tiles {

SourceTiles TilesForSource(const std::string& path) {
  SourceTiles found;
  std::error_code error;
  const std::filesystem::path file = companion::PathOf(path);
  if (!std::filesystem::is_regular_file(file, error)) {
    found.Error =
        path + ": " + (std::filesystem::exists(file, error) ? "not a file" : "no such file");
    return found;
  }
  LocatedCell located;
  try {
    // Without a host name the path goes in as given.
    located = LocateCellOfFile(companion::HostName(path).value_or(path));
  } catch (const Failure& failure) {
    found.Error = path + ": cannot be read as a scenery source (" +
                  std::string(companion::EnglishFailureText(failure.Number)) + ")";
    return found;
  }
  found.XCell = located.Cell.XCell1;
  found.YCell = located.Cell.YCell1;
  found.CellFound = located.Found;
  for (const NeededTile& tile : TilesOfCell(CornerFound(located))) {
    if (!tile.Corner) {
      found.Error = path + ": its cell lies at a pole, where the converter names no tiles (" +
                    tile.FileName + ")";
      // Corners pushed before this tile must go, or a failed result would look like a short list.
      found.Tiles.clear();
      return found;
    }
    found.Tiles.push_back(*tile.Corner);
  }
  return found;
}

}  // namespace tiles
