// The cutting into area pieces and the text of a source, on small polygons made here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "import/area_pieces.h"
#include "import/layer_reading.h"
#include "import/source_text.h"
#include "lifting/point_place.h"

namespace import {
namespace {

// The cell of the worked example of the README, and its corner.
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
  facts->Where = "made here";
  return PolygonPiece{InputOrder{number, 0, 0}, facts, Cut{PolygonOfRings(geos, places), false}};
}

// Cuts `polygons` everywhere they reach.
std::vector<CellPieces> CutEverywhere(GeosThread& geos, std::vector<PolygonPiece> polygons) {
  return CutPolygons(geos, std::move(polygons), Region{});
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
  polygons.push_back(PolygonOfSteps(geos, {{{100, 300}, {150, 300}, {150, 350}}}, kLand, "hill", 1));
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
  polygons.push_back(
      PolygonOfSteps(geos, {{{-100, 8000}, {100, 8000}, {100, 8202}, {-100, 8202}}}, kWater, "", 0));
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

}  // namespace
}  // namespace import
