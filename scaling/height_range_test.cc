#include "scaling/height_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/failure_of.h"
#include "tests/scratch_folder.h"

namespace {

// The shortest decimal digits that read back as `v` in double precision.
std::string Digits(double v) {
  char text[40];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

TEST(SetScaleFactor, WidthsAroundTheWidening) {
  const struct {
    float Lowest, Highest;
    const char* Factor;
    float Widened;
  } rows[] = {
      {150, 420, "0.9481481313705444", 420},   // 256 / 270, stored
      {0, 1000, "0.25600001215934753", 1000},  // 256 / 1000, stored
      {120, 340, "1", 376},                    // narrower than 256: widened upwards
      {120, 376, "1", 376},                    // exactly 256: nothing to widen
      {120, 375.5f, "1", 376},                 // just short of 256
      {500, 500, "0", 500},                    // flat: no factor, no widening
      {32000, -32000, "0", -32000},            // no point at all
      {-32768, 32767, "0.003906309604644775", 32767},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.Lowest << " to " << row.Highest);
    auto run = std::make_unique<::Run>();
    run->HeightRange = {row.Lowest, row.Highest};
    SetScaleFactor(*run);
    EXPECT_EQ(Digits(run->ScaleFactor), row.Factor);
    EXPECT_EQ(run->HeightRange.Lowest, row.Lowest);
    EXPECT_EQ(run->HeightRange.Highest, row.Widened);
  }
}

TEST(ScanHeightRange, TheThirdFieldOfEveryPointLine) {
  TempFolder folder;
  folder.Put("NAMED.TMP",
             "LWMPoly3 3, 1, 0,  1, 0, 2, 0\r\n"
             "      LWMPoint3  1,  2,  300 ; note\r\n"  // the comment ends the number
             ";     LWMPoint3  1,  2,  9999\r\n"        // a full-line comment never counts
             "   ; LWMPoint3  1,  2,  900\r\n"          // a ";" further on does not cut
             "      LWMPoint3  7,  8\r\n"               // one comma: the whole line, 0
             "lwmpoint 5, 6\r\n"                        // the LWM2 form likewise
             "      lwmpoint3 1, 2, 150\r\n");
  auto run = std::make_unique<::Run>();
  run->SourceName = "NAMED.TMP";
  OpenChannel(run->Files, kReadChannel, run->SourceName, ChannelMode::TextReading);
  ScanHeightRange(*run);
  EXPECT_EQ(run->HeightRange.Lowest, 0);
  EXPECT_EQ(run->HeightRange.Highest, 900);

  // The file is open again from its first line for the output pass.
  std::string line;
  ReadLine(run->Files, kReadChannel, line);
  EXPECT_EQ(line, "LWMPoly3 3, 1, 0,  1, 0, 2, 0");
  CloseAllChannels(run->Files);
}

TEST(RangeScanHeight, TheLinesItTakesAHeightFrom) {
  float h = -1;
  EXPECT_TRUE(RangeScanHeight("   ; LWMPoint3  1,  2,  900", h));
  EXPECT_EQ(h, 900);
  EXPECT_TRUE(RangeScanHeight("lwmpoint 5, 6", h));  // the whole line behind no second comma
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(RangeScanHeight(";     LWMPoint3  1,  2,  9999", h));
  EXPECT_FALSE(RangeScanHeight("    LWMPoly3 3, 1, 0,  150, 0, 300, 0", h));
}

}  // namespace

