// The cutting into area pieces and the text of a source, on small polygons made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "import/area_pieces.h"
#include "import/globe_rings.h"
#include "import/layer_reading.h"
#include "import/region.h"
#include "import/source_text.h"
#include "lifting/point_place.h"

namespace import {
namespace {

// The cell of the worked example of doc/grid.md, and its corner.
const CellId kCell{397, 114};

// The place of lattice step `x`, `y` counted from the cell's north-west corner over all its
// areas (8192 steps each way).
GeoPlace Step(double x, double y) {
  GridBounds cell = BoundsOfCell(CornerOfCell(kCell));
  return {cell.West + x * 0.46875 / 8192, cell.North - y * 0.3515625 / 8192};
}

Ring RingOfSteps(const std::vector<std::array<double, 2>>& steps) {
  Ring ring;
  for (const auto& s : steps) ring.push_back(Step(s[0], s[1]));
  ring.push_back(ring.front());
  return ring;
}

// A polygon of the input, the `number`th read, of `rings` given in lattice steps.
PolygonPiece PolygonOfSteps(GeosThread& geos,
                            const std::vector<std::vector<std::array<double, 2>>>& rings,
                            int kind = kWater, std::string name = "", std::uint64_t number = 0) {
  Rings places;
  for (const auto& ring : rings) places.push_back(RingOfSteps(ring));
  auto facts = std::make_shared<FeatureFacts>();
  facts->Kind = kind;
  facts->Name = std::move(name);
  return PolygonPiece{InputOrder{0, static_cast<std::int64_t>(number), 0, 0}, facts,
                      Cut{PolygonOfRings(geos, places), false}};
}

// Cuts `polygons` everywhere they reach; nothing goes wrong across rows or cells.
std::vector<CellPieces> CutEverywhere(GeosThread& geos, std::vector<PolygonPiece> polygons) {
  CutTally across;
  std::vector<CellPieces> cells = CutPolygons(geos, std::move(polygons), Region{}, across);
  EXPECT_EQ(across.MadeValid, 0u);
  EXPECT_EQ(across.Failed, 0u);
  return cells;
}

TEST(LatticeRing, RoundsToTheNearestStepAndLeavesOutRepeatsAndTheClosingPoint) {
  CellCorner corner = CornerOfCell(kCell);
  // Area 2/3 starts 512 steps east and 768 steps south of the corner.
  Ring ring = RingOfSteps({{512 + 10.4, 768 + 20.6},
                           {512 + 10.2, 768 + 20.9},  // the same step as the one before
                           {512 + 100.5, 768 + 20.5},
                           {512 + 100, 768 + 200},
                           {512 + 10.4, 768 + 200.2}});
  std::vector<PiecePoint> points = LatticeRing(ring, corner, 2, 3);
  EXPECT_EQ(points, (std::vector<PiecePoint>{{10, 21}, {101, 21}, {100, 200}, {10, 200}}));
}

TEST(LatticeRing, APieceWithoutAreaOnTheLatticeIsDropped) {
  CellCorner corner = CornerOfCell(kCell);
  const std::vector<std::array<double, 2>> rings[] = {
      {{10.1, 10.1}, {10.3, 10.2}, {10.2, 10.4}},        // one step
      {{10, 10}, {50, 10}, {50.2, 10.3}, {10.1, 10.4}},  // two
      {{10, 10}, {50, 10}, {90, 10.2}},                  // three on a line
      {{10, 10}, {50, 10}, {10, 10.1}, {50.1, 10}},      // a spike, there and back
  };
  for (const auto& steps : rings) {
    EXPECT_TRUE(LatticeRing(RingOfSteps(steps), corner, 0, 0).empty());
  }
}

TEST(CutIntoPieces, APolygonAcrossAnAreaCornerGivesOnePieceInEachArea) {
  GeosThread geos;
  std::vector<PolygonPiece> polygons;
  // A square from step 200 to 300 both ways: across the corner of areas 0/0, 1/0, 0/1, 1/1.
  polygons.push_back(PolygonOfSteps(geos, {{{200, 200}, {300, 200}, {300, 300}, {200, 300}}}));
  std::vector<CellPieces> cells = CutEverywhere(geos, std::move(polygons));
  ASSERT_EQ(cells.size(), 1u);
  const CellPieces& cell = cells[0];
  EXPECT_EQ(cell.Cell.XCell1, 397);
  EXPECT_EQ(cell.Cell.YCell1, 114);
  EXPECT_EQ(cell.Polygons, 1u);
  EXPECT_EQ(cell.Dropped, 0u);
  ASSERT_EQ(cell.Pieces.size(), 4u);
  // By area row, then column; each piece is its area's part of the square.
  const int areas[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const int xs[4][2] = {{200, 256}, {0, 44}, {200, 256}, {0, 44}};
  for (int i = 0; i < 4; ++i) {
    const Piece& piece = cell.Pieces[static_cast<std::size_t>(i)];
    EXPECT_EQ(piece.Xarea, areas[i][0]);
    EXPECT_EQ(piece.Yarea, areas[i][1]);
    EXPECT_EQ(piece.Kind, kWater);
    ASSERT_EQ(piece.Points.size(), 4u);
    int low_y = piece.Yarea == 0 ? 200 : 0, high_y = piece.Yarea == 0 ? 256 : 44;
    for (const PiecePoint& point : piece.Points) {
      EXPECT_TRUE(point[0] == xs[i][0] || point[0] == xs[i][1]) << point[0];
      EXPECT_TRUE(point[1] == low_y || point[1] == high_y) << point[1];
    }
  }
}

TEST(CutIntoPieces, AHoleInsideOneAreaFollowsItsPolygonWithTheOtherKind) {
  GeosThread geos;
  std::vector<PolygonPiece> polygons;
  polygons.push_back(PolygonOfSteps(
      geos,
      {{{10, 10}, {200, 10}, {200, 200}, {10, 200}}, {{50, 50}, {80, 50}, {80, 80}, {50, 80}}},
      kWater, "lake", 0));
  polygons.push_back(
      PolygonOfSteps(geos, {{{100, 300}, {150, 300}, {150, 350}}}, kLand, "hill", 1));
  polygons.push_back(PolygonOfSteps(
      geos, {{{20, 20}, {60, 20}, {60, 60}}, {{30, 25}, {50, 25}, {50, 45}}}, kLand, "", 2));
  std::vector<CellPieces> cells = CutEverywhere(geos, std::move(polygons));
  ASSERT_EQ(cells.size(), 1u);
  const std::vector<Piece>& pieces = cells[0].Pieces;
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].Kind, kWater);
  EXPECT_EQ(pieces[0].Name, "lake");
  EXPECT_EQ(pieces[1].Kind, kLand);  // the lake's island
  EXPECT_EQ(pieces[1].Name, "lake");
  EXPECT_EQ(pieces[1].Points.size(), 4u);
  EXPECT_EQ(pieces[2].Kind, kLand);   // the third polygon, in area 0/0 too
  EXPECT_EQ(pieces[3].Kind, kWater);  // its hole
  EXPECT_EQ(pieces[4].Name, "hill");  // area 0/1 comes after the pieces of area 0/0
  EXPECT_EQ(pieces[4].Yarea, 1);
}

TEST(CutIntoPieces, APolygonAcrossACellBorderGoesToBothCells) {
  GeosThread geos;
  std::vector<PolygonPiece> polygons;
  // From 100 steps west of the cell to 100 steps into it, and 10 steps beyond its south edge.
  polygons.push_back(PolygonOfSteps(geos, {{{-100, 8000}, {100, 8000}, {100, 8202}, {-100, 8202}}},
                                    kWater, "", 0));
  // A polygon that only touches the cell at its west edge, with no area in it.
  polygons.push_back(PolygonOfSteps(geos, {{{-50, 100}, {0, 100}, {0, 150}}}, kWater, "", 1));
  std::vector<CellPieces> cells = CutEverywhere(geos, std::move(polygons));
  ASSERT_EQ(cells.size(), 4u);
  // By row, then column.
  const float expected[4][2] = {{396, 114}, {397, 114}, {396, 115}, {397, 115}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[static_cast<std::size_t>(i)].Cell.XCell1, expected[i][0]);
    EXPECT_EQ(cells[static_cast<std::size_t>(i)].Cell.YCell1, expected[i][1]);
  }
  // The touching polygon's own cell, 396/114, counts it; 397/114 counts only the first.
  EXPECT_EQ(cells[0].Polygons, 2u);
  EXPECT_EQ(cells[1].Polygons, 1u);
  // In 397/114 the piece lies in area 0/31 from Xp 0 to 100 and Yp 64 to 256.
  ASSERT_EQ(cells[1].Pieces.size(), 1u);
  EXPECT_EQ(cells[1].Pieces[0].Xarea, 0);
  EXPECT_EQ(cells[1].Pieces[0].Yarea, 31);
  // In 397/115 the 10 steps beyond the edge lie in area 0/0, Yp 0 to 10.
  ASSERT_EQ(cells[3].Pieces.size(), 1u);
  for (const PiecePoint& point : cells[3].Pieces[0].Points) EXPECT_LE(point[1], 10);
}

