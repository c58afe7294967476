#include "tiles/height_units.h"

#include <string>

namespace tiles {

namespace {

// A unit: its name after --units, on the console, and the metres in it.
struct UnitFacts {
  HeightUnit Unit;
  const char* Option;
  const char* Plural;
  double Metres;
};

constexpr UnitFacts kUnits[] = {
    {HeightUnit::Metre, "m", "metres", 1},
    {HeightUnit::Foot, "ft", "feet", 0.3048},
    {HeightUnit::UsSurveyFoot, "us-ft", "US survey feet", 1200.0 / 3937.0},
};

const UnitFacts& FactsOf(HeightUnit unit) {
  for (const UnitFacts& facts : kUnits)
    if (facts.Unit == unit) return facts;
  return kUnits[0];
}

}  // namespace

double MetresPer(HeightUnit unit) {
  return FactsOf(unit).Metres;
}

const char* UnitName(HeightUnit unit) {
  return FactsOf(unit).Plural;
}

std::optional<HeightUnit> UnitNamed(std::string_view name) {
  // The name in lower case without what may stand between its words: "US survey foot",
  // "US_survey_foot" and "us-survey-foot" are all "ussurveyfoot".
  std::string word;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '(' || c == ')') continue;
    word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (const char* metre : {"m", "metre", "metres", "meter", "meters"})
    if (word == metre) return HeightUnit::Metre;
  for (const char* foot : {"ft", "foot", "feet", "internationalfoot", "footinternational"})
    if (word == foot) return HeightUnit::Foot;
  for (const char* us_foot :
       {"ftus", "usft", "usfoot", "usfeet", "footus", "ussurveyfoot", "ussurveyfeet"})
    if (word == us_foot) return HeightUnit::UsSurveyFoot;
  return std::nullopt;
}

std::optional<HeightUnit> UnitOfOption(std::string_view name) {
  for (const UnitFacts& facts : kUnits)
    if (name == facts.Option) return facts.Unit;
  return std::nullopt;
}

}  // namespace tiles