namespace {

// The first `size` bytes of `bytes` as the bytes of a read window, which are followed by a NUL
// (those of `bytes` after `size` come first).
std::string_view Window(const std::string& bytes, std::size_t size) {
  static std::string window;
  window = bytes;
  return std::string_view(window.data(), size);
}

std::string_view Window(const std::string& bytes) {
  return Window(bytes, bytes.size());
}

// What the short way of the range scan makes of `line` and its line end in a window of its own:
// CR LF, or the LF of a file without CR.
ShortScan ShortWay(const std::string& line, float& h, std::size_t& end, bool lf) {
  const std::string_view bytes = Window(line + (lf ? "\n" : "\r\n"));
  return lf ? ScanShortLine<'\n'>(bytes, h, end) : ScanShortLine<'\r'>(bytes, h, end);
}

TEST(ScanShortLine, GivesWhatTheLongWayGives) {
  const char* const lines[] = {
      "      LWMPoint3   105,   161,   505",
      "      LWMPoint3   1,   2,  -12.5",
      "lwmpoint 5, 6, 7",
      "  LwMpOiNt3 x, y,  300 ; note",  // the texts before the height are never read
      "lwmpoint 1 ; a, b, 3",           // nor is a comment cut off: its commas count
      "lwmpoint 1, 2, 3, 4",            // the third comma ends the height
      "lwmpoint,, 8",
      "    LWMPoly3 37, 0, 0,  505, 0, 506, 0",  // lines without the keyword
      "lwmpoin 1, 2, 3",
      " ",
      "",
      "; LWMPoint3  1,  2,  9999",  // a full-line comment
      ";lwmpoint 1, 2, 3",
  };
  for (bool lf : {false, true})
    for (const char* text : lines) {
      SCOPED_TRACE(testing::Message() << text << (lf ? ", ended by LF" : ""));
      float h = -1, long_h = -1;
      std::size_t end = 0;
      const ShortScan scan = ShortWay(text, h, end, lf);
      ASSERT_NE(scan, ShortScan::LongWay);
      EXPECT_EQ(end, std::string_view(text).size());
      const bool height = RangeScanHeight(text, long_h);
      EXPECT_EQ(scan == ShortScan::Height, height);
      if (height) {
        EXPECT_EQ(h, long_h);
      }
    }
}

TEST(ScanShortLine, LeavesEveryOtherLineToTheLongWay) {
  const char* const lines[] = {
      "      LWMPoint3  7,  8",           // one comma: the height is the whole line's value
      "      LWMPoint3   1,   2,   3 4",  // a blank inside the number
      "      LWMPoint3   1,   2,   3x",   // something after the number
      "      LWMPoint3   1,   2,   1234567890",
      "x lwmpoint 1, 2, 3",  // the keyword not at the start
      "    LWMPoly3 1, 0, 0 ; lwmpoint",
      "lwmpoint 1,\n2, 3",  // a line feed before the height
  };
  for (bool lf : {false, true})
    for (const char* text : lines) {
      SCOPED_TRACE(testing::Message() << text << (lf ? ", ended by LF" : ""));
      float h;
      std::size_t end;
      EXPECT_EQ(ShortWay(text, h, end, lf), ShortScan::LongWay);
    }
  float h;
  std::size_t end;
  // A CR right after a line feed does not end the line.
  EXPECT_EQ(ShortWay("lwmpoint 1, 2, 3 ;\n", h, end, false), ShortScan::LongWay);
  EXPECT_EQ(ShortWay(" \n", h, end, false), ShortScan::LongWay);
  // The line end must show, with the byte after a CR, and the line fit a text.
  const std::string line = "lwmpoint 1, 2, 3\r\n";
  EXPECT_EQ(ScanShortLine<'\r'>(Window(line, line.size() - 1), h, end), ShortScan::LongWay);
  EXPECT_EQ(ScanShortLine<'\r'>(Window(line, line.size() - 2), h, end), ShortScan::LongWay);
  EXPECT_EQ(ScanShortLine<'\r'>(std::string_view(), h, end), ShortScan::LongWay);
  const std::string longest = std::string(32768, 'x') + "\r\n";
  EXPECT_EQ(ScanShortLine<'\r'>(Window(longest), h, end), ShortScan::LongWay);
  const std::string longest_point = "lwmpoint 1, 2, 3 ;" + std::string(32767, 'x') + "\r\n";
  EXPECT_EQ(ScanShortLine<'\r'>(Window(longest_point), h, end), ShortScan::LongWay);
}

}  // namespace

namespace {

// The range as the scan line by line gathers it: every line read, its height taken the long way.
Heights LongWayRange(const std::string& name) {
  auto channels = std::make_unique<Channels>();
  OpenChannel(*channels, kReadChannel, name, ChannelMode::TextReading);
  Heights range;
  std::string line;
  while (!AtEnd(*channels, kReadChannel)) {
    ReadLine(*channels, kReadChannel, line);
    float h;
    if (!RangeScanHeight(line, h)) continue;
    if (h > range.Highest) range.Highest = h;
    if (h < range.Lowest) range.Lowest = h;
  }
  CloseAllChannels(*channels);
  return range;
}

// A temporary file of several parts' worth of point lines, with the other lines a file holds
// and lines of rarer shapes among them; the heights from `lowest` up to 3000 above it, and
// `at_end` last.
std::string LargeFile(const std::string& at_end, int lowest = -500) {
  std::string text = "lwmfileheader 768, 2\r\n";
  unsigned seed = 401116;
  for (int polygon = 0; text.size() < (std::size_t{9} << 20); ++polygon) {
    text += "    LWMPoly3 50, 1, 0,  100, 0, 900, 0\r\n \r\n; a comment\r\n";
    for (int i = 0; i < 50; ++i) {
      seed = seed * 1103515245 + 12345;
      const int h = static_cast<int>(seed >> 16) % 3000 + lowest;
      text += "      LWMPoint3   " + std::to_string(i) + ",   7,   " + std::to_string(h) + "\r\n";
    }
    if (polygon % 97 == 0) text += "  lwmpoint 1, 2,  -600.5 ; the long way\r\n";
    if (polygon % 89 == 0) text += "      LWMPoint3   1,   2\r\n";  // the whole line's value: 0
    text += " \r\n\r\n";
  }
  return text + at_end;
}

void ExpectSame(const Heights& scanned, const Heights& expected) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(scanned.Lowest),
            std::bit_cast<std::uint32_t>(expected.Lowest));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(scanned.Highest),
            std::bit_cast<std::uint32_t>(expected.Highest));
}