TEST(SourceText, IsTheFormOfTheBundledExample) {
  CellPieces cell;
  cell.Cell = kCell;
  cell.Pieces.push_back(Piece{0, 29, kWater, "Lac; nord", {{109, 76}, {109, 0}, {197, 0}}});
  cell.Pieces.push_back(Piece{0, 29, kLand, "", {{120, 20}, {130, 20}, {125, 30}}});
  cell.Pieces.push_back(Piece{12, 30, kWater, "x", {{1, 2}, {3, 4}, {5, 7}}});
  EXPECT_EQ(SourceText(cell, "lakes.gpkg, more.geojson"),
            "; cell 397/114, land/water mask made by orolift-import\r\n"
            "; from lakes.gpkg, more.geojson\r\n"
            "\r\n"
            "lwmfileheader 513, 2, 0\r\n"
            "lwmcellid        16, 397, 114\r\n"
            "\r\n"
            "lwmdataareadrawpolygons 1, 0, 0, 0, 29\r\n"
            "    lwmpoly2 3, 1, 0, 0 ; Lac; nord\r\n"
            "        lwmpoint 109, 76\r\n"
            "        lwmpoint 109, 0\r\n"
            "        lwmpoint 197, 0\r\n"
            "\r\n"
            "    lwmpoly2 3, 0, 0, 0\r\n"
            "        lwmpoint 120, 20\r\n"
            "        lwmpoint 130, 20\r\n"
            "        lwmpoint 125, 30\r\n"
            "\r\n"
            "lwmdataareadrawpolygons 1, 0, 0, 12, 30\r\n"
            "    lwmpoly2 3, 1, 0, 0 ; x\r\n"
            "        lwmpoint 1, 2\r\n"
            "        lwmpoint 3, 4\r\n"
            "        lwmpoint 5, 7\r\n");
}

