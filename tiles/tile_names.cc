/*
 * Turns a tile's south-west corner into its file name and back, the parser checking each result by
 * building the name again with TileFileName.
 */
#include "tiles/tile_names.h"

#include "terrain/tile_naming.h"

namespace tiles {

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

// Needs text that Digits accepted; the two or three digits passed here cannot overflow an int.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::string TileFileName(TileCorner tile) {
  std::string lat = LatitudePiece(tile.South);
  std::string lon = LongitudePiece(tile.West);
  // One empty piece empties the whole name, so ParseTileName's final comparison fails for such a
  // corner.
  if (lat.empty() || lon.empty()) return "";
  return lat + lon + ".DEM";
}

std::optional<TileCorner> ParseTileName(std::string_view name) {
  std::string upper;
  for (char c : name) upper += Upper(c);
  // "n49e007.dem" is cut to "N49E007", while a bare seven-character name stays whole.
  if (upper.size() == 11 && upper.ends_with(".DEM")) upper.resize(7);
  if (upper.size() != 7) return std::nullopt;
  char ns = upper[0], ew = upper[3];
  std::string_view text = upper;
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return std::nullopt;
  if (!Digits(text.substr(1, 2)) || !Digits(text.substr(4, 3))) return std::nullopt;
  TileCorner tile;
  // "S01W075" gives South -1 and West -75.
  tile.South = Number(text.substr(1, 2)) * (ns == 'S' ? -1 : 1);
  tile.West = Number(text.substr(4, 3)) * (ew == 'W' ? -1 : 1);
  // Only names that come back the same from the converter's naming: this rules out S00, W000,
  // E180 and the like.
  if (TileFileName(tile) != upper + ".DEM") return std::nullopt;
  return tile;
}

}  // namespace tiles
