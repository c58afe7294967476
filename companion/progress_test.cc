#include "companion/progress.h"

#include <gtest/gtest.h>

namespace companion {
namespace {

TEST(Progress, TheLineTellsHowFarAndHowLongStill) {
  Counts counts{12, 15, 1, 40};
  // 13 of 40 ended in 26 seconds: 27 more take about 54.
  EXPECT_EQ(ProgressLine(counts, 26),
            "12 done, 15 running, 1 failed, of 40; 0:26 elapsed, about 0:54 left");
  EXPECT_EQ(ProgressLine(Counts{0, 4, 0, 4}, 0.2),
            "0 done, 4 running, 0 failed, of 4; 0:00 elapsed, time left not known yet");
}

TEST(Progress, Clock) {
  EXPECT_EQ(ClockText(7.4), "0:07");
  EXPECT_EQ(ClockText(750), "12:30");
  EXPECT_EQ(ClockText(3723), "1:02:03");
}

}  // namespace
}  // namespace companion
