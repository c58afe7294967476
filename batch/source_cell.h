#pragma once

#include <functional>
#include <string>
#include <vector>

namespace batch {

/// The cell of a source and the elevation tiles its conversion reads, as the converter finds
/// them: by its own cell locator, tile naming and test of the tiles needed.
struct SourceCell {
  bool Read = false;  ///< false when the locator met a failure; then nothing else is known
  int Failure = 0;    ///< the number of that failure
  float XCell = 0, YCell = 0;
  std::string DefaultFolder;       ///< the converter's built-in tile folder, in its own form
  std::vector<std::string> Tiles;  ///< the file names of the tiles needed: primary tile first
};

/// What the batch reads of a source before it plans its conversion.
struct SourceRead {
  std::string Unreadable;  ///< why the source cannot be converted; "" when it can be read
  SourceCell Cell;
};

/// Reads the source `path` (a path of this system): whether it is a file that can be read and,
/// with `locate`, its cell. A failure of the cell locator is left to the converter, which
/// reports it with its stage and line.
SourceRead ReadSource(const std::string& path, bool locate);

// The system's part (source_cell_posix.cc, source_cell_windows.cc).

/// Opens the file `path` of this system for the converter's own readers and, while it is open,
/// calls `read` with the name in DOS form under which they open it. Returns why it cannot be
/// read ("cannot be read: ...", "is no file to read"), or "" once `read` has run.
std::string ReadAsTheConverter(const std::string& path,
                               const std::function<void(const std::string& name)>& read);

/// Whether the converter's own readers (and the checker, which reads as they do) take the path
/// `path` of this system as it stands: on POSIX one without a character that a DOS-form name
/// refuses or reads otherwise (" * ? < > | \ :, a control character); on Windows every path.
bool TakenAsItStands(const std::string& path);

/// The name in DOS form under which the converter's own readers open the file `path` of this
/// system, which is open as the descriptor `fd`: the path itself when they take it as it
/// stands, else the name of the descriptor ("/dev/fd/5"), valid while `fd` is open. POSIX only.
std::string DosNameOf(const std::string& path, int fd);

/// Locates the cell of the source that the DOS-form name `name` opens, the way the converter
/// does before its lifting pass.
SourceCell LocateSourceCell(const std::string& name);

/// The cell as the summary shows it: column and row, "401/116"; "" when it is not known.
std::string CellText(const SourceCell& cell);

/// The name of a tile for the tile maker, "N49E007" for "N49E007.DEM"; "" for a name that
/// the tile maker cannot make (that of a cell at a pole, which has no latitude piece).
std::string TileCorner(const std::string& file_name);

}  // namespace batch
