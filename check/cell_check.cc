/*
 * Replays the cell locator on one source file and turns its outcome into at most one finding.
 * CheckCell lets FindCellLine do the reading, so the cell judged here is the one the locator
 * itself arrives at. Only when a cell was read does Troubles take the same line apart again, to
 * see whether its text fits the values read from it. GoingOn ends the messages with the
 * consequence: the tiles asked for from the resulting corner.
 */
#include "check/cell_check.h"

#include <memory>
#include <optional>

#include "base/channels.h"
#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "check/field_text.h"
#include "companion/failure_texts.h"
#include "companion/host_names.h"
#include "lifting/line_writer.h"
#include "terrain/tile_opening.h"

namespace check {

namespace {

// What the converter goes on with from the corner `corner`.
std::string GoingOn(const CellCorner& corner, bool heights) {
  // Returns before the tile list is built, since no tile is named when heights are off.
  if (!heights) return " (without heights it reads no tile, and every height stays 0)";
  std::vector<NeededTile> tiles = TilesOfCell(corner);
  std::string names;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // The last name is joined with " and ", earlier ones with a comma: four tiles read "A, B, C
    // and D", two read "A and B".
    if (i > 0) names += i + 1 == tiles.size() ? " and " : ", ";
    names += tiles[i].FileName;
  }
  return ", and asks for the tile" + std::string(tiles.size() == 1 ? " " : "s ") + names;
}

// What in the cell line `line`, which the cell locator read as `cell`, is most likely not
// meant.
std::vector<std::string> Troubles(std::string_view line, const CellId& cell) {
  std::vector<std::string> troubles;
  long p1 = SearchLower(1, line, "lwmcellid");
  // The keyword has 9 characters, so p1 + 17 skips the eight behind it: with the keyword at 1 to
  // 9, the first comma that counts is at 18 or later.
  long p2 = Search(p1 + 17, line, ",");
  long p3 = Search(p2 + 1, line, ",");
  // The cell locator cuts no comment off.
  if (long c = CommentStart(line); c > 0 && c < p1)
    troubles.push_back(
        "the cell line stands behind a \";\", but the cell locator reads it all "
        "the same");
  // The length p3 - p2 takes in the closing comma, which WithoutEndComma then drops: commas at 20
  // and 24 give characters 21 to 24.
  std::string_view column = WithoutEndComma(Mid(line, p2 + 1, p3 - p2));
  if (!IsPlainNumber(column))
    troubles.push_back("the column " + Quoted(Trimmed(column)) + " is not a plain number");
  // The row is read from five characters; what the rest of the line goes on with is cut off.
  std::string_view row = Mid(line, p3 + 1, 5);
  // Reading the whole rest shows whether the cut changed the value: of "   1165" the five
  // characters hold only 11.
  std::optional<float> whole_row = ValueOf(Mid(line, p3 + 1));
  if (whole_row && *whole_row != cell.YCell1)
    troubles.push_back("the row is read from the five characters " + Quoted(row) + " alone");
  else if (!IsPlainNumber(WithoutEndComma(row)))
    troubles.push_back("the row " + Quoted(Trimmed(row)) + " is not a plain number");
  // Writing the cell out and parsing it back reuses the parser's range check; only a cell that
  // passes it goes on to the pole test.
  if (!ParseCellText(CellText(cell)))
    troubles.push_back("the cell " + CellText(cell) +
                       " is no cell of the world grid (columns 0 to 767, rows 0 to 511)");
  else
    for (const NeededTile& tile : TilesOfCell(CornerOfCell(cell)))
      if (!tile.Corner) {
        troubles.push_back(
            "the cell touches a pole, where the converter names its tiles without a latitude");
        // One such tile is enough, or the same trouble would be listed once per tile.
        break;
      }
  return troubles;
}

}  // namespace

CellFindings CheckCell(const std::string& path, bool heights) {
  CellFindings found;
  // Declared outside the try, because the handler still needs the channel's line number and has to
  // close it.
  auto channels = std::make_unique<Channels>();
  std::string line;
  try {
    OpenChannel(*channels, kReadChannel, companion::HostName(path).value_or(std::string(path)),
                ChannelMode::TextReading);
    found.Cell = FindCellLine(*channels, kReadChannel, line);
  } catch (const Failure& failure) {
    found.Failed = true;
    long n = channels->List[kReadChannel].LineNumber;
    CloseAllQuietly(*channels);
    // The file's own failures are numbered from 50 on; below are those of the cell line's
    // numbers.
    if (n == 0 || failure.Number >= kBadFileNameOrNumber) {
      found.ReadFailure = failure.Number;
      return found;
    }
    // Running out of text space leaves Failed set with no finding and ReadFailure at 0, so an
    // empty Findings alone does not mean that the line was read.
    if (failure.Number != kOutOfTextSpace)
      found.Findings.push_back(
          {n, Kind::EndsRun,
           "a number of the cell line is out of range, and the converter ends the run with \"" +
               std::string(companion::EnglishFailureText(failure.Number)) + "\""});
    return found;
  }
  CloseAllQuietly(*channels);
  // Needed even when no cell was found, as the messages below name this corner's tiles; after the
  // failure returns above, Corner keeps its default.
  found.Corner = CornerFound(found.Cell);

  const std::string corner_0 = "the converter takes the corner at longitude 0, latitude 0";
  if (!found.Cell.Found) {
    if (found.Cell.Line == 0)
      found.Findings.push_back({0, Kind::CellLine,
                                "no cell line (\"lwmcellid\") that the cell locator can read: " +
                                    corner_0 + GoingOn(found.Corner, heights)});
    else
      found.Findings.push_back(
          {found.Cell.Line, Kind::CellLine,
           "the cell line has a comma eight or more characters behind \"lwmcellid\" but none "
           "after it (the cell locator counts no comma nearer to the keyword): it ends its "
           "search here with nothing read, and " +
               corner_0 + GoingOn(found.Corner, heights)});
    return found;
  }
  std::vector<std::string> troubles = Troubles(line, found.Cell.Cell);
  if (troubles.empty()) return found;
  std::string message;
  for (const std::string& trouble : troubles) message += (message.empty() ? "" : "; ") + trouble;
  message += ": the converter reads the cell " + CellText(found.Cell.Cell) +
             GoingOn(found.Corner, heights);
  found.Findings.push_back({found.Cell.Line, Kind::CellLine, message});
  return found;
}

}  // namespace check
