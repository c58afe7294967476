// The corners of the program's numbers where a compiler, a C library or a floating-point unit
// could change a digit: the ties of the number text and the 64-bit significand of the
// arithmetic (the scale factors and scaled heights are in scaling/). The same table runs in the
// Linux and in the Windows build, so both give the same digits.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "base/numbers.h"

namespace {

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

}  // namespace
