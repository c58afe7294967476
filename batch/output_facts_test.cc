#include "batch/output_facts.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

TEST(OutputFacts, CountThePolygonsPointsAndTakeTheRangeOfTheirHeaders) {
  const char* output =
      "; LWMPoly3 5, 1, 0,  1, 0, 2, 0 a comment that looks like a header\r\n"
      "lwmcellid        16, 401, 116\r\n"
      "      LWMPoint3   1,   2,   300\r\n"  // copied from outside a block: no point of a polygon
      "  LWMPoly3 2, 1, 0,  150, 0, 420, 0\r\n"
      " \r\n"
      "      LWMPoint3   17,   40,   0\r\n"
      "      LWMPoint3   25,   44,   142\r\n"
      " \r\n"
      "\r\n"
      "  LWMPoly3ex 1, 0, 0,  150, 0, 420, 0\r\n"
      " \r\n"
      "      LWMPoint3   21,   52,   127\r\n"
      " \r\n"
      "\r\n";
  OutputFacts facts = FactsOf(output);
  EXPECT_EQ(facts.Points, 3);
  EXPECT_EQ(facts.Lowest, "150");
  EXPECT_EQ(facts.Highest, "420");
}

TEST(OutputFacts, NegativeAndFractionalHeightsKeepTheirText) {
  OutputFacts facts = FactsOf(
      "LWMPoly3 1, 1, 0, -12.5, 0, 243.5, 0\r\n \r\n"
      "      LWMPoint3   1,   2,   0\r\n \r\n\r\n");
  EXPECT_EQ(facts.Points, 1);
  EXPECT_EQ(facts.Lowest, "-12.5");
  EXPECT_EQ(facts.Highest, "243.5");
}

TEST(OutputFacts, AnOutputWithoutPolygonsHasNoRange) {
  OutputFacts facts = FactsOf("lwmfileheader 768, 2\r\nlwmcellid        16, 401, 116\r\n");
  EXPECT_EQ(facts.Points, 0);
  EXPECT_EQ(facts.Lowest, "");
  EXPECT_EQ(facts.Highest, "");
  EXPECT_EQ(FactsOf("").Points, 0);
}

}  // namespace
}  // namespace batch
