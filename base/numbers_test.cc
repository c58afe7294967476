/*
 * Tests the number text, the numeric value and the rounding helpers of base/numbers.h. Most tests
 * run a table of inputs and exact results through one loop, and failing inputs go through
 * FailureOf, whose result is compared with the failure number. One test ties both directions
 * together by writing floats from across the whole range and reading the texts back. The tables
 * sit mainly on the edges where the code changes its route: the switch to scientific form, ties,
 * the limits of a type and the 128-character cut.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/failures.h"
#include "tests/failure_of.h"

namespace {

// Gives subnormals and other extremes by their exact bits, without depending on how a decimal
// literal is converted.
float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// ---- The number text ----

struct TextCase {
  float V;
  const char* Text;
};

TEST(NumberText, TableOfForms) {
  // 12345678 would need eight digits before the point and 0.00000015 has its last digit eight
  // places after it, so both go scientific. 1234567 and 0.0000012 are still within the plain form.
  const TextCase cases[] = {
      {0.0f, " 0"},
      {12.0f, " 12"},
      {-32000.0f, "-32000"},
      {0.5f, " .5"},
      {-3.25f, "-3.25"},
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {3.3515625f, " 3.351563"},
      {1234567.0f, " 1234567"},
      {1234567.5f, " 1234568"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {0.00001f, " .00001"},
      {0.0000012f, " .0000012"},
      {0.00000015f, " 1.5E-07"},
      {0.01234567f, " 1.234567E-02"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(NumberText(c.V), c.Text) << "value " << c.V;
}

TEST(NumberText, EdgeCases) {
  // -0.0 takes the table route of PutNumberText, which writes the minus for nonzero numbers alone.
  // 1234.5625 is exact in a float and has eight digits, so its last 5 is a true tie and gives
  // 1234.563.
  const TextCase cases[] = {
      // the last significant digit more than seven places after the point
      {0.01234567f, " 1.234567E-02"},
      {0.0123456f, " .0123456"},
      {-0.0f, " 0"},
      {-0.5f, "-.5"},
      {100.0f, " 100"},
      {1000000.0f, " 1000000"},
      {99999999.0f, " 1E+08"},  // stored as 100000000
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      // a remainder of exactly half a unit in the 7th digit goes away from zero
      {1000000.5f, " 1000001"},
      {2000000.5f, " 2000001"},
      {-1000000.5f, "-1000001"},
      {1234.5625f, " 1234.563"},
      {-1234.5625f, "-1234.563"},
      {-3.3515625f, "-3.351563"},
      // the carry of the rounding runs through every digit
      {1e38f, " 1E+38"},         // 99999996.8...E+30
      {0.00001f, " .00001"},     // .0000099999997...
      {-0.00000001f, "-1E-08"},  // .00000000999999993...
      // the edges of the plain forms
      {123456.7f, " 123456.7"},
      {0.1234567f, " .1234567"},
      {9999999.0f, " 9999999"},
      {-12345678.0f, "-1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {1e10f, " 1E+10"},
      {0.25f, " .25"},
      {-32768.0f, "-32768"},
      {255.0f, " 255"},
      {1.5f, " 1.5"},
      {47.8125f, " 47.8125"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(NumberText(c.V), c.Text) << "value " << c.V;
}

TEST(NumberText, ExtremesOfSinglePrecision) {
  // The smallest subnormal is 2^-149 and takes the long multiplication of PutBigDigits; FLT_MAX
  // needs the largest shift in 128 bits. The largest subnormal and FLT_MIN differ beyond the
  // seventh digit, so they share one text.
  const TextCase cases[] = {
      {FromBits(0x00000001), " 1.401298E-45"},  // the smallest subnormal
      {FromBits(0x00000002), " 2.802597E-45"},
      {FromBits(0x80000001), "-1.401298E-45"},
      {FromBits(0x007fffff), " 1.175494E-38"},  // the largest subnormal
      {FLT_MIN, " 1.175494E-38"},
      {FLT_MAX, " 3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(NumberText(c.V), c.Text) << "value " << c.V;
}

TEST(NumberText, AppendsBehindWhatIsThere) {
  std::string out = "x";
  // -2.5 takes the general route and 7 the table. The blank between them is the sign position of
  // the 7.
  AppendNumberText(out, -2.5f);
  AppendNumberText(out, 7.0f);
  EXPECT_EQ(out, "x-2.5 7");
}

// The form of the number text holds for a wide spread of values: a sign position, no blank
// after it, at most seven digits, no point in a whole number, and the text reads back as the
// value rounded to seven digits.
TEST(NumberText, FormHoldsAcrossTheRange) {
  // About 28,700 bit patterns up to just below infinity, each with both signs. The step is odd, so
  // the low bits of the significand vary as well.
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
    for (float v : {FromBits(bits), -FromBits(bits)}) {
      std::string text = NumberText(v);
      SCOPED_TRACE(text);
      ASSERT_GE(text.size(), 2u);
      EXPECT_EQ(text[0], v < 0 ? '-' : ' ');
      EXPECT_NE(text[1], ' ');
      int digits = 0;
      // The exponent's digits do not count towards the seven, so the search ends before the "E".
      for (char c : text.substr(
               1, text.find('E') == std::string::npos ? std::string::npos : text.find('E') - 1))
        if (c >= '0' && c <= '9') ++digits;
      EXPECT_LE(digits, 7);
      // Whole numbers from 1e7 on are left out, since their scientific form may hold a point.
      if (v == std::floor(v) && std::fabs(v) < 1e7f) {
        EXPECT_EQ(text.find('.'), std::string::npos);
      }
      double back = NumericValue(text);
      // Rounding to seven digits moves a value by at most half a unit of the seventh, a relative
      // 5e-7 when the digits start with 1.000000; the bound leaves a little room above that.
      EXPECT_NEAR(back, static_cast<double>(v), std::fabs(static_cast<double>(v)) * 6e-7);
    }
  }
}

// ---- The numeric value ----

struct ValueCase {
  const char* Text;
  double Value;
};

TEST(NumericValue, TableOfTexts) {
  // Blanks inside a number are skipped, so "1 2 3" is 123, while a second point or exponent letter
  // ends it: "7.2.1" is 7.2 and "1e2e3" is 100. An exponent letter without digits counts as
  // exponent 0.
  const ValueCase cases[] = {
      {"", 0},
      {"   ", 0},
      {" -12.5 ,", -12.5},
      {"1 2 3", 123},
      {"3e", 3},
      {"1.5D2", 150},
      {"7.2.1", 7.2},
      {"&HFF", 255},
      {"&HFFFF", -1},
      {" 12", 12},
      {"- 5", -5},
      {"12E", 12},
      {"12e,", 12},
      {"123, 456", 123},
      {"45;x", 45},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"+3", 3},
      {".5", 0.5},
      {"5.", 5},
      {"-0", 0},
      {"0.1", 0.1},
      {"3.3515625", 3.3515625},
      {"1e+2", 100},
      {"1E-2", 0.01},
      {"5d-1", 0.5},
      {"1.5 E 2", 150},
      {"1E- 2", 0.01},
      {"1\r2", 12},
      {"\t\n\r 12", 12},
      {"1e2e3", 100},
      {"1E2.5", 100},
      {"1x5", 1},
      {"1-2", 1},
      {"--3", 0},
      {"E5", 0},
      {"0E999", 0},
      {"1E-400", 0},
      {"1E-99999999", 0},
      {"007", 7},
      {"0.000125", 0.000125},
      {"-.25e1", -2.5},
      {"1,5", 1},
      {"6,", 6},
  };
  // The comparison is exact, but -0.0 equals 0.0, so "-0" and "-" pass with either sign of zero.
  for (const ValueCase& c : cases) EXPECT_EQ(NumericValue(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(NumericValue, OtherBases) {
  // A sign before the "&" gives 0, because the base prefix is looked for just at the first
  // character after the leading gaps. In "&H1E5" the E is a digit and not an exponent: 256 + 14 *
  // 16 + 5 = 485.
  const ValueCase cases[] = {
      {"&HFF", 255},
      {"&hff", 255},
      {"&hFf", 255},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&177777", -1},
      {"&O100000", -32768},
      {"&H", 0},
      {"&", 0},
      {"&HG", 0},
      {"&O8", 0},
      {"&9", 0},
      {"&18", 1},
      {"&HFF,3", 255},
      {"&H1 F", 1},  // blanks end the number here
      {"& 7", 0},
      {"&H 1F", 0},
      {"  &H10", 16},
      {"\t\n&H10", 16},
      {"&H00000000FF", 255},
      {"-&H10", 0},
      {"+&H10", 0},
      {"\r&HFF", 0},  // a CR is not skipped before the "&"
      {"&H1E5", 485},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(NumericValue(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(NumericValue, BasedNumberAboveFFFFIsOverflow) {
  // &H10000 and &O200000 are both 65536, the first value refused. The long texts would not fit 32
  // bits, so they also show that the check comes before the value can wrap.
  for (const char* text :
       {"&H10000", "&HFFFFFFFFF", "&h12345", "&O200000", "&200000", "&777777777777"}) {
    EXPECT_EQ(FailureOf([&] { NumericValue(text); }), 6) << text;
  }
}

TEST(NumericValue, BeyondDoubleRangeIsOverflow) {
  // "1E309" passes the rough limit of 400 and is refused by from_chars; "1E99999999" already fails
  // the rough limit, with its exponent held at six digits.
  for (const char* text :
       {"1E309", "-1E309", "1.8E308", "99999E304", "1000E306", "1E99999999", "-1D400"}) {
    EXPECT_EQ(FailureOf([&] { NumericValue(text); }), 6) << text;
  }
  EXPECT_EQ(NumericValue("1.7976931348623157E308"), DBL_MAX);
  EXPECT_EQ(NumericValue("1E308"), 1e308);
  // The size of the whole value counts, not that of the exponent: four places after the point
  // bring 310 down to 306.
  EXPECT_EQ(NumericValue(".0001E310"), 1e306);
}

TEST(NumericValue, LooksAtMost128Characters) {
  // With one digit in front, these blanks fill 127 characters, so the next character is the last
  // one looked at.
  const std::string gaps126(126, ' ');
  EXPECT_EQ(NumericValue("1" + gaps126 + "2"), 12);  // the 2 is the 128th character
  EXPECT_EQ(NumericValue("1" + gaps126 + " 2"), 1);  // the 2 is the 129th
  EXPECT_EQ(NumericValue(std::string(300, ' ') + "1" + gaps126 + "2"), 12);  // leading skipped
  EXPECT_EQ(NumericValue("\t\n\t1" + gaps126 + "2"), 12);
  // The leading carriage return is not stripped before the cut, so it takes one of the 128 places
  // and pushes the 2 out.
  EXPECT_EQ(NumericValue("\r1" + gaps126 + "2"), 1);  // a leading CR is looked at
  EXPECT_EQ(NumericValue("1" + std::string(125, ' ') + "E5"), 1e5);
  EXPECT_EQ(NumericValue("1" + gaps126 + "E5"), 1);  // the exponent's digit is cut off
  // The 1 and 127 zeros fill the 128 characters. The final 5 is dropped and does not add a power
  // of ten.
  EXPECT_EQ(NumericValue("1" + std::string(127, '0') + "5"), 1e127);
  EXPECT_EQ(NumericValue("&H" + std::string(200, '0') + "1"), 0);
  EXPECT_EQ(NumericValue("&H" + std::string(125, '0') + "1"), 1);
  // The 129th and later digits cannot push the value out of range either.
  EXPECT_EQ(NumericValue("9" + std::string(126, ' ') + "9E999"), 99);
}

TEST(NumericValue, LongDigitStringsAreRoundedCorrectly) {
  // More than 15 digits rule out the single double operation, so these texts take the from_chars
  // route.
  EXPECT_EQ(NumericValue("123456789012345678901234567890"), 123456789012345678901234567890.0);
  EXPECT_EQ(NumericValue("0.30000000000000001665"), 0.30000000000000001665);
  const std::string ones(100, '1');
  EXPECT_EQ(NumericValue(ones), std::strtod(ones.c_str(), nullptr));
  // The smallest single-precision subnormal survives the way through the numeric value.
  EXPECT_EQ(StoreSingle(NumericValue("1.401298464324817E-45")), FromBits(1));
  EXPECT_EQ(StoreSingle(NumericValue("-1.4013E-45")), -FromBits(1));
}

// The value stored into a single-precision variable is rounded to nearest, ties to even.
TEST(NumericValue, StoredIntoSingle) {
  // 16777217 lies halfway between the floats 16777216 and 16777218 and goes to the one with the
  // even significand. 16777219 lies halfway between 16777218 and 16777220 and goes up for the same
  // reason.
  EXPECT_EQ(StoreSingle(NumericValue("16777217")), 16777216.0f);
  EXPECT_EQ(StoreSingle(NumericValue("16777219")), 16777220.0f);
  EXPECT_EQ(StoreSingle(NumericValue("0.1")), 0.1f);
  EXPECT_EQ(StoreSingle(NumericValue("47.8125")), 47.8125f);
  EXPECT_EQ(FailureOf([] { StoreSingle(NumericValue("1E39")); }), 6);
}

// ---- Storing, rounding, rounding down ----

TEST(StoreSingle, RoundsToNearestTiesToEven) {
  struct Case {
    long double In;
    float Out;
  };
  const Case cases[] = {
      {16777217.0L, 16777216.0f},
      {16777219.0L, 16777220.0f},
      {16777216.5L, 16777216.0f},
      {-16777217.0L, -16777216.0f},
      {0.1L, 0.1f},
      {1.0L / 3.0L, 1.0f / 3.0f},
      {FLT_MAX, FLT_MAX},
      {-FLT_MAX, -FLT_MAX},
      {0.0L, 0.0f},
      {1e-50L, 0.0f},  // below the smallest subnormal: zero, no failure
      {std::ldexp(1.0L, -149), FromBits(1)},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreSingle(c.In), c.Out) << static_cast<double>(c.In);
}

TEST(StoreSingle, RoundsOnceFromTheWideSignificand) {
  if constexpr (std::numeric_limits<long double>::digits >= 64) {
    // 1 + 2^-24 + 2^-60 lies just above the midpoint of 1 and 1 + 2^-23; rounding it to double
    // first would make it the midpoint itself, which goes to the even 1.
    long double v = 1.0L + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60);
    EXPECT_EQ(StoreSingle(v), 1.0f + std::ldexp(1.0f, -23));
  } else {
    GTEST_SKIP() << "long double has no 64-bit significand here";
  }
}

TEST(StoreSingle, BeyondSingleRangeIsOverflow) {
  const long double half_unit = std::ldexp(1.0L, 103);  // half the last unit of FLT_MAX
  // A quarter of a unit above FLT_MAX rounds back to it. Half a unit is a tie with 2^128, whose
  // significand is the even one, so the store gives infinity and fails.
  EXPECT_EQ(StoreSingle(static_cast<long double>(FLT_MAX) + half_unit / 2), FLT_MAX);
  EXPECT_EQ(FailureOf([&] { StoreSingle(static_cast<long double>(FLT_MAX) + half_unit); }), 6);
  EXPECT_EQ(FailureOf([&] { StoreSingle(-static_cast<long double>(FLT_MAX) - half_unit); }), 6);
  // The finite values and infinity are caught after the conversion, as an infinite float; NaN has
  // its own test before it.
  for (long double v : {1e39L, -1e39L, 1e300L, std::numeric_limits<long double>::infinity(),
                        std::numeric_limits<long double>::quiet_NaN()}) {
    EXPECT_EQ(FailureOf([&] { StoreSingle(v); }), 6) << static_cast<double>(v);
  }
}

TEST(StoreSingle, ZeroDividedByZeroIsOverflow) {
  // volatile keeps the compiler from working out the division itself, so the NaN arises at run
  // time.
  volatile long double zero = 0;
  EXPECT_EQ(FailureOf([&] { StoreSingle(zero / zero); }), 6);
}

TEST(RoundWhole, TiesToEvenWithinTheRange) {
  struct Case {
    long double In;
    int Bits;
    long Out;
    bool Overflow;
  };
  // The range is checked after the rounding: 32767.4 becomes 32767 and passes, while 32767.5
  // becomes 32768 and fails. The 0 in the overflow rows is not compared.
  const Case cases[] = {
      {0.5L, 16, 0, false},
      {1.5L, 16, 2, false},
      {2.5L, 16, 2, false},
      {3.5L, 16, 4, false},
      {-2.5L, 16, -2, false},
      {-0.5L, 16, 0, false},
      {-1.5L, 16, -2, false},
      {0.49L, 16, 0, false},
      {0.51L, 16, 1, false},
      {-0.51L, 16, -1, false},
      {2.999L, 16, 3, false},
      {32767.0L, 16, 32767, false},
      {32767.4L, 16, 32767, false},
      {32766.5L, 16, 32766, false},
      {32767.5L, 16, 0, true},  // rounds to 32768
      {32768.0L, 16, 0, true},
      {-32768.0L, 16, -32768, false},
      {-32768.5L, 16, -32768, false},  // the even neighbour is still in range
      {-32768.6L, 16, 0, true},
      {-32769.0L, 16, 0, true},
      {32768.0L, 32, 32768, false},
      {-32769.0L, 32, -32769, false},
      {2147483647.0L, 32, 2147483647, false},
      {2147483646.5L, 32, 2147483646, false},
      {2147483647.5L, 32, 0, true},
      {2147483648.0L, 32, 0, true},
      {-2147483648.0L, 32, -2147483648L, false},
      {-2147483648.5L, 32, -2147483648L, false},
      {-2147483649.0L, 32, 0, true},
      {1e20L, 32, 0, true},
      {-1e20L, 16, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.In) << " in " << c.Bits << " bits");
    if (c.Overflow) {
      EXPECT_EQ(FailureOf([&] { RoundWhole(c.In, c.Bits); }), 6);
    } else {
      EXPECT_EQ(RoundWhole(c.In, c.Bits), c.Out);
    }
  }
  // NaN fails both range comparisons and so needs the separate test at the start of RoundWhole;
  // infinity is caught by the range itself.
  EXPECT_EQ(FailureOf([] { RoundWhole(std::numeric_limits<long double>::quiet_NaN(), 32); }), 6);
  EXPECT_EQ(FailureOf([] { RoundWhole(std::numeric_limits<long double>::infinity(), 32); }), 6);
}

TEST(RoundDown, LargestWholeNumberNotAbove) {
  struct Case {
    long double In;
    long double Out;
  };
  // 2.999 first rounds to 3, which lies above it, so one is taken off. -1e-30 rounds to a zero
  // that also lies above it and ends at -1. 1e30 is already whole and stays.
  const Case cases[] = {
      {2.999L, 2}, {-0.5L, -1},    {3, 3},           {-3, -3},      {0, 0},    {0.999L, 0},
      {-2.5L, -3}, {1e30L, 1e30L}, {-1e30L, -1e30L}, {-1e-30L, -1}, {7.5L, 7}, {47.8125L, 47},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundDown(c.In), c.Out) << static_cast<double>(c.In);
}

TEST(SampleFromBytes, LowByteFirstSigned) {
  struct Case {
    std::string Bytes;
    int Sample;
  };
  // The lengths are given because some samples hold a zero byte, where a plain C string would end.
  // The first one is 0x1234: 18 * 256 + 52 = 4660.
  const Case cases[] = {
      {std::string("\x34\x12", 2), 4660},   {std::string("\xFE\xFF", 2), -2},
      {std::string("\x00\x80", 2), -32768}, {std::string("\xFF\x7F", 2), 32767},
      {std::string("\x00\x00", 2), 0},      {std::string("\xFF\x00", 2), 255},
      {std::string("\x01\x00\x99", 3), 1},  // later characters are ignored
  };
  for (const Case& c : cases) EXPECT_EQ(SampleFromBytes(c.Bytes), c.Sample);
  EXPECT_EQ(FailureOf([] { SampleFromBytes(""); }), 5);
  EXPECT_EQ(FailureOf([] { SampleFromBytes("a"); }), 5);
}

}  // namespace
