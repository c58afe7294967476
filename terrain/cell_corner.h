#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A scenery cell by its column (from 180 degrees west eastwards) and row (from the North Pole
/// southwards), as a cell line names them.
struct CellId {
  float XCell1 = 0;
  float YCell1 = 0;
};

/// A cell's north-west corner in degrees, and its offsets above the whole degree below.
struct CellCorner {
  float XGeo1 = 0, YGeo1 = 0;
  float Xoffs = 0, Yoffs = 0;
};

/// The corner of the cell `cell`, rounded to single precision as the converter stores it.
CellCorner CornerOfCell(CellId cell);

/// The cell as the companion programs show it: column and row, "401/116" (the shortest text
/// that reads back as the same single-precision numbers).
std::string CellText(CellId cell);

/// The cell that `text` names as CellText writes it ("401/116"): whole numbers, column 0 to
/// 767 and row 0 to 511; nothing for any other text.
std::optional<CellId> ParseCellText(std::string_view text);
