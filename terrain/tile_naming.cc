/*
 * Turns whole degrees into the fixed-width names of one-degree tiles and reads such names back.
 * The parser rebuilds the name from the numbers it read and accepts only an exact match, so the
 * valid ranges are written down once, in the two piece functions. An empty piece marks a degree
 * without a name, and code that joins pieces has to allow for it.
 */
#include "terrain/tile_naming.h"

#include "base/numbers.h"
#include "base/texts.h"

namespace {

// `prefix` and the decimal digits of a whole degree, without sign or blank.
std::string Piece(const char* prefix, long double whole) {
  // The prefix already holds the padding zeros, so 7 with "E00" gives "E007"; the caller must
  // choose it by the number of digits.
  std::string piece = prefix;
  piece += DropLeadingBlanks(NumberText(StoreSingle(whole < 0 ? -whole : whole)));
  return piece;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::string LongitudePiece(long double degree) {
  // The ranges expect whole degrees: 9.5 would fall between the first two and get an empty piece.
  if (degree >= 0 && degree <= 9) return Piece("E00", degree);
  if (degree >= 10 && degree <= 99) return Piece("E0", degree);
  if (degree >= 100 && degree <= 179) return Piece("E", degree);
  if (degree >= -9 && degree <= -1) return Piece("W00", degree);
  if (degree >= -99 && degree <= -10) return Piece("W0", degree);
  if (degree >= -180 && degree <= -100) return Piece("W", degree);
  return "";
}

std::string LatitudePiece(long double degree) {
  if (degree >= 0 && degree <= 9) return Piece("N0", degree);
  if (degree >= 10 && degree <= 89) return Piece("N", degree);
  if (degree >= -9 && degree <= -1) return Piece("S0", degree);
  if (degree >= -89 && degree <= -10) return Piece("S", degree);
  return "";
}

std::array<std::string, 4> TileFileNames(const CellCorner& corner) {
  long double fx = RoundDown(corner.XGeo1);
  long double fy = RoundDown(corner.YGeo1);
  long double east = fx + 1 == 180 ? -180 : fx + 1;  // the tile east of E179 is W180
  std::string lon1 = LongitudePiece(fx);
  std::string lon2 = LongitudePiece(east);
  std::string lat1, lat2;
  // Both rows must have a name. The southern row is fy - 1, so -88 is the lowest start (S88 and
  // S89), and -89 leaves both pieces empty.
  if (fy >= -88 && fy <= 89) {  // no tiles at the poles
    lat1 = LatitudePiece(fy);
    lat2 = LatitudePiece(fy - 1);
  }
  return {lat1 + lon1 + ".DEM", lat1 + lon2 + ".DEM", lat2 + lon1 + ".DEM", lat2 + lon2 + ".DEM"};
}

void NameTiles(Run& run) {
  std::array<std::string, 4> names = TileFileNames({run.XGeo1, run.YGeo1, run.Xoffs, run.Yoffs});
  run.DemFolder = kDefaultDemFolder;
  run.DEM1 = run.DemFolder + names[0];
  run.DEM2 = run.DemFolder + names[1];
  run.DEM3 = run.DemFolder + names[2];
  run.DEM4 = run.DemFolder + names[3];
}

std::string TileName(TileCorner tile) {
  std::string lat = LatitudePiece(tile.South);
  std::string lon = LongitudePiece(tile.West);
  if (lat.empty() || lon.empty()) return "";
  return lat + lon;
}

std::string TileFileName(TileCorner tile) {
  std::string name = TileName(tile);
  return name.empty() ? "" : name + ".DEM";
}

std::optional<TileCorner> ParseTileName(std::string_view name) {
  std::string upper;
  for (char c : name) upper += Upper(c);
  // The extension is dropped only at a length of eleven, so "N49E007.DEMX" keeps its twelve
  // characters and fails the next test.
  if (upper.size() == 11 && upper.ends_with(".DEM")) upper.resize(7);
  if (upper.size() != 7) return std::nullopt;
  char ns = upper[0], ew = upper[3];
  std::string_view text = upper;
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return std::nullopt;
  if (!Digits(text.substr(1, 2)) || !Digits(text.substr(4, 3))) return std::nullopt;
  TileCorner tile;
  // S00 becomes 0 here, which is named N00, so the comparison below refuses it; N90 gets no name
  // at all.
  tile.South = Number(text.substr(1, 2)) * (ns == 'S' ? -1 : 1);
  tile.West = Number(text.substr(4, 3)) * (ew == 'W' ? -1 : 1);
  // Only names that come back the same from the converter's naming.
  if (TileName(tile) != upper) return std::nullopt;
  return tile;
}
