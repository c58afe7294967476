#include "terrain/tile_naming.h"

#include "base/numbers.h"
#include "base/texts.h"

namespace {

// `prefix` and the decimal digits of a whole degree, without sign or blank.
std::string Piece(const char* prefix, long double whole) {
  std::string piece = prefix;
  piece += DropLeadingBlanks(NumberText(StoreSingle(whole < 0 ? -whole : whole)));
  return piece;
}

}  // namespace

std::string LongitudePiece(long double degree) {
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

void NameTiles(Run& run) {
  long double fx = RoundDown(run.XGeo1);
  long double fy = RoundDown(run.YGeo1);
  long double east = fx + 1 == 180 ? -180 : fx + 1;  // the tile east of E179 is W180
  std::string lon1 = LongitudePiece(fx);
  std::string lon2 = LongitudePiece(east);
  std::string lat1, lat2;
  if (fy >= -88 && fy <= 89) {  // no tiles at the poles
    lat1 = LatitudePiece(fy);
    lat2 = LatitudePiece(fy - 1);
  }
  run.DemFolder = "C:\\mapdata\\DEMs\\";
  run.DEM1 = run.DemFolder + lat1 + lon1 + ".DEM";
  run.DEM2 = run.DemFolder + lat1 + lon2 + ".DEM";
  run.DEM3 = run.DemFolder + lat2 + lon1 + ".DEM";
  run.DEM4 = run.DemFolder + lat2 + lon2 + ".DEM";
}
