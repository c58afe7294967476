/*
 * Turns a grid cell's column and row into the degrees of its north-west corner, and converts the
 * cell to and from a "column/row" text. The products are formed in long double and then stored as
 * singles; the offsets are taken from the stored corner, so the corner comes first. Only the
 * parsing checks the grid's range, the arithmetic does not.
 */
#include "terrain/cell_corner.h"

#include <charconv>

#include "base/numbers.h"
#include "terrain/cell_size.h"

CellCorner CornerOfCell(CellId cell) {
  // A column is 360/768 degrees wide and a row 180/512 degrees high; column 0 starts at 180
  // degrees west and row 0 at the North Pole.
  CellCorner corner;
  corner.XGeo1 = StoreSingle(static_cast<long double>(cell.XCell1) * kCellWidth - 180.0f);
  corner.YGeo1 = StoreSingle(90.0 - static_cast<long double>(cell.YCell1) * kCellHeight);
  // Rounding down goes towards minus infinity, so west of Greenwich the offset is still not
  // negative: -1.875 rounds to -2 and gives 0.125.
  corner.Xoffs = StoreSingle(corner.XGeo1 - RoundDown(corner.XGeo1));
  corner.Yoffs = StoreSingle(corner.YGeo1 - RoundDown(corner.YGeo1));
  return corner;
}

namespace {

std::string Shortest(float value) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "?";
}

std::optional<int> WholeNumber(std::string_view text, int highest) {
  int value = 0;
  auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must end where the text ends, which refuses a row such as "116/2".
  if (text.empty() || error != std::errc() || at != text.data() + text.size() || value < 0 ||
      value > highest)
    return std::nullopt;
  return value;
}

}  // namespace

std::string CellText(CellId cell) {
  return Shortest(cell.XCell1) + "/" + Shortest(cell.YCell1);
}

std::optional<CellId> ParseCellText(std::string_view text) {
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<int> column = WholeNumber(text.substr(0, slash), 767);
  std::optional<int> row = WholeNumber(text.substr(slash + 1), 511);
  if (!column || !row) return std::nullopt;
  return CellId{static_cast<float>(*column), static_cast<float>(*row)};
}
