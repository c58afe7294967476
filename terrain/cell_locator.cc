/*
 * Scans an open text channel for the line that names a cell and derives the cell's corner from it.
 * LocateCell scans the run's own channel and keeps the result in the run, while LocateCellOfFile
 * opens and closes the file in a channel table of its own and needs no run.
 */
#include "terrain/cell_locator.h"

#include <memory>

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"

CellCorner CornerFound(const LocatedCell& located) {
  return located.Found ? CornerOfCell(located.Cell) : CellCorner{};
}

LocatedCell FindCellLine(Channels& channels, int channel, std::string& line) {
  LocatedCell located;
  while (!AtEnd(channels, channel)) {
    ReadLine(channels, channel, line);
    long p1 = SearchLower(1, line, "lwmcellid");
    if (p1 == 0) continue;
    // At least eight characters stand between the keyword and the comma that counts.
    long p2 = Search(p1 + 17, line, ",");
    if (p2 == 0) continue;
    // Set before the second comma is looked for, so a line that ends the search without a cell is
    // reported too.
    located.Line = channels.List[static_cast<std::size_t>(channel)].LineNumber;
    long p3 = Search(p2 + 1, line, ",");
    if (p3 == 0) break;  // the search ends with nothing set
    // The length takes in the second comma: with commas at 19 and 24, five characters from 20 give
    // " 401,", read as 401.
    located.Cell.XCell1 = SingleValue(Mid(line, p2 + 1, p3 - p2));
    located.Cell.YCell1 = SingleValue(Mid(line, p3 + 1, 5));
    located.Found = true;
    break;
  }
  return located;
}

LocatedCell LocateCellOfFile(std::string_view name) {
  // The channel table is large; one of its own lives on the heap.
  auto channels = std::make_unique<Channels>();
  std::string line;
  try {
    OpenChannel(*channels, kReadChannel, name, ChannelMode::TextReading);
    LocatedCell located = FindCellLine(*channels, kReadChannel, line);
    CloseChannel(*channels, kReadChannel);
    return located;
  } catch (const Failure&) {
    CloseAllQuietly(*channels);
    throw;
  }
}

void PlaceCell(Run& run) {
  CellCorner corner = CornerOfCell({run.XCell1, run.YCell1});
  run.XGeo1 = corner.XGeo1;
  run.YGeo1 = corner.YGeo1;
  run.Xoffs = corner.Xoffs;
  run.Yoffs = corner.Yoffs;
}

void LocateCell(Run& run) {
  LocatedCell located = FindCellLine(run.Files, kReadChannel, run.CurrentLine);
  // PlaceCell must not run without a cell: 0/0 would give the corner -180 and 90 instead of zeros.
  if (located.Found) {
    run.XCell1 = located.Cell.XCell1;
    run.YCell1 = located.Cell.YCell1;
    PlaceCell(run);
  }
  run.CurrentLine.clear();
  CloseChannel(run.Files, kReadChannel);
}
