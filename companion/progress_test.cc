/*
 * Checks the exact texts of the progress line and the clock, and what Progress writes off a
 * terminal. Temporary files stand in for the output and error streams, and Written reads them
 * back.
 */
#include "companion/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace companion {
namespace {

TEST(Progress, TheLineTellsHowFarAndHowLongStill) {
  Counts counts{12, 15, 1, 40};
  // 13 of 40 ended in 26 seconds: 27 more take about 54.
  EXPECT_EQ(ProgressLine(counts, 26),
            "12 done, 15 running, 1 failed, of 40; 0:26 elapsed, about 0:54 left");
  // Nothing has ended, so there is no estimate, and 0.2 seconds rounds to 0:00.
  EXPECT_EQ(ProgressLine(Counts{0, 4, 0, 4}, 0.2),
            "0 done, 4 running, 0 failed, of 4; 0:00 elapsed, time left not known yet");
}

// What `progress` wrote to `file`, a temporary file.
std::string Written(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  // An int, so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(Progress, OffATerminalEveryItemToldIsNumbered) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  Progress progress(out, false);
  progress.Line("a note");
  progress.Told("N49E007.DEM: made", Counts{1, 0, 0, 12});
  progress.Told("N49E008.DEM: failed", Counts{1, 0, 1, 12}, err);
  // Numbers count ended items across both streams: 2 done and 1 failed make this one 3, though it
  // is only the second on `out`.
  progress.Ended("N50E007.DEM: made", false, Counts{2, 0, 1, 12});
  progress.Line("warning: high", err);
  EXPECT_EQ(Written(out), "a note\n[ 1/12] N49E007.DEM: made\n[ 3/12] N50E007.DEM: made\n");
  EXPECT_EQ(Written(err), "[ 2/12] N49E008.DEM: failed\nwarning: high\n");
  std::fclose(out);
  std::fclose(err);
}

TEST(Progress, Clock) {
  EXPECT_EQ(ClockText(7.4), "0:07");
  EXPECT_EQ(ClockText(750), "12:30");
  EXPECT_EQ(ClockText(3723), "1:02:03");
}

}  // namespace
}  // namespace companion
