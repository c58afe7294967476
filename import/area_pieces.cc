#include "import/area_pieces.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "companion/counted.h"
#include "lifting/point_place.h"
#include "terrain/cell_place.h"

namespace import {

namespace {

// The bands that a piece is cut into: rows of cells or of areas, one after another southwards,
// or cells or areas of a row, one after another eastwards, each its rectangle.
struct Bands {
  bool Southwards = true;
  std::vector<GridBounds> Rectangles;
};

// The rectangle from band `first` to band `last` (the bands between them included).
GridBounds Span(const Bands& bands, std::size_t first, std::size_t last) {
  GridBounds from = bands.Rectangles[first], to = bands.Rectangles[last];
  if (bands.Southwards) return GridBounds{from.West, from.East, from.North, to.South};
  return GridBounds{from.West, to.East, from.North, from.South};
}

// Whether `envelope` reaches into band `band` with some area, along the bands' way.
bool Reaches(const Bands& bands, const GridBounds& envelope, std::size_t band) {
  const GridBounds& r = bands.Rectangles[band];
  return bands.Southwards ? envelope.North > r.South && envelope.South < r.North
                          : envelope.East > r.West && envelope.West < r.East;
}

using Emit = std::function<void(std::size_t, Cut)>;

double AreaOfRectangle(const GridBounds& r) {
  return (r.East - r.West) * (r.North - r.South);
}

// Makes `piece` valid; false when GEOS cannot, and the piece is left out and counted.
bool MakeValid(GeosThread& geos, Cut& piece, CutTally& tally) {
  Shape valid = Own(geos, GEOSMakeValid_r(geos.Handle(), piece.Geometry.get()));
  if (!valid) {
    ++tally.Failed;
    piece = Cut{};
    return false;
  }
  ++tally.MadeValid;
  piece.Geometry = std::move(valid);
  piece.Area = AreaOf(geos, piece.Geometry.get());
  piece.Checked = true;
  return true;
}

// What of `piece` lies in `rectangle`, its area in `area`. A piece whose ring goes round
// another way than the clipper takes it (a ring that twists at its highest point), or that
// comes out of the clipper larger than it was, is made valid first, for this cut and the next.
// A piece that GEOS cannot cut, or not make valid, is left out and counted.
Shape ClipChecked(GeosThread& geos, Cut& piece, const GridBounds& rectangle, double& area,
                  CutTally& tally) {
  if (!piece.Checked) {
    piece.Checked = true;
    if (!WayRoundAgrees(geos, piece.Geometry.get()) && !MakeValid(geos, piece, tally))
      return nullptr;
  }
  if (piece.Area < 0) piece.Area = AreaOf(geos, piece.Geometry.get());
  bool broke = false;
  Shape clipped = ClipToRectangle(geos, piece.Geometry.get(), rectangle, broke, area);
  const double room = std::min(piece.Area, AreaOfRectangle(rectangle));
  if (clipped && area > room * (1 + 1e-9)) {
    if (!MakeValid(geos, piece, tally)) return nullptr;
    clipped = ClipToRectangle(geos, piece.Geometry.get(), rectangle, broke, area);
  }
  if (broke) ++tally.Failed;
  return clipped;
}

// Cuts `piece`, whose envelope is `envelope`, into the bands `first` to `last`: in halves, each
// half of the piece cut from the piece before, so that the work grows with the piece's points
// times the number of halvings, not with the points times the bands. A piece inside one half
// goes there as it is; one that is the whole rectangle it was cut to goes to each band whole.
void CutIntoBands(GeosThread& geos, Cut piece, const GridBounds& envelope, const Bands& bands,
                  std::size_t first, std::size_t last, const Emit& emit, CutTally& tally) {
  if (piece.Full) {
    for (std::size_t band = first; band <= last; ++band) emit(band, Cut{nullptr, true});
    return;
  }
  while (first <= last && !Reaches(bands, envelope, first)) ++first;
  while (last >= first && last > 0 && !Reaches(bands, envelope, last)) --last;
  if (first > last || !Reaches(bands, envelope, first)) return;
  if (first == last) {
    const GridBounds& rectangle = bands.Rectangles[first];
    if (Inside(envelope, rectangle)) {
      emit(first, std::move(piece));
      return;
    }
    double area = 0;
    Shape clipped = ClipChecked(geos, piece, rectangle, area, tally);
    if (!clipped) return;
    if (IsRectangle(geos, clipped.get(), rectangle))
      emit(first, Cut{nullptr, true});
    else
      emit(first, Cut{std::move(clipped), false, area});
    return;
  }
  const std::size_t middle = first + (last - first) / 2;
  const GridBounds halves[2] = {Span(bands, first, middle), Span(bands, middle + 1, last)};
  const std::size_t from[2] = {first, middle + 1}, to[2] = {middle, last};
  for (int half = 0; half < 2; ++half) {
    if (Inside(envelope, halves[half])) {
      CutIntoBands(geos, std::move(piece), envelope, bands, from[half], to[half], emit, tally);
      return;
    }
  }
  Cut parts[2];
  // Once more should the piece have been made valid on the way: both halves of the valid one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::size_t made_valid = tally.MadeValid;
    for (int half = 0; half < 2; ++half) {
      parts[half] = Cut{};
      if (!piece.Geometry) continue;
      double area = 0;
      Shape clipped = ClipChecked(geos, piece, halves[half], area, tally);
      if (clipped && IsRectangle(geos, clipped.get(), halves[half]))
        parts[half] = Cut{nullptr, true};
      else if (clipped)
        parts[half] = Cut{std::move(clipped), false, area};
    }
    if (tally.MadeValid == made_valid) break;
  }
  piece = Cut{};  // its points go before the halves are cut further
  for (int half = 0; half < 2; ++half) {
    if (parts[half].Full)
      CutIntoBands(geos, std::move(parts[half]), halves[half], bands, from[half], to[half], emit,
                   tally);
    else if (parts[half].Geometry)
      CutIntoBands(geos, std::move(parts[half]), EnvelopeOf(geos, parts[half].Geometry.get()),
                   bands, from[half], to[half], emit, tally);
  }
}

GridBounds EnvelopeOfCut(GeosThread& geos, const Cut& piece, const GridBounds& whole) {
  return piece.Full ? whole : EnvelopeOf(geos, piece.Geometry.get());
}

// The cells' rectangles of the grid: rows span the longitudes of the globe.
GridBounds RowRectangle(int row) {
  GridBounds cell = BoundsOfCell(CornerOfCell({0, static_cast<float>(row)}));
  return GridBounds{-180, 180, cell.North, cell.South};
}

GridBounds CellRectangle(int column, int row) {
  return BoundsOfCell(CornerOfCell({static_cast<float>(column), static_cast<float>(row)}));
}

// The shoelace sum, signed by the ring's direction; for (0,0), (4,0), (4,3) it is 12. The modulo
// joins the last point to the first, as the ring isn't closed.
long long TwiceArea(const std::vector<PiecePoint>& ring) {
  long long sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PiecePoint& a = ring[i];
    const PiecePoint& b = ring[(i + 1) % ring.size()];
    sum += static_cast<long long>(a[0]) * b[1] - static_cast<long long>(b[0]) * a[1];
  }
  return sum;
}

