/*
 * Decides which of the four tiles around a cell are needed and opens them after a trial round.
 * Both the listing and the opening ask TilesNeeded, so they agree on the choice. OpenTiles takes
 * the offsets, folder and paths in the run as given, so the cell must be placed and its tiles
 * named first.
 */
#include "terrain/tile_opening.h"

#include <array>

#include "base/console_forms.h"
#include "base/failures.h"
#include "terrain/cell_size.h"

NeededTiles TilesNeeded(float Xoffs, float Yoffs) {
  NeededTiles needed;
  // The strict comparison leaves out a tile the cell merely touches: with a width of 0.46875, an
  // offset of 0.53125 sums to exactly 1 and needs no east tile, while 0.5625 does.
  needed.East = static_cast<long double>(Xoffs) + kCellWidth > 1;
  needed.South = Yoffs < kCellHeight;
  needed.SouthEast = needed.East && needed.South;
  return needed;
}

std::vector<NeededTile> TilesOfCell(const CellCorner& corner) {
  NeededTiles needed = TilesNeeded(corner.Xoffs, corner.Yoffs);
  const std::array<bool, 4> wanted = {true, needed.East, needed.South, needed.SouthEast};
  std::array<std::string, 4> names = TileFileNames(corner);
  std::vector<NeededTile> tiles;
  for (int place = 0; place < 4; ++place) {
    if (!wanted[static_cast<std::size_t>(place)]) continue;
    const std::string& name = names[static_cast<std::size_t>(place)];
    tiles.push_back({place, name, ParseTileName(name)});
  }
  return tiles;
}

bool OpenTiles(Run& run) {
  NeededTiles needed = TilesNeeded(run.Xoffs, run.Yoffs);
  const std::array<bool, 4> wanted = {true, needed.East, needed.South, needed.SouthEast};
  const std::array<std::string*, 4> paths = {&run.DEM1, &run.DEM2, &run.DEM3, &run.DEM4};

  // Every needed tile is proven by opening and closing it before any is opened for good.
  for (;;) {
    // Declared outside the try block because the handler must know which tile failed.
    int tile = 0;
    try {
      for (tile = 0; tile < 4; ++tile) {
        if (!wanted[tile]) continue;
        OpenChannel(run.Files, tile + 1, *paths[tile], ChannelMode::TextReading);
        CloseChannel(run.Files, tile + 1);
      }
      break;
    } catch (const Failure&) {
      if (tile > 0) {
        PlainLine(run.Screen, "");
        PlainLine(run.Screen, "   File  - " + *paths[tile] + " - not found !!!");
        return false;
      }
      PlainLine(run.Screen, "   File  - " + run.DEM1 + " - not found !!!");
      PlainLine(run.Screen, "");
      // The old length must be taken before the answer overwrites DemFolder, since it marks where
      // the file name begins in each path.
      std::size_t old_folder = run.DemFolder.size();
      run.DemFolder = PromptForName(run.Screen, "Give disk and dirctory of your DEM-files ");
      if (run.DemFolder.empty() || run.DemFolder.back() != '\\') run.DemFolder += '\\';
      PlainLine(run.Screen, "asuming DEM-files are in directory: \"" + run.DemFolder + "\"");
      // Each path keeps what followed the old folder: its file name.
      for (std::string* path : paths) *path = run.DemFolder + path->substr(old_folder);
    }
  }

  for (int tile = 0; tile < 4; ++tile)
    if (wanted[tile]) OpenChannel(run.Files, tile + 1, *paths[tile], ChannelMode::ByteReading);
  return true;
}
