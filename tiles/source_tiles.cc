#include "tiles/source_tiles.h"

#include <filesystem>

#include "base/channels.h"
#include "base/failures.h"
#include "base/run.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_naming.h"
#include "terrain/tile_opening.h"

namespace tiles {

namespace {

// The channel the converter reads its source on.
constexpr int kSourceChannel = 5;

}  // namespace

SourceTiles TilesForSource(const std::string& path) {
  SourceTiles found;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    found.Error =
        path + ": " + (std::filesystem::exists(path, error) ? "not a file" : "no such file");
    return found;
  }
  Run run;
  try {
    OpenChannel(run.Files, kSourceChannel, path, ChannelMode::TextReading);
    LocateCell(run);
  } catch (const Failure& failure) {
    CloseAllQuietly(run.Files);
    found.Error = path + ": cannot be read as a scenery source (" +
                  std::string(FailureText(failure.Number)) + ", failure " +
                  std::to_string(failure.Number) + ")";
    return found;
  }
  NameTiles(run);
  found.XCell = run.XCell1;
  found.YCell = run.YCell1;
  found.CellFound = run.XCell1 != 0 || run.YCell1 != 0;

  NeededTiles needed = TilesNeeded(run.Xoffs, run.Yoffs);
  // The file name is what follows the tile folder in each path.
  std::vector<const std::string*> paths = {&run.DEM1};
  if (needed.East) paths.push_back(&run.DEM2);
  if (needed.South) paths.push_back(&run.DEM3);
  if (needed.SouthEast) paths.push_back(&run.DEM4);
  for (const std::string* tile_path : paths) {
    std::string name = tile_path->substr(run.DemFolder.size());
    std::optional<TileCorner> tile = ParseTileName(name);
    if (!tile) {
      found.Error =
          path + ": its cell lies at a pole, where the converter names no tiles (" + name + ")";
      found.Tiles.clear();
      return found;
    }
    found.Tiles.push_back(*tile);
  }
  return found;
}

}  // namespace tiles
