#include "batch/output_facts.h"

#include <gtest/gtest.h>

#include "tests/scratch_folder.h"

namespace batch {
namespace {

TEST(ScanPolygons, CountsThePolygonsPointsAndTakesTheRangesOfTheFirstAndLastHeader) {
  const char* lwm3 =
      "; LWMPoly3 5, 1, 0,  1, 0, 2, 0 a comment that looks like a header\r\n"
      "lwmcellid        16, 401, 116\r\n"
      "      LWMPoint3   1,   2,   300\r\n"  // copied from outside a block: no point of a polygon
      "  LWMPoly3 2, 1, 0,  150, 0, 300, 0\r\n"
      " \r\n"
      "      LWMPoint3   17,   40,   150\r\n"
      "      LWMPoint3   25,   44,   300\r\n"
      " \r\n"
      "\r\n"
      "  LWMPoly3ex 1, 0, 0,  120, 0, 300, 0\r\n"
      " \r\n"
      "      LWMPoint3   21,   52,   120\r\n"
      " \r\n"
      "\r\n";
  PolygonScan scan = ScanPolygons(lwm3);
  EXPECT_EQ(scan.Points, 3);
  EXPECT_EQ(scan.First.Lowest, "150");
  EXPECT_EQ(scan.First.Highest, "300");
  EXPECT_EQ(scan.Last.Lowest, "120");
  EXPECT_EQ(scan.Last.Highest, "300");
}

TEST(ScanPolygons, NegativeAndFractionalHeightsKeepTheirText) {
  PolygonScan scan = ScanPolygons(
      "LWMPoly3 1, 1, 0, -12.5, 0, 243.5, 0\r\n \r\n"
      "      LWMPoint3   1,   2,   0\r\n \r\n\r\n");
  EXPECT_EQ(scan.Points, 1);
  EXPECT_EQ(scan.First.Lowest, "-12.5");
  EXPECT_EQ(scan.First.Highest, "243.5");
}

TEST(ScanPolygons, AFileWithoutPolygonsOrHeightsHasNoRange) {
  PolygonScan scan = ScanPolygons("lwmfileheader 768, 2\r\nlwmcellid        16, 401, 116\r\n");
  EXPECT_EQ(scan.Points, 0);
  EXPECT_FALSE(scan.First.Known());
  EXPECT_FALSE(scan.Last.Known());
  EXPECT_EQ(ScanPolygons("").Points, 0);
  // A polygon without points, the first of its run, shows the range nothing has widened yet.
  scan = ScanPolygons("LWMPoly3 0, 1, 0,  32000, 0,-32000, 0\r\n \r\n \r\n\r\n");
  EXPECT_FALSE(scan.First.Known());
}

TEST(ScanPointHeights, TakesEveryPointLineAsTheConverterDoesBeforeItScalesAgain) {
  TempFolder folder;
  folder.Put("A.TMP",
             "; LWMPoint3  1,  2,  9000\r\n"               // a full-line comment counts as empty
             "   ; LWMPoint3  1,  2,  900\r\n"             // but not a comment after blanks
             "      LWMPoint3  1,  2,  300 ; note\r\n"     // the number ends before the ";"
             "      LWMPoint3  7,  8\r\n"                  // one comma: the whole line, 0
             "  LWMPoly3 1, 1, 0,  -5, 0, 20, 0\r\n \r\n"  // headers give no height
             "      LWMPoint3   1,   2,   -3.5\r\n");
  HeightSpan span = ScanPointHeights((folder.path() / "A.TMP").string());
  EXPECT_EQ(span.Lowest, "-3.5");
  EXPECT_EQ(span.Highest, "900");
  folder.Put("B.TMP", "no point here\r\n");
  EXPECT_FALSE(ScanPointHeights((folder.path() / "B.TMP").string()).Known());
  EXPECT_FALSE(ScanPointHeights((folder.path() / "missing.TMP").string()).Known());
}

TEST(ScanPointHeights, ReadsAFileWhoseNameTheConvertersNamesRefuse) {
  TempFolder folder;
  folder.Put("a\\b:c*.TMP", "      LWMPoint3  1,  2,  42\r\n");
  HeightSpan span = ScanPointHeights((folder.path() / "a\\b:c*.TMP").string());
  EXPECT_EQ(span.Lowest, "42");
  EXPECT_EQ(span.Highest, "42");
}

TEST(ReadOutputFacts, TheHeightsAreTheDatasAndTheScaledRangeTheOutputs) {
  TempFolder folder;
  // Heights from 120 to 340: the converter widens the range to 120..376 before it scales.
  folder.Put("TEMP1.TMP",
             "  LWMPoly3 2, 1, 0,  120, 0, 340, 0\r\n \r\n"
             "      LWMPoint3   1,   2,   120\r\n      LWMPoint3   3,   4,   340\r\n \r\n\r\n\r\n");
  folder.Put("OUTPUT.ASM",
             "  LWMPoly3 2, 1, 0,  120, 0, 376, 0\r\n \r\n"
             "      LWMPoint3   1,   2,   0\r\n      LWMPoint3   3,   4,   220\r\n \r\n\r\n\r\n");
  const std::string output = (folder.path() / "OUTPUT.ASM").string();
  const std::string temp = (folder.path() / "TEMP1.TMP").string();
  OutputFacts facts = ReadOutputFacts(output, temp, false);
  EXPECT_EQ(facts.Points, 2);
  EXPECT_EQ(facts.Heights.Lowest, "120");
  EXPECT_EQ(facts.Heights.Highest, "340");
  EXPECT_EQ(facts.Scaled.Lowest, "120");
  EXPECT_EQ(facts.Scaled.Highest, "376");
  // A temporary file scaled again gives its heights by the scan of its point lines.
  EXPECT_EQ(ReadOutputFacts(output, temp, true).Heights.Highest, "340");
  // A range of 257 m or more is not widened: the output's is the data's, and the temporary
  // file is not needed.
  folder.Put("WIDE.ASM",
             "  LWMPoly3 2, 1, 0,  120, 0, 377, 0\r\n \r\n"
             "      LWMPoint3   1,   2,   0\r\n      LWMPoint3   3,   4,   255\r\n \r\n\r\n\r\n");
  facts = ReadOutputFacts((folder.path() / "WIDE.ASM").string(), temp + ".missing", false);
  EXPECT_EQ(facts.Heights.Lowest, "120");
  EXPECT_EQ(facts.Heights.Highest, "377");
  // What cannot be read stays unknown.
  facts = ReadOutputFacts(output + ".missing", temp + ".missing", false);
  EXPECT_EQ(facts.Points, -1);
  EXPECT_FALSE(facts.Heights.Known());
  EXPECT_FALSE(facts.Scaled.Known());
}

}  // namespace
}  // namespace batch
