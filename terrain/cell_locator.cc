#include "terrain/cell_locator.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "terrain/cell_size.h"

void PlaceCell(Run& run) {
  // A column is 360/768 degrees wide and a row 180/512 degrees high; column 0 starts at 180
  // degrees west and row 0 at the North Pole.
  run.XGeo1 = StoreSingle(static_cast<long double>(run.XCell1) * kCellWidth - 180.0f);
  run.YGeo1 = StoreSingle(90.0 - static_cast<long double>(run.YCell1) * kCellHeight);
  run.Xoffs = StoreSingle(run.XGeo1 - RoundDown(run.XGeo1));
  run.Yoffs = StoreSingle(run.YGeo1 - RoundDown(run.YGeo1));
}

void LocateCell(Run& run) {
  std::string& line = run.CurrentLine;
  long p2 = 0;
  while (p2 == 0 && !AtEnd(run.Files, kReadChannel)) {
    ReadLine(run.Files, kReadChannel, line);
    long p1 = SearchLower(1, line, "lwmcellid");
    if (p1 == 0) continue;
    // At least eight characters stand between the keyword and the comma that counts.
    p2 = Search(p1 + 17, line, ",");
    if (p2 == 0) continue;
    long p3 = Search(p2 + 1, line, ",");
    if (p3 == 0) continue;  // the scan ends with nothing set
    run.XCell1 = SingleValue(Mid(line, p2 + 1, p3 - p2));
    run.YCell1 = SingleValue(Mid(line, p3 + 1, 5));
    PlaceCell(run);
  }
  line.clear();
  CloseChannel(run.Files, kReadChannel);
}
