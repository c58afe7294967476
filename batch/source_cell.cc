#include "batch/source_cell.h"

#include <array>
#include <charconv>
#include <memory>
#include <new>

#include "base/channels.h"
#include "base/failures.h"
#include "base/run.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_naming.h"
#include "terrain/tile_opening.h"

namespace batch {

namespace {

std::string Shortest(float value) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "?";
}

}  // namespace

SourceCell LocateSourceCell(const std::string& name) {
  SourceCell cell;
  // The channel table is large; a run of its own for every source lives on the heap.
  auto run = std::make_unique<Run>();
  try {
    OpenChannel(run->Files, kReadChannel, name, ChannelMode::TextReading);
    LocateCell(*run);
    NameTiles(*run);
  } catch (const Failure& failure) {
    cell.Failure = failure.Number;
    CloseAllQuietly(run->Files);
    return cell;
  } catch (const std::bad_alloc&) {
    cell.Failure = kOutOfMemory;
    CloseAllQuietly(run->Files);
    return cell;
  }
  cell.Read = true;
  cell.XCell = run->XCell1;
  cell.YCell = run->YCell1;
  cell.DefaultFolder = run->DemFolder;
  NeededTiles needed = TilesNeeded(run->Xoffs, run->Yoffs);
  const std::array<bool, 4> wanted = {true, needed.East, needed.South, needed.SouthEast};
  const std::array<const std::string*, 4> paths = {&run->DEM1, &run->DEM2, &run->DEM3, &run->DEM4};
  // Each path is the folder and the tile's file name, as the tile-folder prompt takes them apart.
  for (std::size_t tile = 0; tile < 4; ++tile)
    if (wanted[tile]) cell.Tiles.push_back(paths[tile]->substr(run->DemFolder.size()));
  return cell;
}

std::string CellText(const SourceCell& cell) {
  if (!cell.Read) return "";
  return Shortest(cell.XCell) + "/" + Shortest(cell.YCell);
}

std::string TileCorner(const std::string& file_name) {
  // N49E007.DEM: a latitude piece, a longitude piece, ".DEM".
  if (file_name.size() != 11 || file_name.substr(7) != ".DEM") return "";
  auto digit = [&](std::size_t i) { return file_name[i] >= '0' && file_name[i] <= '9'; };
  if ((file_name[0] != 'N' && file_name[0] != 'S') || !digit(1) || !digit(2)) return "";
  if ((file_name[3] != 'E' && file_name[3] != 'W') || !digit(4) || !digit(5) || !digit(6))
    return "";
  return file_name.substr(0, 7);
}

}  // namespace batch