// The range that ScanHeightRange gathers from the file `name`, and whether its scan in parts
// took the file, which then gathers the same range.
Heights ScannedRange(const std::string& name, bool& in_parts) {
  auto run = std::make_unique<::Run>();
  run->SourceName = name;
  OpenChannel(run->Files, kReadChannel, name, ChannelMode::TextReading);
  in_parts = ScanInParts(*run);
  const Heights range = run->HeightRange;
  CloseAllChannels(run->Files);
  run->HeightRange = Heights{};
  OpenChannel(run->Files, kReadChannel, name, ChannelMode::TextReading);
  ScanHeightRange(*run);
  CloseAllChannels(run->Files);
  if (in_parts) ExpectSame(run->HeightRange, range);
  return run->HeightRange;
}

// Whatever the file holds, scanned in parts at once or line by line, the range is the same.
TEST(ScanHeightRange, ALargeFileGivesTheRangeOfTheScanLineByLine) {
  using namespace std::string_literals;
  TempFolder folder;
  const struct {
    std::string End;
    bool Plain;
  } ends[] = {
      {"", true},
      {"      LWMPoint3   1,   1,   4000", true},  // the last line without its line end
      {"      LWMPoint3   1,   1,   -4000\r\n", true},
      {"      LWMPoint3   1,   1,   7000\r\r\n", true},  // a CR alone ends a line too
      {"      LWMPoint3   1,   1,   8000\r", true},
      {"x\ny\r\n      LWMPoint3   1,   1,   5000\r\n", false},  // a line feed alone
      {"\x1a      LWMPoint3   1,   1,   5000\r\n", false},      // the data ends at the Ctrl-Z
      {"      LWMPoint3   1,   1,   5\0"
       "000\r\n"s,
       false},                                         // a NUL is dropped
      {"      LWMPoint3   1,   1,   9\n\r\n", false},  // a CR after an LF
      {std::string(20000, ' ') + "\r\n", false},       // longer than a part takes
  };
  for (const auto& [end, plain] : ends) {
    SCOPED_TRACE(testing::Message() << "ending \"" << end.substr(0, 40) << "\"");
    folder.Put("BIG.TMP", LargeFile(end));
    bool in_parts = false;
    ExpectSame(ScannedRange("BIG.TMP", in_parts), LongWayRange("BIG.TMP"));
    EXPECT_EQ(in_parts, plain);
  }
}

// The first of heights that compare equal stays, as the scan line by line keeps it: a zero's
// sign, wherever in the file the first zero stands.
TEST(ScanHeightRange, TheFirstOfEqualHeightsStays) {
  TempFolder folder;
  for (const char* first : {"-0", "0"}) {
    SCOPED_TRACE(first);
    std::string text = "      LWMPoint3   1,   1,   " + std::string(first) + "\r\n";
    text += LargeFile(
        "      LWMPoint3   1,   1,   " + std::string(*first == '-' ? "0" : "-0") + "\r\n", -3000);
    folder.Put("BIG.TMP", text);
    bool in_parts = false;
    const Heights scanned = ScannedRange("BIG.TMP", in_parts);
    EXPECT_TRUE(in_parts);
    ExpectSame(scanned, LongWayRange("BIG.TMP"));
    EXPECT_EQ(std::signbit(scanned.Highest), *first == '-');
  }
}

// A line that the scan fails on fails where it is read, as in the scan line by line.
TEST(ScanHeightRange, AFailureInALargeFileNamesItsLine) {
  TempFolder folder;
  const std::string text = LargeFile("      LWMPoint3   1,   1,   1E+39\r\n \r\n");
  folder.Put("BIG.TMP", text);
  auto run = std::make_unique<::Run>();
  run->SourceName = "BIG.TMP";
  OpenChannel(run->Files, kReadChannel, "BIG.TMP", ChannelMode::TextReading);
  EXPECT_EQ(FailureOf([&] { ScanHeightRange(*run); }), kOverflow);
  EXPECT_EQ(run->Files.List[kReadChannel].LineNumber,
            std::count(text.begin(), text.end(), '\r') - 1);
  CloseAllChannels(run->Files);
}

}  // namespace
