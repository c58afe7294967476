#include "batch/source_cell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "base/failures.h"
#include "host/names.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_opening.h"

namespace batch {

SourceRead ReadSource(const std::string& path, bool locate) {
  SourceRead read;
  // Not to wait for a writer of a named pipe, the open does not wait.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    read.Unreadable = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    read.Unreadable = "is no file to read";
  } else if (locate) {
    read.Cell = LocateSourceCell(DosNameOf(path, fd));
  }
  if (fd >= 0) close(fd);  // only read
  return read;
}

std::string DosNameOf(const std::string& path, int fd) {
  // The converter's code takes "\" and ":" as parts of a DOS-form name and refuses some
  // characters that this system's names may hold.
  if (host::CheckNameCharacters(path) == 0 && path.find_first_of("\\:") == std::string::npos)
    return path;
  return "/dev/fd/" + std::to_string(fd);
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