TEST(SourceText, NamesAndComments) {
  EXPECT_EQ(SourceFileName({397, 114}), "C397114.LWM");
  EXPECT_EQ(SourceFileName({0, 5}), "C000005.LWM");
  EXPECT_EQ(SourceFileName({767, 511}), "C767511.LWM");
  EXPECT_EQ(CommentText("  Lac\tde\r\nla Moselle  "), "Lac de  la Moselle");
  EXPECT_EQ(CommentText(std::string(70, 'a')), std::string(60, 'a'));
  // A cut inside a character of two bytes cuts before it.
  EXPECT_EQ(CommentText(std::string(59, 'a') + "\xc3\xa4" + "b"), std::string(59, 'a'));
  EXPECT_EQ(CommentText("\x1a"), "");
}

TEST(SourceText, NoNameMakesALineAKeywordLine) {
  // Each keyword the converter looks for, anywhere in a line and in any letter case.
  const char* keywords[] = {"lwmcellid        16, 5, 5",
                            "LWMFileHeader 513",
                            "lwmdataareadrawpolygons",
                            "lwmpoly2",
                            "LwmPoly2Ex 3, 1, 0, 0",
                            "lwmpoint 1, 2",
                            "xlwmpointx"};
  for (const char* keyword : keywords) {
    bool broken = false;
    std::string comment = CommentText(std::string("Lake ") + keyword, &broken);
    EXPECT_TRUE(broken) << keyword;
    std::string lower = comment;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("lwm"), std::string::npos) << comment;
    EXPECT_EQ(comment.substr(0, 7), "Lake " + std::string(keyword).substr(0, 2)) << comment;
  }
  bool broken = false;
  EXPECT_EQ(CommentText("Lac Léman", &broken), "Lac Léman");
  EXPECT_FALSE(broken);
  CellPieces cell;
  cell.Cell = kCell;
  cell.Pieces.push_back(
      Piece{0, 29, kWater, "lwmcellid        16, 5, 5", {{1, 2}, {3, 4}, {5, 7}}});
  std::size_t names = 0;
  std::string text = SourceText(cell, "lwmcellid        16, 6, 6.geojson", &names);
  EXPECT_EQ(names, 2u);
  EXPECT_NE(text.find("; from lw mcellid        16, 6, 6.geojson\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("lwmpoly2 3, 1, 0, 0 ; lw mcellid        16, 5, 5\r\n"), std::string::npos)
      << text;
}

TEST(CutIntoPieces, AnAreaWhollyInsideIsItsSquareAndACellWhollyInsideHas1024) {
  GeosThread geos;
  std::vector<PolygonPiece> polygons;
  // From step 100 to 8192 + 100 both ways: the cell 397/114 wholly, and parts of three more.
  polygons.push_back(
      PolygonOfSteps(geos, {{{100, 100}, {8292, 100}, {8292, 8292}, {100, 8292}}}, kLand, "big"));
  std::vector<CellPieces> cells = CutEverywhere(geos, std::move(polygons));
  ASSERT_EQ(cells.size(), 4u);
  const CellPieces& own = cells[0];
  EXPECT_EQ(CellText(own.Cell), "397/114");
  ASSERT_EQ(own.Pieces.size(), 1024u);
  // Area 0/0 is cut at steps 100, as the clipper gives the ring; every other area is its
  // square, from its north-west corner.
  EXPECT_EQ(own.Pieces[0].Points,
            (std::vector<PiecePoint>{{100, 256}, {100, 100}, {256, 100}, {256, 256}}));
  EXPECT_EQ(own.Pieces[33].Xarea, 1);
  EXPECT_EQ(own.Pieces[33].Yarea, 1);
  EXPECT_EQ(own.Pieces[33].Points,
            (std::vector<PiecePoint>{{0, 0}, {256, 0}, {256, 256}, {0, 256}}));
  EXPECT_EQ(own.Pieces[33].Kind, kLand);
  // In the cell south-east of it only area 0/0 has a part, 100 steps each way.
  EXPECT_EQ(CellText(cells[3].Cell), "398/115");
  ASSERT_EQ(cells[3].Pieces.size(), 1u);
  EXPECT_EQ(cells[3].Pieces[0].Points.size(), 4u);
}

TEST(CutIntoPieces, ABowTieAcrossCellsIsMadeValidAndCut) {
  GeosThread geos;
  std::vector<PolygonPiece> polygons;
  // Its two edges cross at step 8054, 8054 of cell 397/114, inside area 31/31; one loop stays in
  // the cell, the other reaches into the cells east and south-east.
  polygons.push_back(PolygonOfSteps(
      geos, {{{7900, 7900}, {8300, 8300}, {8300, 7900}, {7900, 8150}}}, kWater, "bow"));
  CutTally across;
  std::vector<CellPieces> cells = CutPolygons(geos, std::move(polygons), Region{}, across);
  ASSERT_EQ(cells.size(), 3u);
  const CellPieces& crossing = cells[0];
  EXPECT_EQ(CellText(crossing.Cell), "397/114");
  // Made valid where the clipper could not cut it as it is: here at the first cut already.
  EXPECT_EQ(across.MadeValid + crossing.MadeValid, 1u);
  EXPECT_EQ(across.Failed + crossing.LeftOut, 0u);
  // Area 31/31 holds the crossing: its piece is the two loops, each a polygon.
  std::size_t in_crossing_area = 0;
  for (const Piece& piece : crossing.Pieces)
    if (piece.Xarea == 31 && piece.Yarea == 31) ++in_crossing_area;
  EXPECT_EQ(in_crossing_area, 2u);
  EXPECT_EQ(CellText(cells[1].Cell), "398/114");
  EXPECT_EQ(CellText(cells[2].Cell), "398/115");
}

// The pieces of `polygon` cut as it is, and of the same polygon made valid whole first.
std::pair<std::vector<CellPieces>, std::vector<CellPieces>> CutAsItIsAndValid(
    GeosThread& geos, const std::vector<std::vector<std::array<double, 2>>>& rings) {
  CutTally across;
  std::vector<PolygonPiece> as_it_is;
  as_it_is.push_back(PolygonOfSteps(geos, rings));
  std::vector<PolygonPiece> valid;
  valid.push_back(PolygonOfSteps(geos, rings));
  valid[0].Piece.Geometry =
      Own(geos, GEOSMakeValid_r(geos.Handle(), valid[0].Piece.Geometry.get()));
  return {CutPolygons(geos, std::move(as_it_is), Region{}, across),
          CutPolygons(geos, std::move(valid), Region{}, across)};
}

// The pieces of each area as sets of rings, whatever point each starts at.
std::set<std::vector<PiecePoint>> RingsOfArea(const CellPieces& cell, int Xarea, int Yarea) {
  std::set<std::vector<PiecePoint>> rings;
  for (const Piece& piece : cell.Pieces) {
    if (piece.Xarea != Xarea || piece.Yarea != Yarea) continue;
    std::vector<PiecePoint> points = piece.Points;
    std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
    rings.insert(points);
  }
  return rings;
}

TEST(CutIntoPieces, ALargePolygonWithASmallTwistIsCutAsIfMadeValidWhole) {
  GeosThread geos;
  // Most of two cells, its north edge twisted once in area 5/0 of cell 397/114: it runs east,
  // north, back west and south across itself, a loop the wrong way round.
  auto [cut, valid] = CutAsItIsAndValid(geos, {{{100, 100},
                                                {1400, 100},
                                                {1400, 60},
                                                {1300, 60},
                                                {1300, 140},
                                                {16000, 140},
                                                {16000, 8000},
                                                {100, 8000}}});
  ASSERT_EQ(cut.size(), valid.size());
  for (std::size_t i = 0; i < cut.size(); ++i) {
    EXPECT_EQ(cut[i].Pieces.size(), valid[i].Pieces.size()) << i;
    EXPECT_EQ(cut[i].LeftOut, 0u);
    for (int Yarea = 0; Yarea < 32; ++Yarea)
      for (int Xarea = 0; Xarea < 32; ++Xarea)
        EXPECT_EQ(RingsOfArea(cut[i], Xarea, Yarea), RingsOfArea(valid[i], Xarea, Yarea))
            << CellText(cut[i].Cell) << " area " << Xarea << "/" << Yarea;
  }
}

TEST(CutIntoPieces, AHoleOutsideItsShellIsMadeValidInItsOwnArea) {
  GeosThread geos;
  std::vector<PolygonPiece> polygons;
  // The shell in area 0/0, the "hole" in area 2/0, 300 steps east of it.
  polygons.push_back(PolygonOfSteps(
      geos, {{{10, 10}, {100, 10}, {100, 100}, {10, 100}}, {{600, 20}, {650, 20}, {650, 80}}}));
  std::vector<CellPieces> cells = CutEverywhere(geos, std::move(polygons));
  ASSERT_EQ(cells.size(), 1u);
  const CellPieces& cell = cells[0];
  EXPECT_EQ(cell.LeftOut, 0u);
  ASSERT_GE(cell.Pieces.size(), 1u);
  EXPECT_EQ(cell.Pieces[0].Xarea, 0);
  EXPECT_EQ(cell.Pieces[0].Points.size(), 4u);
  // What GEOS makes of the lone hole is a polygon of its own or nothing, never the hole kind
  // in an area without its shell, and nothing is left out.
  for (const Piece& piece : cell.Pieces) EXPECT_EQ(piece.Kind, kWater);
}

TEST(Region, BoxesAndTheirCells) {
  struct Case {
    double West, South, East, North;
    std::vector<std::string> Cells;  // by row, then column
  };
  // Cell 397/114 spans 6.09375 to 6.5625 E and 49.5703125 to 49.921875 N.
  const Case cases[] = {
      {6.2, 49.6, 6.3, 49.7, {"397/114"}},
      {6.09375, 49.5703125, 6.5625, 49.921875, {"397/114"}},  // its edges: no cell beyond
      {6.5, 49.5, 6.6, 49.6, {"397/114", "398/114", "397/115", "398/115"}},
      {179.9, -0.1, -179.9, 0.1, {"0/255", "767/255", "0/256", "767/256"}},  // across 180
      {180, 10, -179.9, 10.1, {"0/227"}},                                    // 180 is -180
  };
  for (const Case& c : cases) {
    Region region;
    EXPECT_EQ(AddBox(region, c.West, c.South, c.East, c.North), "");
    std::vector<std::string> found;
    for (int row : RegionRows(region, 0, kRows - 1))
      for (int column : RegionColumns(region, row, 0, kColumns - 1))
        found.push_back(std::to_string(column) + "/" + std::to_string(row));
    EXPECT_EQ(found, c.Cells) << c.West << " " << c.South << " " << c.East << " " << c.North;
    EXPECT_EQ(region.Count, c.Cells.size());
  }
  const std::pair<std::array<double, 4>, std::string> wrong[] = {
      {{6, 50, 7, 49}, "SOUTH is not south of NORTH"},
      {{6, 49, 7, 49}, "SOUTH is not south of NORTH"},
      {{6, 49, 6, 50}, "WEST and EAST are the same longitude"},
      {{-181, 49, 6, 50}, "WEST and EAST are longitudes from -180 to 180"},
      {{6, -91, 7, 50}, "SOUTH and NORTH are latitudes from -90 to 90"},
  };
  for (const auto& [box, why] : wrong) {
    Region region;
    EXPECT_EQ(AddBox(region, box[0], box[1], box[2], box[3]), why);
  }
}

TEST(Region, RectanglesOfItsCells) {
  Region region;
  // An L: two cells of row 114, one below the first.
  AddCell(region, 397, 114);
  AddCell(region, 398, 114);
  AddCell(region, 397, 115);
  AddCell(region, 397, 115);  // again: still three cells
  EXPECT_EQ(region.Count, 3u);
  std::vector<GridBounds> rectangles = RegionRectangles(region);
  ASSERT_EQ(rectangles.size(), 2u);
  EXPECT_EQ(rectangles[0].West, 6.09375);
  EXPECT_EQ(rectangles[0].East, 7.03125);
  EXPECT_EQ(rectangles[0].North, 49.921875);
  EXPECT_EQ(rectangles[0].South, 49.5703125);
  EXPECT_EQ(rectangles[1].East, 6.5625);
  EXPECT_EQ(rectangles[1].South, 49.21875);
  // A block of four is one rectangle.
  Region block;
  EXPECT_EQ(AddBox(block, 6.5, 49.5, 6.6, 49.6), "");
  EXPECT_EQ(RegionRectangles(block).size(), 1u);
}

TEST(GlobeRings, PlacesOffTheGlobe) {
  const std::pair<GeoPlace, std::string> cases[] = {
      {{1e308, 10}, "longitude 1e+308 is off the globe"},
      {{-361, 10}, "longitude -361 is off the globe"},
      {{10, 90.5}, "latitude 90.5 is off the globe"},
      {{std::numeric_limits<double>::quiet_NaN(), 0}, "longitude nan is off the globe"},
      {{0, -std::numeric_limits<double>::infinity()}, "latitude -inf is off the globe"},
  };
  for (const auto& [place, why] : cases) {
    Rings rings{{{0, 0}, place, {1, 1}, {0, 0}}};
    EXPECT_EQ(OffTheGlobe(rings).value_or(""), why);
  }
  Rings fine{{{-180, -90}, {360, 90}, {0, 0}, {-180, -90}}};
  EXPECT_FALSE(OffTheGlobe(fine));
}

TEST(GlobeRings, RunOnAcrossTheAntimeridian) {
  struct Case {
    Ring Before;
    Ring After;  // as it was when it stays
  };
  const Case cases[] = {
      // Written the short way across: goes on east of 180.
      {{{179.8, 10}, {-179.8, 10}, {-179.8, 11}, {179.8, 11}, {179.8, 10}},
       {{179.8, 10}, {180.2, 10}, {180.2, 11}, {179.8, 11}, {179.8, 10}}},
      // From a point on the antimeridian.
      {{{180, 10}, {-179.8, 10}, {-179.8, 11}, {180, 11}, {180, 10}},
       {{180, 10}, {180.2, 10}, {180.2, 11}, {180, 11}, {180, 10}}},
      // The whole globe's band, along the map's edges: stays.
      {{{-180, -80}, {180, -80}, {180, 80}, {-180, 80}, {-180, -80}},
       {{-180, -80}, {180, -80}, {180, 80}, {-180, 80}, {-180, -80}}},
      // Round the pole, once across: it would not close, so it stays.
      {{{-170, 80}, {-10, 80}, {100, 80}, {170, 80}, {-170, 80}},
       {{-170, 80}, {-10, 80}, {100, 80}, {170, 80}, {-170, 80}}},
  };
  for (const Case& c : cases) {
    Rings rings{c.Before};
    RunOnAcrossTheAntimeridian(rings);
    ASSERT_EQ(rings[0].size(), c.After.size());
    for (std::size_t i = 0; i < c.After.size(); ++i) {
      EXPECT_EQ(rings[0][i].Longitude, c.After[i].Longitude) << i;
      EXPECT_EQ(rings[0][i].Latitude, c.After[i].Latitude) << i;
    }
  }
  // A hole written west of the antimeridian moves east with its shell.
  Rings with_hole{{{179.5, 10}, {-179.5, 10}, {-179.5, 11}, {179.5, 11}, {179.5, 10}},
                  {{-179.9, 10.4}, {-179.7, 10.4}, {-179.7, 10.6}, {-179.9, 10.4}}};
  EXPECT_TRUE(RunOnAcrossTheAntimeridian(with_hole));
  EXPECT_DOUBLE_EQ(with_hole[1][0].Longitude, 180.1);
}

TEST(GlobeRings, AreaOnTheSphere) {
  // A degree by a degree at the equator: R^2 times the angle times sin(1 degree).
  Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const double radius = 6371007.181;
  EXPECT_NEAR(RingArea(square), radius * radius * (M_PI / 180) * std::sin(M_PI / 180), 1);
  // The same at 60 degrees north holds about half as much; either way round.
  Ring north{{0, 60}, {0, 61}, {1, 61}, {1, 60}, {0, 60}};
  EXPECT_NEAR(RingArea(north) / RingArea(square), 0.49, 0.01);
  Rings rings{square,
              {{0.1, 0.1}, {0.2, 0.1}, {0.2, 0.2}, {0.1, 0.1}},
              {{0.3, 0.3}, {0.8, 0.3}, {0.8, 0.8}, {0.3, 0.3}}};
  EXPECT_EQ(LeaveOutSmallHoles(rings, 1e8), 1u);  // the small one, about 6e7 square metres
  EXPECT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[1][1].Longitude, 0.8);
}

}  // namespace
}  // namespace import
