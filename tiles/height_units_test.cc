#include "tiles/height_units.h"

#include <gtest/gtest.h>

namespace tiles {
namespace {

TEST(HeightUnits, TheNamesOfABandsUnit) {
  struct Case {
    const char* name;
    std::optional<HeightUnit> unit;
  };
  const Case cases[] = {
      {"m", HeightUnit::Metre},
      {"metre", HeightUnit::Metre},  // GDAL's GeoTIFF driver, of a vertical unit in metres
      {"Meters", HeightUnit::Metre},
      {"ft", HeightUnit::Foot},
      {"foot", HeightUnit::Foot},
      {"Feet", HeightUnit::Foot},
      {"international foot", HeightUnit::Foot},
      {"US survey foot", HeightUnit::UsSurveyFoot},  // GDAL's GeoTIFF driver again
      {"US_survey_foot", HeightUnit::UsSurveyFoot},
      {"ftUS", HeightUnit::UsSurveyFoot},
      {"us-ft", HeightUnit::UsSurveyFoot},
      {"dm", std::nullopt},
      {"degree", std::nullopt},
      {"mm", std::nullopt},
      {"survey foot", std::nullopt},  // which survey's is not said
  };
  for (const Case& c : cases) EXPECT_EQ(UnitNamed(c.name), c.unit) << c.name;
}

TEST(HeightUnits, MetresInEachUnit) {
  EXPECT_EQ(MetresPer(HeightUnit::Metre), 1);
  EXPECT_EQ(MetresPer(HeightUnit::Foot), 0.3048);
  // The US survey foot is 1200/3937 m, two millionths longer than the international one.
  EXPECT_NEAR(MetresPer(HeightUnit::UsSurveyFoot), 0.3048006096, 1e-10);
}

}  // namespace
}  // namespace tiles
