// The corners of the program's numbers where a compiler, a C library or a floating-point unit
// could change a digit: the ties of the number text, the stored scale factors of the worked
// examples and the rounded-down products made from them, and the 64-bit significand of the
// arithmetic. The same table runs in the Linux and in the Windows build, so both give the same
// digits.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "base/numbers.h"
#include "base/run.h"
#include "scaling/height_range.h"
#include "scaling/output_pass.h"

namespace {

// The shortest decimal digits that read back as `v` in double precision, without the C
// library's formatting.
std::string Digits(double v) {
  char text[40];
  auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

TEST(NumberCorners, LongDoubleHasA64BitSignificand) {
  EXPECT_EQ(LDBL_MANT_DIG, 64);
  EXPECT_GE(sizeof(long double) * CHAR_BIT, 80u);
  // The floating-point unit must also work with all 64 bits at run time: a start-up code that
  // set it to 53 bits would round 1 + 2^-63 to 1.
  volatile long double one = 1;
  volatile long double tiny = std::ldexp(1.0L, -63);
  EXPECT_NE(one + tiny, one);
  EXPECT_EQ(one + tiny / 2, one);                 // half a unit: ties to even stay at 1
  EXPECT_EQ(one + tiny / 2 * 3, one + tiny * 2);  // one and a half units: up to the even one
}

TEST(NumberCorners, TiesOfTheNumberTextRoundAwayFromZero) {
  const struct {
    float Value;
    const char* Text;
  } rows[] = {
      {1000000.5f, " 1000001"},   // ties to even would give 1000000
      {2000000.5f, " 2000001"},   // ties to even would give 2000000
      {-1000000.5f, "-1000001"},  // away from zero on the negative side too
      {1234567.5f, " 1234568"},
      {3.3515625f, " 3.351563"},   // the row height of a cell, 7 digits and a half
      {0.3515625f, " .3515625"},   // seven digits exactly: no rounding
      {1299999.875f, " 1300000"},  // 1299999|875: the carry runs through five nines
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(NumberText(row.Value), row.Text);
  }
}

// The run of the output pass with `lowest` and `highest` as the file's height range.
std::unique_ptr<Run> RangeRun(float lowest, float highest) {
  auto run = std::make_unique<Run>();
  run->HeightRange.Lowest = lowest;
  run->HeightRange.Highest = highest;
  SetScaleFactor(*run);
  return run;
}

TEST(NumberCorners, ScaleFactorsOfTheWorkedExamples) {
  auto wide = RangeRun(150, 420);
  EXPECT_EQ(Digits(wide->ScaleFactor), "0.9481481313705444");  // 256 / 270 stored
  EXPECT_EQ(wide->HeightRange.Highest, 420);

  auto thousand = RangeRun(0, 1000);
  EXPECT_EQ(Digits(thousand->ScaleFactor), "0.25600001215934753");  // 256 / 1000 stored
}

TEST(NumberCorners, ScaledHeightsRoundDownTheExactProduct) {
  const struct {
    float Lowest, Highest, Height, Scaled;
  } rows[] = {
      {150, 420, 150, 0},   {150, 420, 300, 142},  // 150 x 0.948... = 142.22
      {150, 420, 285, 127},  // 135 x 0.948... = 127.99999773: down to 127, not 128
      {0, 1000, 500, 128},   // 500 x 0.256000012 = 128.000006
      {0, 1000, 999, 255},   // 255.744
      {0, 1000, 1000, 255},  // 256.00001, cut to 255
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.Height) + " in " + std::to_string(row.Lowest) + " to " +
                 std::to_string(row.Highest));
    auto run = RangeRun(row.Lowest, row.Highest);
    EXPECT_EQ(ScaledHeight(*run, row.Height), row.Scaled);
    EXPECT_EQ(NumberText(ScaledHeight(*run, row.Height)), NumberText(row.Scaled));
  }
}

}  // namespace