// The polygon blocks of the area piece `shape` of `from`: each polygon with its holes after it.
void AddPolygons(GeosThread& geos, const GEOSGeometry* shape, const FeatureFacts& from,
                 const CellCorner& corner, int Xarea, int Yarea, CellPieces& cell) {
  std::vector<const GEOSGeometry*> polygons;
  CollectPolygons(geos, shape, polygons);
  for (const GEOSGeometry* polygon : polygons) {
    Rings rings = RingsOfPolygon(geos, polygon);
    for (std::size_t r = 0; r < rings.size(); ++r) {
      std::vector<PiecePoint> points = LatticeRing(rings[r], corner, Xarea, Yarea);
      if (points.empty()) {
        ++cell.Dropped;
        continue;
      }
      cell.Pieces.push_back(
          Piece{Xarea, Yarea, r == 0 ? from.Kind : HoleKind(from.Kind), from.Name, points});
    }
  }
}

// The piece of an area: its square when it is whole, else its shape made valid where it is
// not.
void AddAreaPiece(GeosThread& geos, Cut piece, const FeatureFacts& from, const CellCorner& corner,
                  int Xarea, int Yarea, CellPieces& cell) {
  if (piece.Full) {
    // As the clipper of the areas' rectangles gave it: from the north-west corner eastwards.
    cell.Pieces.push_back(
        Piece{Xarea, Yarea, from.Kind, from.Name, {{0, 0}, {256, 0}, {256, 256}, {0, 256}}});
    return;
  }
  GEOSContextHandle_t h = geos.Handle();
  const GEOSGeometry* shape = piece.Geometry.get();
  Shape valid;
  char is_valid = GEOSisValid_r(h, shape);
  if (is_valid != 1) {
    valid = Own(geos, GEOSMakeValid_r(h, shape));
    if (!valid) {
      ++cell.LeftOut;
      cell.Problems.push_back(from.Where() + (from.Name.empty() ? "" : " (" + from.Name + ")") +
                              ": its piece in cell " + CellText(cell.Cell) + ", area " +
                              std::to_string(Xarea) + "/" + std::to_string(Yarea) +
                              " cannot be made valid and is left out: " + geos.TakeMessage());
      return;
    }
    ++cell.MadeValid;
    shape = valid.get();
  }
  AddPolygons(geos, shape, from, corner, Xarea, Yarea, cell);
}

