/*
 * Checks the cell locator in two stages: PlaceCell alone turns columns and rows into corners, then
 * LocateCell scans small sources written to a scratch folder. The scan tests join each case's
 * lines into a file, open it on channel 5, which LocateCell expects to find open, and compare the
 * run's fields afterwards. Each case gets a new run, so no value carries over from the case
 * before.
 */
#include "terrain/cell_locator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

// The corner of a column: its west edge and how far that lies above the whole degree below.
struct ColumnCase {
  float XCell1;
  float XGeo1;
  // Column 383: 383 x 0.46875 - 180 = -0.46875, which rounds down to -1 and leaves the offset
  // 0.53125.
  float Xoffs;
};

TEST(PlaceCell, ColumnGivesWestEdgeAndOffset) {
  const ColumnCase cases[] = {
      {0, -180, 0},            // the date line: a whole degree, offset 0
      {380, -1.875f, 0.125f},  // west of Greenwich the offset still counts eastwards
      {383, -0.46875f, 0.53125f},
      {384, 0, 0},  // Greenwich
      {400, 7.5f, 0.5f},
      {401, 7.96875f, 0.96875f},
      {767, 179.53125f, 0.53125f},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.XCell1));
    // The leading :: is needed: inside a test body plain `Run` would name the member function of
    // testing::Test.
    auto run = std::make_unique<::Run>();
    run->XCell1 = c.XCell1;
    PlaceCell(*run);
    // Exact comparison works because column edges are multiples of 1/32 degree and row edges of
    // 1/128, which a single holds without rounding in this range.
    EXPECT_EQ(run->XGeo1, c.XGeo1);
    EXPECT_EQ(run->Xoffs, c.Xoffs);
  }
}

// The corner of a row: its north edge and how far that lies above the whole degree below.
struct RowCase {
  float YCell1;
  float YGeo1;
  // Row 257: 90 - 257 x 0.3515625 = -0.3515625; the whole degree below is -1, so the offset is
  // 0.6484375.
  float Yoffs;
};

TEST(PlaceCell, RowGivesNorthEdgeAndOffset) {
  const RowCase cases[] = {
      {0, 90, 0},  // the North Pole
      {116, 49.21875f, 0.21875f},
      {120, 47.8125f, 0.8125f},
      {255, 0.3515625f, 0.3515625f},
      {256, 0, 0},                     // the equator
      {257, -0.3515625f, 0.6484375f},  // south of it the offset still counts northwards
      {511, -89.6484375f, 0.3515625f},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.YCell1));
    auto run = std::make_unique<::Run>();
    run->YCell1 = c.YCell1;
    PlaceCell(*run);
    EXPECT_EQ(run->YGeo1, c.YGeo1);
    EXPECT_EQ(run->Yoffs, c.Yoffs);
  }
}

// One source of the scan and the cell it should yield. `last_line_end` false leaves the last
// line without its CR LF.
struct ScanCase {
  const char* what;
  std::vector<std::string> lines;
  float XCell1, YCell1;
  float XGeo1, YGeo1;
  bool last_line_end = true;
};

