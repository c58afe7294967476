#include "batch/source_cell.h"

#include <new>

#include "base/failures.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_opening.h"

namespace batch {

SourceRead ReadSource(const std::string& path, bool locate) {
  SourceRead read;
  read.Unreadable = ReadAsTheConverter(path, [&](const std::string& name) {
    if (locate) read.Cell = LocateSourceCell(name);
  });
  return read;
}

SourceCell LocateSourceCell(const std::string& name) {
  SourceCell cell;
  LocatedCell located;
  try {
    located = LocateCellOfFile(name);
  } catch (const Failure& failure) {
    cell.Failure = failure.Number;
    return cell;
  } catch (const std::bad_alloc&) {
    cell.Failure = kOutOfMemory;
    return cell;
  }
  cell.Read = true;
  cell.XCell = located.Cell.XCell1;
  cell.YCell = located.Cell.YCell1;
  cell.DefaultFolder = kDefaultDemFolder;
  for (const NeededTile& tile : TilesOfCell(CornerFound(located)))
    cell.Tiles.push_back(tile.FileName);
  return cell;
}

std::string CellText(const SourceCell& cell) {
  if (!cell.Read) return "";
  return ::CellText({cell.XCell, cell.YCell});
}

std::string TileCorner(const std::string& file_name) {
  std::optional<::TileCorner> tile = ParseTileName(file_name);
  return tile && file_name.ends_with(".DEM") ? TileName(*tile) : "";
}

}  // namespace batch
