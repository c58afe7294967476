#include "scaling/height_range.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>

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

}  // namespace
