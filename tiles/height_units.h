#pragma once

#include <optional>
#include <string_view>

namespace tiles {

/// A unit of height that the tile maker turns into metres.
enum class HeightUnit { Metre, Foot, UsSurveyFoot };

/// Metres in one `unit`: 1, 0.3048 or 1200/3937.
double MetresPer(HeightUnit unit);

/// The unit's name on the console, in the plural: "metres", "feet", "US survey feet".
const char* UnitName(HeightUnit unit);

/// The unit that a raster band's unit type names ("m", "metre", "ft", "foot", "US survey foot",
/// "ftUS"), in any letter case and with blanks, hyphens or underscores between its words;
/// nothing for a name of a unit it does not know.
std::optional<HeightUnit> UnitNamed(std::string_view name);

/// The unit that --units names: "m", "ft" or "us-ft".
std::optional<HeightUnit> UnitOfOption(std::string_view name);

}  // namespace tiles
