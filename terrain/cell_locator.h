#pragma once

#include <string>
#include <string_view>

#include "base/channels.h"
#include "base/run.h"
#include "terrain/cell_corner.h"

/// What the cell locator found in a file.
struct LocatedCell {
  bool Found = false;  ///< a usable cell line set the cell; otherwise the cell is 0/0
  CellId Cell;
  /// The line at which the search ended: the cell line, or a line with the keyword and one
  /// comma but not the second, which ends the search with nothing set; 0 when the file ended.
  long Line = 0;
};

/// The corner the converter goes on with after the cell locator: that of the cell found, or 0
/// everywhere (not the corner of cell 0/0) when none was.
CellCorner CornerFound(const LocatedCell& located);

/// Reads text-reading channel `channel` down to the first usable `lwmcellid` line, into
/// `line`, and returns what it found. Raises the failures of the reading and of the numbers.
LocatedCell FindCellLine(Channels& channels, int channel, std::string& line);

/// Opens the file `name` (a name in DOS form) and finds its cell as the converter does before
/// its lifting pass. Raises the failures of the opening, the reading and the numbers.
LocatedCell LocateCellOfFile(std::string_view name);

/// Reads channel 5 down to the first usable `lwmcellid` line, sets the cell and its corner
/// (`XCell1`, `YCell1`, `XGeo1`, `YGeo1`, `Xoffs`, `Yoffs`) from it, and closes channel 5.
/// Without such a line every value stays 0.
void LocateCell(Run& run);

/// Sets `XGeo1`, `YGeo1`, `Xoffs` and `Yoffs` from `XCell1` and `YCell1`.
void PlaceCell(Run& run);