std::string NotCut(const FeatureFacts& from, const CellId& cell, std::size_t failed,
                   GeosThread& geos) {
  // What GEOS said of its last failure, should it have failed.
  return from.Where() + (from.Name.empty() ? "" : " (" + from.Name + ")") + ": " +
         companion::Counted(failed, "piece", "pieces") + " in cell " + CellText(cell) +
         " cannot be cut and " + (failed == 1 ? "is" : "are") + " left out: " + geos.TakeMessage();
}

}  // namespace

std::size_t CellPieces::Points() const {
  std::size_t points = 0;
  for (const Piece& piece : Pieces) points += piece.Points.size();
  return points;
}

std::vector<PiecePoint> LatticeRing(const Ring& ring, const CellCorner& corner, int Xarea,
                                    int Yarea) {
  std::vector<PiecePoint> points;
  for (const GeoPlace& place : ring) {
    LatticePoint point = NearestPointOfArea(corner, Xarea, Yarea, place);
    PiecePoint p{point.Xp, point.Yp};
    if (points.empty() || points.back() != p) points.push_back(p);
  }
  while (points.size() > 1 && points.back() == points.front()) points.pop_back();
  // At least three distinct points: one besides the first two that differ.
  std::size_t distinct = points.empty() ? 0 : 1;
  const PiecePoint* second = nullptr;
  for (const PiecePoint& p : points) {
    if (distinct == 1 && p != points.front()) {
      second = &p;
      distinct = 2;
    } else if (distinct == 2 && p != points.front() && p != *second) {
      distinct = 3;
      break;
    }
  }
  if (distinct < 3 || TwiceArea(points) == 0) points.clear();
  return points;
}

std::vector<std::pair<int, Cut>> CutIntoRows(GeosThread& geos, Cut polygon, const Region& region,
                                             CutTally& tally) {
  std::vector<std::pair<int, Cut>> rows;
  GridBounds envelope = EnvelopeOfCut(geos, polygon, {-180, 180, 90, -90});
  GridSpan span = SpanOfRectangle(envelope.West, envelope.South, envelope.East, envelope.North);
  // Most polygons lie in one row: that row, as it is.
  if (span.FirstRow == span.LastRow && !polygon.Full) {
    if (region.Everywhere || region.Rows[static_cast<std::size_t>(span.FirstRow)]) {
      const GridBounds row = RowRectangle(span.FirstRow);
      if (envelope.North <= row.North && envelope.South >= row.South) {
        rows.emplace_back(span.FirstRow, std::move(polygon));
        return rows;
      }
    } else {
      return rows;
    }
  }
  std::vector<int> wanted = RegionRows(region, span.FirstRow, span.LastRow);
  if (wanted.empty()) return rows;
  Bands bands{true, {}};
  for (int row : wanted) bands.Rectangles.push_back(RowRectangle(row));
  CutIntoBands(
      geos, std::move(polygon), envelope, bands, 0, wanted.size() - 1,
      [&](std::size_t band, Cut piece) { rows.emplace_back(wanted[band], std::move(piece)); },
      tally);
  return rows;
}

