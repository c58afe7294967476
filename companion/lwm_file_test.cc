// How a companion reads a file as the converter's passes read it, and what it says when it
// cannot.
#include "companion/lwm_file.h"

#include <gtest/gtest.h>

#include <string>

#include "companion/problem.h"
#include "host/failure_numbers.h"
#include "lifting/point_conversion.h"
#include "tests/scratch_folder.h"

namespace companion {
namespace {

LwmFile Read(const TempFolder& folder, const std::string& name, const std::string& text) {
  folder.Put(name, text);
  LwmFile file;
  LwmError error;
  EXPECT_TRUE(ReadLwmFile(name, file, error)) << LwmErrorText(error);
  return file;
}

// A source read as the lifting pass reads it: areas, blocks and comments, each point placed by
// the point conversion with the area it was read in.
TEST(ReadLwmFile, ASourceAsTheLiftingPassReadsIt) {
  TempFolder folder;
  LwmFile file = Read(folder, "LAKE.LWM",
                      "lwmfileheader 513, 2\r\n"                     // 1
                      "lwmcellid        16, 401, 116\r\n"            // 2
                      "lwmpoint 9, 9\r\n"                            // 3: outside a block
                      "lwmdataareadrawpolygons 1, 0, 0, 12, 7\r\n"   // 4
                      "  lwmPoly2ex 3, 1, 0, 0 ; lake\r\n"           // 5
                      "    lwmpoint 120, 45 ; corner\r\n"            // 6
                      "; lwmpoint 1, 1\r\n"                          // 7: a full-line comment
                      "    lwmpoly2 2, 1, 0, 0\r\n"                  // 8: dropped in a block
                      "    lwmpoint 0, 0\r\n"                        // 9
                      "    lwmpoint 256, 256\r\n"                    // 10
                      "LWMDATAAREADRAWPOLYGONS 1, 0, 0, 31, 31\r\n"  // 11
                      "lwmpoly2 1, 1, 0, 0\r\n"                      // 12
                      "lwmpoint 256,256\r\n");                       // 13
  EXPECT_FALSE(file.Lwm3);
  EXPECT_EQ(FormOf(file), LwmForm::Source);
  EXPECT_TRUE(file.Located.Found);
  EXPECT_EQ(file.Located.Line, 2);
  EXPECT_EQ(file.Located.Cell.XCell1, 401);
  EXPECT_EQ(file.Located.Cell.YCell1, 116);
  EXPECT_EQ(file.Corner.XGeo1, 7.96875f);
  EXPECT_EQ(file.Corner.YGeo1, 49.21875f);
  EXPECT_EQ(file.Corner.Xoffs, 0.96875f);
  EXPECT_EQ(file.Corner.Yoffs, 0.21875f);
  ASSERT_EQ(file.Polygons.size(), 2u);
  EXPECT_EQ(file.Polygons[0].Line, 5);
  EXPECT_EQ(file.Polygons[0].Count, 3u);
  EXPECT_EQ(file.Polygons[1].Line, 12);
  EXPECT_EQ(file.Polygons[1].First, 3u);
  ASSERT_EQ(file.Points.size(), 4u);
  const struct {
    long Line;
    float Xp, Yp, Xarea, Yarea;
  } expected[] = {
      {6, 120, 45, 12, 7}, {9, 0, 0, 12, 7}, {10, 256, 256, 12, 7}, {13, 256, 256, 31, 31}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const LwmPoint& point = file.Points[i];
    EXPECT_EQ(point.Line, expected[i].Line);
    EXPECT_EQ(point.Xp, expected[i].Xp);
    EXPECT_EQ(point.Yp, expected[i].Yp);
    EXPECT_EQ(point.Xarea, expected[i].Xarea);
    EXPECT_EQ(point.Yarea, expected[i].Yarea);
    float Xpos, Ypos;
    PlacePoint(point.Xp, point.Yp, point.Xarea, point.Yarea, Xpos, Ypos);
    EXPECT_EQ(point.Xpos, Xpos);
    EXPECT_EQ(point.Ypos, Ypos);
    EXPECT_EQ(point.Height, 0);
  }
  EXPECT_EQ(file.Points[0].Xpos, 0.182647705078125f);  // the point conversion's own example
  EXPECT_EQ(file.Points[0].Ypos, 0.07883548736572265625f);
  EXPECT_EQ(file.Points[3].Xpos, 0.46875f);  // the cell's south-east corner
  EXPECT_EQ(file.Points[3].Ypos, 0.3515625f);
}

// An LWM3 file read as the output pass reads it: x, y and the height around the two commas,
// the header's range behind its third comma; LWM2 headers are ordinary lines there.
TEST(ReadLwmFile, AnLwm3FileAsTheOutputPassReadsIt) {
  TempFolder folder;
  LwmFile file = Read(folder, "TEMP1.TMP",
                      "lwmcellid        16, 400, 120\r\n"
                      "lwmdataareadrawpolygons 1, 0, 0, 2, 3\r\n"
                      "    LWMPoly3ex 2, 1, 0,  150, 0, 300, 0\r\n"
                      " \r\n"
                      "      LWMPoint3   17,   40,   150 ; note\r\n"
                      "      LWMPoint3   25,   44,  -32768\r\n"
                      " \r\n"
                      "lwmpoly2 1, 1, 0, 0\r\n"
                      "lwmpoint 5, 5\r\n"
                      "    LWMPoly3 1, 1, 0, 9\r\n"  // no range
                      "      LWMPoint3   1,   1,   7\r\n");
  EXPECT_TRUE(file.Lwm3);
  EXPECT_EQ(FormOf(file), LwmForm::Temporary);
  EXPECT_EQ(file.Corner.XGeo1, 7.5f);
  ASSERT_EQ(file.Polygons.size(), 2u);
  EXPECT_TRUE(file.Polygons[0].HasRange);
  EXPECT_EQ(file.Polygons[0].RangeLowest, 150);
  EXPECT_EQ(file.Polygons[0].RangeHighest, 300);
  EXPECT_FALSE(file.Polygons[1].HasRange);
  ASSERT_EQ(file.Points.size(), 3u);
  EXPECT_EQ(file.Points[0].Xp, 17);
  EXPECT_EQ(file.Points[0].Yp, 40);
  EXPECT_EQ(file.Points[0].Height, 150);
  EXPECT_EQ(file.Points[0].Xarea, 2);
  EXPECT_EQ(file.Points[0].Yarea, 3);
  EXPECT_EQ(file.Points[1].Height, -32768);
  EXPECT_EQ(file.Points[2].Height, 7);
  EXPECT_EQ(file.Points[2].Line, 11);
}

// Without a usable cell line the corner stays at 0 everywhere, as the converter leaves it, and
// not at the corner of cell 0/0.
TEST(ReadLwmFile, NoUsableCellLineLeavesTheCornerAtZero) {
  TempFolder folder;
  LwmFile file = Read(folder, "NOCELL.LWM",
                      "lwmcellid 401, 116\r\nlwmpoly2 1, 1, 0, 0\r\n"
                      "lwmpoint 5, 5\r\n");
  EXPECT_FALSE(file.Located.Found);
  EXPECT_EQ(file.Corner.XGeo1, 0);
  EXPECT_EQ(file.Corner.YGeo1, 0);
  EXPECT_EQ(file.Points.size(), 1u);
}

// The line at which reading stopped, what was read there and the failure, in English.
TEST(ReadLwmFile, WhatCannotBeReadIsNamedWithItsLine) {
  TempFolder folder;
  const struct {
    const char* Text;
    long Line;
    const char* What;
    int Number;
    const char* Said;
  } rows[] = {
      {"lwmpoly2 2, 1, 0, 0\r\nlwmpoint 1 2\r\n", 2, "the polygon block of line 1",
       kInvalidArgument, "BAD.LWM, line 2 (the polygon block of line 1): invalid argument"},
      {"lwmpoly2 2, 1, 0, 0\r\nlwmpoint,1, 2\r\n", 2, "the polygon block of line 1",
       kInvalidArgument, "BAD.LWM, line 2 (the polygon block of line 1): invalid argument"},
      {"x\r\nlwmpoly2 2, 1, 0, 0\r\nlwmpoint 1, 2\r\n", 4, "the polygon block of line 2",
       kInputPastEnd, "BAD.LWM, line 4 (the polygon block of line 2): ends too early"},
      {"lwmpoly2 2, 1\r\n", 1, "a polygon header", kInvalidArgument,
       "BAD.LWM, line 1 (a polygon header): invalid argument"},
      {"lwmdataareadrawpolygons 1, 0, 0, 4\r\n", 1, "an area line", kInvalidArgument,
       "BAD.LWM, line 1 (an area line): invalid argument"},
      {"lwmcellid        16, 1e99, 116\r\n", 1, "the cell line", kOverflow,
       "BAD.LWM, line 1 (the cell line): a number out of range"},
      {"LWMPoly3 1, 1, 0, 5, 0, 6, 0\r\nLWMPoint3 1, 2\r\n", 2, "the polygon block of line 1",
       kInvalidArgument, "BAD.LWM, line 2 (the polygon block of line 1): invalid argument"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    folder.Put("BAD.LWM", row.Text);
    LwmFile file;
    LwmError error;
    ASSERT_FALSE(ReadLwmFile("BAD.LWM", file, error));
    EXPECT_EQ(error.File, "BAD.LWM");
    EXPECT_EQ(error.Line, row.Line);
    EXPECT_EQ(error.What, row.What);
    EXPECT_EQ(error.Number, row.Number);
    EXPECT_EQ(LwmErrorText(error), row.Said);
  }

  LwmFile file;
  LwmError error;
  ASSERT_FALSE(ReadLwmFile("MISSING.TMP", file, error));
  EXPECT_EQ(error.Line, 0);
  EXPECT_EQ(error.Number, kFileNotFound);
  EXPECT_EQ(LwmErrorText(error), "MISSING.TMP: no such file");
  try {
    ReadLwmFile("MISSING.TMP");
    ADD_FAILURE() << "a missing file was read";
  } catch (const Problem& problem) {
    EXPECT_EQ(problem.Message, "cannot read MISSING.TMP: no such file");
    EXPECT_EQ(problem.Status, kFailed);
  }
}

// Any *.ASM is an output, such as orolift-batch's LAKES.ASM beside the converter's OUTPUT.ASM;
// any other LWM3 file, a *.TMP first, holds metres.
TEST(Lwm3FormOfName, AnyAsmIsAnOutput) {
  for (const char* name : {"OUTPUT.ASM", "output.asm", "OUTPUT98.ASM", "LAKES.ASM", "dir/Lakes.Asm",
                           "C:\\X\\OUTPUT.ASM", "OUTPUTX.ASM", "MYOUTPUT.ASM"})
    EXPECT_EQ(Lwm3FormOfName(name), LwmForm::Output) << name;
  for (const char* name : {"TEMP1.TMP", "lakes.tmp", "OUTPUT.TMP", "OUTPUT", "OUTPUT.ASM/x",
                           "OUTPUT1.ASM.bak", "ASM", "X.LWM"})
    EXPECT_EQ(Lwm3FormOfName(name), LwmForm::Temporary) << name;
}

}  // namespace
}  // namespace companion
