#include "scaling/output_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/numbers.h"
#include "scaling/height_range.h"

namespace {

TEST(ScaledHeight, RoundsDownTheExactProduct) {
  const struct {
    float Lowest, Highest, Height, Scaled;
  } rows[] = {
      {150, 420, 150, 0},    // the worked example
      {150, 420, 300, 142},  // 150 x 0.948... = 142.22
      {150, 420, 285, 127},  // 135 x 0.948... = 127.99999773: down to 127, not 128
      {0, 1000, 500, 128},   // 500 x 0.256000012 = 128.000006
      {0, 1000, 999, 255},   // 255.744
      {0, 1000, 1000, 255},  // 256.00001, cut to 255
      {120, 340, 120, 0},    // widened to 376, factor 1
      {120, 340, 340, 220},
      {120, 340, 119.5f, 1},  // below the lowest: the absolute value after rounding down
      {500, 500, 500, 0},     // no factor: every height 0
      {500, 500, 9000, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.Height) + " in " + std::to_string(row.Lowest) + " to " +
                 std::to_string(row.Highest));
    auto run = std::make_unique<::Run>();
    run->HeightRange = {row.Lowest, row.Highest};
    SetScaleFactor(*run);
    EXPECT_EQ(ScaledHeight(*run, row.Height), row.Scaled);
    EXPECT_EQ(NumberText(ScaledHeight(*run, row.Height)), NumberText(row.Scaled));
  }
}

}  // namespace