TEST(LocateCell, ScansToTheFirstQualifyingCellLine) {
  // Positions count from 1. In the case with four numbers the keyword stands at 1 and the first
  // comma at 17, one short of 18; the search from 18 finds the commas at 20 and 25, so the column
  // is 400 and the row 120.
  const ScanCase cases[] = {
      {"seven blanks put the first comma at 19, past p1 + 17",
       {"; cell of the lake", "lwmfileheader 513, 2", "lwmcellid       16, 401, 116"},
       401,
       116,
       7.96875f,
       49.21875f},
      {"upper-case keyword", {"LWMCELLID       16, 401, 116"}, 401, 116, 7.96875f, 49.21875f},
      {"keyword in mixed case inside a longer word, not at the line start",
       {"  xLwmCellIdx       16, 380, 257"},
       380,
       257,
       -1.875f,
       -0.3515625f},
      {"a comma nearer than p1 + 17 skips the line; a later cell line counts",
       {"lwmcellid 401, 116", "lwmcellid       16, 380, 257"},
       380,
       257,
       -1.875f,
       -0.3515625f},
      {"a comma at p1 + 16 is passed over within the line, the later ones count",
       {"lwmcellid      1, 2, 400, 120"},
       400,
       120,
       7.5f,
       47.8125f},
      {"the comma at exactly p1 + 17 counts, with p1 not at 1",
       {"   lwmcellid       1, 400, 120"},
       400,
       120,
       7.5f,
       47.8125f},
      {"the row is the five characters after the second comma: three blanks and 129 give 12",
       {"lwmcellid       16, 401,   129"},
       401,
       12,
       7.96875f,
       85.78125f},
      {"a comment after the row does not reach the five characters",
       {"lwmcellid       16, 401, 116 ; cell"},
       401,
       116,
       7.96875f,
       49.21875f},
      {"a row shorter than five characters at the line end",
       {"lwmcellid       16, 401,7"},
       401,
       7,
       7.96875f,
       87.5390625f},
      {"the first qualifying line ends the scan; a second cell line is not read",
       {"lwmcellid       16, 401, 116", "lwmcellid       16, 380, 257"},
       401,
       116,
       7.96875f,
       49.21875f},
      {"the cell line is the last line, without a line end",
       {"lwmfileheader 513, 2", "lwmcellid       16, 401, 116"},
       401,
       116,
       7.96875f,
       49.21875f,
       false},
      {"the cell line is the last line, with its line end",
       {"lwmfileheader 513, 2", "lwmcellid       16, 401, 116"},
       401,
       116,
       7.96875f,
       49.21875f},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::string bytes;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      bytes += c.lines[i];
      if (i + 1 < c.lines.size() || c.last_line_end) bytes += "\r\n";
    }
    folder.Put("SRC.LWM", bytes);
    auto run = std::make_unique<::Run>();
    OpenChannel(run->Files, 5, "SRC.LWM", ChannelMode::TextReading);
    LocateCell(*run);
    EXPECT_EQ(run->XCell1, c.XCell1);
    EXPECT_EQ(run->YCell1, c.YCell1);
    EXPECT_EQ(run->XGeo1, c.XGeo1);
    EXPECT_EQ(run->YGeo1, c.YGeo1);
    // The channel is closed even when lines after the cell line were left unread.
    EXPECT_FALSE(IsOpen(run->Files, 5));
  }
}

// A source without a usable cell line.
struct NoCellCase {
  const char* what;
  std::vector<std::string> lines;
};

TEST(LocateCell, WithoutUsableCellLineEveryValueStaysZero) {
  // In the last case the keyword stands at 4, so commas count from 21: the one at 20 is passed
  // over, the one at 25 counts and no other follows. That ends the scan, so the 380/257 of the
  // next line must not appear.
  const NoCellCase cases[] = {
      {"no keyword at all", {"lwmfileheader 513, 2", "lwmpoly2 3, 1, 0, 4", "lwmpoint 1, 2"}},
      {"an empty source", {}},
      {"keyword lines whose commas all stand before p1 + 17",
       {"lwmcellid 401, 116", "lwmcellid 16,401,116"}},
      {"a qualifying line with one comma ends the scan before a complete line",
       {"lwmcellid        16, 401", "lwmcellid       16, 380, 257"}},
      {"a comma at p1 + 16 with p1 at 4 leaves one qualifying comma; a complete line follows",
       {"   lwmcellid      1, 400, 120", "lwmcellid       16, 380, 257"}},
  };
  for (const NoCellCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::string bytes;
    // A case without lines gives a file of no bytes, so the scan ends before its first read.
    for (const std::string& line : c.lines) bytes += line + "\r\n";
    folder.Put("SRC.LWM", bytes);
    auto run = std::make_unique<::Run>();
    OpenChannel(run->Files, 5, "SRC.LWM", ChannelMode::TextReading);
    LocateCell(*run);
    EXPECT_EQ(run->XCell1, 0);
    EXPECT_EQ(run->YCell1, 0);
    // PlaceCell on cell 0/0 would give -180 here and 90 for `YGeo1`, so these two zeros show that
    // it did not run; the offsets would be 0 either way.
    EXPECT_EQ(run->XGeo1, 0);
    EXPECT_EQ(run->YGeo1, 0);
    EXPECT_EQ(run->Xoffs, 0);
    EXPECT_EQ(run->Yoffs, 0);
    EXPECT_FALSE(IsOpen(run->Files, 5));
  }
}

}  // namespace