std::vector<std::pair<int, Cut>> CutIntoCells(GeosThread& geos, Cut strip, int row,
                                              const Region& region, CutTally& tally) {
  std::vector<std::pair<int, Cut>> cells;
  GridBounds envelope = EnvelopeOfCut(geos, strip, RowRectangle(row));
  GridSpan span = SpanOfRectangle(envelope.West, envelope.South, envelope.East, envelope.North);
  // Most strips lie in one cell: that cell, as it is.
  if (span.FirstColumn == span.LastColumn && !strip.Full) {
    if (!region.Holds(span.FirstColumn, row)) return cells;
    const GridBounds cell = CellRectangle(span.FirstColumn, row);
    if (Inside(envelope, cell)) {
      cells.emplace_back(span.FirstColumn, std::move(strip));
      return cells;
    }
  }
  std::vector<int> wanted = RegionColumns(region, row, span.FirstColumn, span.LastColumn);
  if (wanted.empty()) return cells;
  Bands bands{false, {}};
  for (int column : wanted) bands.Rectangles.push_back(CellRectangle(column, row));
  if (strip.Full) envelope = Span(bands, 0, wanted.size() - 1);
  CutIntoBands(
      geos, std::move(strip), envelope, bands, 0, wanted.size() - 1,
      [&](std::size_t band, Cut piece) { cells.emplace_back(wanted[band], std::move(piece)); },
      tally);
  return cells;
}

void CutIntoAreas(GeosThread& geos, std::vector<PolygonPiece> pieces, CellPieces& cell) {
  const CellCorner corner = CornerOfCell(cell.Cell);
  Bands area_rows{true, {}};
  for (int Yarea = 0; Yarea < 32; ++Yarea) {
    GridBounds first = BoundsOfArea(corner, 0, Yarea), last = BoundsOfArea(corner, 31, Yarea);
    area_rows.Rectangles.push_back(GridBounds{first.West, last.East, first.North, first.South});
  }
  const GridBounds whole = Span(area_rows, 0, 31);
  // The areas of each row, made once for all the polygons of the cell.
  std::vector<Bands> areas_of_row(32, Bands{false, {}});
  for (int Yarea = 0; Yarea < 32; ++Yarea)
    for (int Xarea = 0; Xarea < 32; ++Xarea)
      areas_of_row[static_cast<std::size_t>(Yarea)].Rectangles.push_back(
          BoundsOfArea(corner, Xarea, Yarea));
  for (PolygonPiece& input : pieces) {
    ++cell.Polygons;
    const FeatureFacts& from = *input.From;
    CutTally tally;
    GridBounds envelope = EnvelopeOfCut(geos, input.Piece, whole);
    CutIntoBands(
        geos, std::move(input.Piece), envelope, area_rows, 0, 31,
        [&](std::size_t Yarea, Cut row) {
          GridBounds row_envelope = EnvelopeOfCut(geos, row, area_rows.Rectangles[Yarea]);
          CutIntoBands(
              geos, std::move(row), row_envelope, areas_of_row[Yarea], 0, 31,
              [&](std::size_t Xarea, Cut piece) {
                AddAreaPiece(geos, std::move(piece), from, corner, static_cast<int>(Xarea),
                             static_cast<int>(Yarea), cell);
              },
              tally);
        },
        tally);
    cell.MadeValid += tally.MadeValid;
    if (tally.Failed > 0) {
      cell.LeftOut += tally.Failed;
      cell.Problems.push_back(NotCut(from, cell.Cell, tally.Failed, geos));
    }
  }
  // Each polygon's pieces came by area row, then column: put in that order, those of the
  // polygons before it stay before them within each area.
  std::stable_sort(cell.Pieces.begin(), cell.Pieces.end(), [](const Piece& a, const Piece& b) {
    return std::pair(a.Yarea, a.Xarea) < std::pair(b.Yarea, b.Xarea);
  });
}

std::vector<CellPieces> CutPolygons(GeosThread& geos, std::vector<PolygonPiece> polygons,
                                    const Region& region, CutTally& across) {
  std::map<int, std::map<int, std::vector<PolygonPiece>>> cells;  // by row, then column
  if (!region.Everywhere)
    for (int row : RegionRows(region, 0, kRows - 1))
      for (int column : RegionColumns(region, row, 0, kColumns - 1)) cells[row][column];
  for (PolygonPiece& polygon : polygons) {
    for (auto& [row, strip] : CutIntoRows(geos, std::move(polygon.Piece), region, across))
      for (auto& [column, piece] : CutIntoCells(geos, std::move(strip), row, region, across))
        cells[row][column].push_back(PolygonPiece{polygon.Order, polygon.From, std::move(piece)});
  }
  std::vector<CellPieces> cut;
  for (auto& [row, columns] : cells) {
    for (auto& [column, pieces] : columns) {
      CellPieces cell;
      cell.Cell = CellId{static_cast<float>(column), static_cast<float>(row)};
      CutIntoAreas(geos, std::move(pieces), cell);
      cut.push_back(std::move(cell));
    }
  }
  return cut;
}

}  // namespace import
