/*
 * Works out where a cell or a place lies on the converter's grid and renders the answer as text or
 * JSON. A cell is enough for the corner, the edges and the tiles; a place first has its cell
 * found, gets that same report, and then adds its area, its point and where that point lies on the
 * lattice. Both renderings only read the finished report and return a string. Both leave out the
 * place, area and point facts when `Place` is empty.
 */
#include "locate/place_report.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "companion/json_writer.h"
#include "lifting/source_lines.h"

namespace locate {

namespace {

// A negative zero is shown as 0 east or north.
std::string East(double longitude) {
  // The sign becomes a letter: -75.5 gives "75.5 W". Negative zero is not below 0, and adding 0.0
  // turns it into plain zero; without that, to_chars would write "-0".
  return longitude < 0 ? DegreesText(-longitude) + " W" : DegreesText(longitude + 0.0) + " E";
}

std::string North(double latitude) {
  return latitude < 0 ? DegreesText(-latitude) + " S" : DegreesText(latitude + 0.0) + " N";
}

std::string Where(double longitude, double latitude) {
  return East(longitude) + ", " + North(latitude);
}

std::string TileList(const std::vector<NeededTile>& tiles) {
  std::string list;
  for (const NeededTile& tile : tiles) {
    if (!list.empty()) list += ", ";
    list += tile.FileName;
  }
  return list;
}

// A tile without a `Corner` is what marks a cell that touches a pole; one such tile is enough.
bool AtAPole(const std::vector<NeededTile>& tiles) {
  for (const NeededTile& tile : tiles)
    if (!tile.Corner) return true;
  return false;
}

std::string AreaText(const LatticePoint& point) {
  return std::to_string(point.Xarea) + "/" + std::to_string(point.Yarea);
}

}  // namespace

std::string DegreesText(double degrees) {
  char text[40];
  auto [end, error] = std::to_chars(text, text + sizeof text, degrees);
  return error == std::errc() ? std::string(text, end) : "?";
}

// The corner comes first because the edges and the tiles are both worked out from it. `Place`
// stays empty, which tells readers not to use `Point` and `OnLattice`.
PlaceReport ReportCell(CellId cell) {
  PlaceReport report;
  report.Cell = cell;
  report.Corner = CornerOfCell(cell);
  report.Bounds = BoundsOfCell(report.Corner);
  report.Tiles = TilesOfCell(report.Corner);
  return report;
}

PlaceReport ReportPlace(GeoPlace place) {
  PlaceReport report = ReportCell(CellOfPlace(place));
  report.Place = place;
  report.Point = LatticePointAt(report.Corner, place);
  const LatticePoint& point = report.Point;
  // Puts the rounded point back into degrees, which shows what the rounding costs: 6.1 E comes
  // back as 6.099987030029297 E.
  report.OnLattice =
      PlaceOfPoint(report.Corner, static_cast<float>(point.Xp), static_cast<float>(point.Yp),
                   static_cast<float>(point.Xarea), static_cast<float>(point.Yarea));
  return report;
}

std::string ReportText(const PlaceReport& report) {
  const GridBounds& b = report.Bounds;
  std::string text;
  auto line = [&](const char* label, const std::string& value) {
    std::string padded = label;
    // Values start in column 13. The labels in use have at most ten characters; resize would cut
    // one longer than twelve.
    padded.resize(12, ' ');
    text += padded + value + "\n";
  };
  if (report.Place) line("place", Where(report.Place->Longitude, report.Place->Latitude));
  line("cell", CellText(report.Cell));
  line("cell line", CellLine(report.Cell));
  line("north-west", Where(b.West, b.North));
  line("north-east", Where(b.East, b.North));
  line("south-west", Where(b.West, b.South));
  line("south-east", Where(b.East, b.South));
  if (report.Place) {
    const LatticePoint& point = report.Point;
    line("area", AreaText(point));
    line("area line", AreaLine(point.Xarea, point.Yarea));
    line("point", "Xp " + std::to_string(point.Xp) + ", Yp " + std::to_string(point.Yp));
    line("point line", PointLine(point.Xp, point.Yp));
    line("lattice", Where(report.OnLattice.Longitude, report.OnLattice.Latitude));
  }
  line("tiles", TileList(report.Tiles));
  // The note is indented by twelve blanks so that it stands under the values.
  if (AtAPole(report.Tiles))
    text +=
        "            (the cell touches a pole: the converter names its tiles without a "
        "latitude)\n";
  return text;
}

// Each key is written right before its value, and each object is closed before the next key of the
// outer one. For a cell, "place", "area" and "point" are absent rather than null.
std::string ReportJson(const PlaceReport& report) {
  std::ostringstream out;
  companion::JsonWriter json(out);
  json.BeginObject();
  if (report.Place) {
    json.Key("place");
    json.BeginObject();
    json.Key("longitude");
    json.Number(report.Place->Longitude);
    json.Key("latitude");
    json.Number(report.Place->Latitude);
    json.EndObject();
  }
  json.Key("cell");
  json.BeginObject();
  json.Key("column");
  json.Number(static_cast<int>(report.Cell.XCell1));
  json.Key("row");
  json.Number(static_cast<int>(report.Cell.YCell1));
  json.Key("line");
  json.String(CellLine(report.Cell));
  // Spelling out the type of the first pair fixes the type of the list, so the other entries can
  // be plain braces.
  for (auto [name, value] : {std::pair{"west", report.Bounds.West},
                             {"east", report.Bounds.East},
                             {"north", report.Bounds.North},
                             {"south", report.Bounds.South}}) {
    json.Key(name);
    json.Number(value);
  }
  json.EndObject();
  if (report.Place) {
    const LatticePoint& point = report.Point;
    json.Key("area");
    json.BeginObject();
    json.Key("Xarea");
    json.Number(point.Xarea);
    json.Key("Yarea");
    json.Number(point.Yarea);
    json.Key("line");
    json.String(AreaLine(point.Xarea, point.Yarea));
    json.EndObject();
    json.Key("point");
    json.BeginObject();
    json.Key("Xp");
    json.Number(point.Xp);
    json.Key("Yp");
    json.Number(point.Yp);
    json.Key("line");
    json.String(PointLine(point.Xp, point.Yp));
    // These are the degrees of the lattice point; the ones asked for stand under "place".
    json.Key("longitude");
    json.Number(report.OnLattice.Longitude);
    json.Key("latitude");
    json.Number(report.OnLattice.Latitude);
    json.EndObject();
  }
  json.Key("tiles");
  json.BeginArray();
  for (const NeededTile& tile : report.Tiles) json.String(tile.FileName);
  json.EndArray();
  json.EndObject();
  return out.str();
}

}  // namespace locate
