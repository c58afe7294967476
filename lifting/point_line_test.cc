#include "lifting/point_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "base/numbers.h"

namespace {

// The long way of the lifting pass for a point line without a comment at its start: the
// comment split, the keyword in the lower-cased line, the comma behind it and the two numeric
// values.
void LongWay(std::string_view line, float& x, float& y) {
  if (long p = Search(1, line, ";"); p > 1) line = Left(line, p - 1);
  long q = SearchLower(1, line, "lwmpoint");
  long c = Search(q + 8, line, ",");
  x = SingleValue(Mid(line, q + 9, c - q - 9));
  y = SingleValue(Mid(line, c + 1));
}

// `line` and its line end in a window of its own, followed by a NUL as every window is: CR LF,
// or the LF of a file without CR.
bool ShortWay(const std::string& line, float (&numbers)[2], std::size_t& cr, bool lf = false) {
  static std::string window;
  window = line + (lf ? "\n" : "\r\n");
  const std::string_view bytes(window.data(), window.size());
  return lf ? ReadShortPointLine<2, '\n'>(bytes, numbers, cr)
            : ReadShortPointLine(bytes, numbers, cr);
}

TEST(ShortPointLine, GivesWhatTheLongWayGives) {
  const char* const lines[] = {
      "        lwmpoint 218, 128",
      "lwmpoint 0,0",
      "  LwMpOiNt   7 ,  9  ",
      "    lwmPoint 120, 45 ; corner",
      "lwmpoint 12.5, -3.25",
      "lwmpoint +4, -0",
      "lwmpoint .5, 7.",
      "lwmpoint 123456789, 0.00000001",
      "lwmpoint 16777217, 2",  // above 2^24: rounded to single precision once
      "lwmpoint 1, 2, 3",      // the second comma ends the second number
      "lwmpoint3 1, 2",        // the character after the keyword is never read
      "lwmpoint\t1, 2",        //
      "lwmpoint12, 3",         //
  };
  for (bool lf : {false, true})
    for (const char* text : lines) {
      SCOPED_TRACE(testing::Message() << text << (lf ? ", ended by LF" : ""));
      float numbers[2];
      std::size_t cr = 0;
      ASSERT_TRUE(ShortWay(text, numbers, cr, lf));
      EXPECT_EQ(cr, std::string_view(text).size());
      float x, y;
      LongWay(text, x, y);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(numbers[0]), std::bit_cast<std::uint32_t>(x));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(numbers[1]), std::bit_cast<std::uint32_t>(y));
    }
}

// Numbers of every length, with every sign, with and without a fraction and blanks around them.
TEST(ShortPointLine, NumbersOfEveryLengthGiveWhatTheLongWayGives) {
  const std::string digits = "9876543210";
  for (std::size_t length = 1; length <= 9; ++length)
    for (const char* sign : {"", "-", "+"})
      for (const char* fraction : {"", ".", ".5", ".25"})
        for (const char* blanks : {"", " ", "         "})
          for (bool lf : {false, true}) {
            const std::string number = sign + digits.substr(10 - length) + fraction;
            const std::string line =
                "lwmpoint" + std::string(blanks) + " " + number + blanks + "," + blanks + number;
            SCOPED_TRACE(testing::Message() << line << (lf ? ", ended by LF" : ""));
            float numbers[2];
            std::size_t cr = 0;
            // Nine digits at most, the fraction's included.
            if (number.size() - (*sign ? 1 : 0) - (*fraction ? 1 : 0) > 9) {
              EXPECT_FALSE(ShortWay(line, numbers, cr, lf));
              continue;
            }
            ASSERT_TRUE(ShortWay(line, numbers, cr, lf));
            EXPECT_EQ(cr, line.size());
            float x, y;
            LongWay(line, x, y);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(numbers[0]), std::bit_cast<std::uint32_t>(x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(numbers[1]), std::bit_cast<std::uint32_t>(y));
          }
}

TEST(ShortPointLine, LeavesEveryOtherLineToTheLongWay) {
  const char* const lines[] = {
      "lwmpoint 1 2, 3",          // blanks inside a number are skipped
      "lwmpoint 1, 2 3",          //
      "lwmpoint 12E3, 4",         // an exponent
      "lwmpoint 1, 2d",           //
      "lwmpoint &H10, 4",         // a number in another base
      "lwmpoint - 5, 4",          // a blank after the sign
      "lwmpoint 1234567890, 4",   // ten digits
      "lwmpoint 4, 12345678901",  //
      "lwmpoint 12345678.90, 4",  //
      "lwmpoint 12/, 4",          // the characters around the digits
      "lwmpoint 1, 2:",           //
      "lwmpoint 1.2.3, 4",        // a second point
      "lwmpoint ., 4",            // no digit
      "lwmpoint \t1, 4",          // a tab before the number
      "lwmpoint 1\t, 4",          //
      "lwmpoint,1, 4",            // the comma right after the keyword
      "lwmpoint 1 ; 2, 3",        // the comment before the first comma
      "lwmpoint 1",               // one number
      "x lwmpoint 1, 2",          // something before the keyword
      "; lwmpoint 1, 2",          // a full-line comment
      "lwmpoin 1, 2",             //
      "lwmpoint 1,\n2",           // a line feed inside a number, or ending the line before it
  };
  for (bool lf : {false, true})
    for (const char* text : lines) {
      SCOPED_TRACE(testing::Message() << text << (lf ? ", ended by LF" : ""));
      float numbers[2];
      std::size_t cr = 0;
      EXPECT_FALSE(ShortWay(text, numbers, cr, lf));
    }
  // A CR right after a line feed does not end the line; in a file without CR the LF ends it.
  float numbers[2];
  std::size_t end = 0;
  EXPECT_FALSE(ShortWay("lwmpoint 1, 2 ;\n", numbers, end));
  EXPECT_TRUE(ShortWay("lwmpoint 1, 2 ;", numbers, end, true));
  EXPECT_EQ(end, 15u);
  // An LF in a file with CR is part of the line, and so of its last number.
  EXPECT_FALSE(ShortWay("lwmpoint 1, 2\n", numbers, end));
}

TEST(ShortPointLine, NeedsTheLineEndAndTheByteAfterItInTheWindow) {
  float numbers[2];
  std::size_t cr = 0;
  const std::string line = "lwmpoint 1, 2\r\n";
  // Without its CR, or with the CR as the window's last byte (an LF may follow beyond it).
  EXPECT_FALSE(ReadShortPointLine(std::string_view(line.data(), line.size() - 2), numbers, cr));
  EXPECT_FALSE(ReadShortPointLine(std::string_view(line.data(), line.size() - 1), numbers, cr));
  EXPECT_TRUE(ReadShortPointLine(std::string_view(line.data(), line.size()), numbers, cr));
  // A line longer than a text is left to the long way, which fails on it.
  const std::string longest = "lwmpoint 1, 2 ;" + std::string(32767, 'x') + "\r\n";
  EXPECT_FALSE(ReadShortPointLine(std::string_view(longest), numbers, cr));

  // An LF that ends the line needs nothing after it; without it the line is not whole.
  EXPECT_FALSE((ReadShortPointLine<2, '\n'>(std::string_view("lwmpoint 1, 2"), numbers, cr)));
  EXPECT_TRUE((ReadShortPointLine<2, '\n'>(std::string_view("lwmpoint 1, 2\n"), numbers, cr)));
  EXPECT_EQ(cr, 13u);
}

}  // namespace

namespace {

// A point line as the polygon writer writes it keeps the text of its x and y: the number texts
// of the values that the short way gives them. Its height and line end are the short way's.
TEST(WrittenPointLine, KeepsTheNumberTextsOfItsPlace) {
  const char* const lines[] = {
      "      LWMPoint3   105,   161,   505",
      "      LWMPoint3   1,   1,   0",
      "      LWMPoint3   0,  -12,  -3.25",
      "      LWMPoint3   9999999,   1234567,   12 ; a comment",
      "      LWMPoint3  -7,   40,   1, 2",  // what follows the height is ignored
      "      LWMPoint3   1,   1,  -0",      // heights that are no number texts of their own
      "      LWMPoint3   1,   1,   007",
      "      LWMPoint3   1,   1,   12345678",
      "      LWMPoint3   1,   1,   -5",
      "      LWMPoint3   1,   1,  -9999999",
  };
  for (bool lf : {false, true})
    for (const char* text : lines) {
      SCOPED_TRACE(testing::Message() << text << (lf ? ", ended by LF" : ""));
      static std::string window;
      window = std::string(text) + (lf ? "\n" : "\r\n");
      const std::string_view bytes(window.data(), window.size());
      std::size_t kept = 0, cr = 0, short_cr = 0;
      float h = -1, numbers[3];
      ASSERT_TRUE(lf ? ReadWrittenPointLine<'\n'>(bytes, kept, h, cr)
                     : ReadWrittenPointLine<'\r'>(bytes, kept, h, cr));
      ASSERT_TRUE((lf ? ReadShortPointLine<3, '\n'>(bytes, numbers, short_cr)
                      : ReadShortPointLine<3, '\r'>(bytes, numbers, short_cr)));
      EXPECT_EQ(cr, short_cr);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(h), std::bit_cast<std::uint32_t>(numbers[2]));
      EXPECT_EQ(bytes.substr(0, kept), "      LWMPoint3  " + NumberText(numbers[0]) + ",  " +
                                           NumberText(numbers[1]) + ",  ");
    }
}

TEST(WrittenPointLine, LeavesEveryOtherLineToTheShortWay) {
  const char* const lines[] = {
      "      LWMPoint3   007,   1,   5",       // a 0 before other digits
      "      LWMPoint3  -0,   1,   5",         // a zero with its sign
      "      LWMPoint3   12345678,   1,   5",  // more digits than the number text writes
      "      LWMPoint3   1.5,   1,   5",       // a fraction
      "      LWMPoint3   1,  1,   5",          // other separators
      "      LWMPoint3   1 ,   1,   5",
      "      lwmpoint3   1,   1,   5",  // the keyword in another case
      "     LWMPoint3   1,   1,   5",   // other blanks before it
      "      LWMPoint3   1,   1,   5x",       "      LWMPoint3   1,   1",
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    static std::string window;
    window = std::string(text) + "\r\n";
    std::size_t kept = 0, cr = 0;
    float h;
    EXPECT_FALSE(ReadWrittenPointLine<'\r'>(std::string_view(window), kept, h, cr));
  }
  // The line end must show with the byte after its CR.
  const std::string line = "      LWMPoint3   1,   1,   5\r\n";
  std::size_t kept = 0, cr = 0;
  float h;
  EXPECT_FALSE(
      ReadWrittenPointLine<'\r'>(std::string_view(line.data(), line.size() - 1), kept, h, cr));
  EXPECT_TRUE(ReadWrittenPointLine<'\r'>(std::string_view(line), kept, h, cr));
}

}  // namespace
