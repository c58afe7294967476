/*
 * Turns the command line into one report on standard output. The arguments are first marked so
 * that texts such as "-inf" reach the parser as values, then parsed; after that either the cell
 * text or the two coordinates are checked and made into a report. Coordinates stay text until
 * then, so a message can quote what was typed. Wrong usage leaves through one helper that adds the
 * usage line and the hint to --help.
 */
#include "locate/program.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/arguments.h"
#include "companion/command_line.h"
#include "companion/exit_status.h"
#include "companion/problem.h"
#include "locate/place_report.h"

namespace {

constexpr const char kDescription[] =
    "Says where a place lies on the grid of the converter orolift: the scenery cell that\n"
    "holds it, the cell's corners and the cell line that a source of it starts with, the\n"
    "area of the cell and the place's Xp and Yp in it (the numbers of a point line), and the\n"
    "elevation tiles that the cell needs. With --cell it says the same of a cell.\n"
    "\n"
    "LON and LAT are degrees of WGS 84, east and north positive: LON from -180 to 180, LAT\n"
    "from -90 to 90. The point is the one of the lattice of 1/256 area nearest to the place,\n"
    "in the area that holds it; the converter's point conversion puts it back within half a\n"
    "step of the lattice of the place, where the line 'lattice' says.\n";

constexpr const char kFooter[] =
    "Example:\n"
    "  orolift-locate 6.1 49.6\n"
    "  orolift-locate --cell 401/116 --json\n\n"
    "Exit status: 0 when the place or cell is told, 2 on wrong usage.";

// The degrees that `text` writes as a decimal number ("6.1", "-75.5", "1e-3"; blanks around
// it are left out), or none for any other text: hexadecimal, "inf" and "nan" are no degrees.
std::optional<double> DecimalDegrees(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // `at` walks over the text and checks its shape before any conversion: sign, digits, point,
  // digits, exponent. The shape check is what keeps out words such as "inf" and "nan", which
  // from_chars would accept.
  std::size_t at = 0;
  // Skips a run of digits and returns how many there were, possibly none.
  auto digits = [&] {
    std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t whole = digits();
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = digits();
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, while ".", "-" and "inf"
  // end here.
  if (whole + fraction == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
    if (digits() == 0) return std::nullopt;
  }
  // Anything left over spoils the number: "0x10" stops at the x after one character, "5x"
  // likewise.
  if (at != text.size()) return std::nullopt;
  // from_chars takes a minus sign but no plus sign. The text cannot be empty here, since a digit
  // was found.
  if (text.front() == '+') text.remove_prefix(1);
  double degrees = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
  // For "1e400" from_chars stores no value. The infinity returned instead makes the caller answer
  // with the range message, not with the one for text that is no number.
  if (error == std::errc::result_out_of_range)
    return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;  // beyond any range of degrees
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return degrees;
}

// The arguments with each one that starts with '-' and a letter or a point (other than the help's
// -h) marked as a value by a blank before it, so that "-inf" is read as a place, as "inf" is, and
// not as an option of its own: orolift-locate has no other option of one letter.
std::vector<std::string> ValuesMarked(std::vector<std::string> args) {
  for (std::string& arg : args) {
    // Whatever follows "--" is left as it was typed.
    if (arg == "--") break;
    // "-.5" becomes " -.5", and DecimalDegrees drops the blank again. "-75.5" stays as it is
    // because a digit follows the minus, and "--json" because a second minus does. The cast is
    // needed since isalpha is undefined for negative char values.
    if (arg.size() > 1 && arg[0] == '-' &&
        (std::isalpha(static_cast<unsigned char>(arg[1])) || arg[1] == '.') && arg[1] != 'h')
      arg.insert(0, " ");
  }
  return args;
}

}  // namespace

namespace locate {

int RunLocate(int argc, char** argv) {
  return companion::RunProgram("orolift-locate", [&]() -> int {
    auto app = companion::NewCommandLine("orolift-locate", kDescription, kFooter);
    // Being optional, these tell an argument that was left out from one given as empty text; each
    // gets its own message.
    std::optional<std::string> longitude_text, latitude_text;
    std::string cell_text;
    bool json = false;
    app->add_option("LON", longitude_text, "the place's longitude in degrees, east positive");
    app->add_option("LAT", latitude_text, "the place's latitude in degrees, north positive");
    app->add_option("--cell", cell_text, "a cell instead of a place, as COLUMN/ROW (401/116)")
        ->type_name("X/Y");
    app->add_flag("--json", json, "write the facts as one JSON object, for scripts");
    // A status here means that the run ends with it and no report is made.
    if (std::optional<int> status = companion::ReadCommandLine(
            *app, ValuesMarked(companion::ProgramArguments(argc, argv)), std::cout, std::cerr))
      return *status;

    // The code below counts on this not returning: after a failed check it would go on to
    // dereference an empty optional.
    auto wrong = [&](const std::string& what) {
      companion::Fail(what + "\n" + companion::UsageLine(*app) + "\nTry 'orolift-locate --help'.",
                      companion::kWrongUsage);
    };
    locate::PlaceReport report;
    if (!cell_text.empty()) {
      // LON is declared before LAT, so checking it is enough to notice a place given beside
      // --cell.
      if (longitude_text) wrong("give either LON LAT or --cell, not both");
      std::optional<CellId> cell = ParseCellText(cell_text);
      if (!cell)
        wrong("--cell takes COLUMN/ROW, a column of 0 to 767 and a row of 0 to 511, not " +
              cell_text);
      report = locate::ReportCell(*cell);
    } else {
      if (!longitude_text || !latitude_text)
        wrong("give a place as LON LAT, or a cell with --cell");
      auto degrees = [&](const std::string& name, const std::string& text, double limit) {
        std::optional<double> value = DecimalDegrees(text);
        // Takes off the blank that ValuesMarked put in front, so that the message shows "-inf" as
        // it was typed.
        std::string shown = text.starts_with(" -") ? text.substr(1) : text;
        // Else the line ends in "not " and shows nothing of what was given.
        if (shown.find_first_not_of(' ') == std::string::npos)
          shown = shown.empty() ? "an empty argument" : "blanks only";
        if (!value) wrong(name + " must be a decimal number of degrees (6.1, -75.5), not " + shown);
        // The limits themselves are allowed: 180 and -90 pass, 181 and -90.5 do not. An infinity
        // from DecimalDegrees fails here too.
        if (!(std::abs(*value) <= limit))
          wrong(name + " must lie from -" + std::to_string(int(limit)) + " to " +
                std::to_string(int(limit)) + ", not " + shown);
        return *value;
      };
      double longitude = degrees("LON", *longitude_text, 180);
      double latitude = degrees("LAT", *latitude_text, 90);
      report = locate::ReportPlace(GeoPlace{longitude, latitude});
    }
    std::cout << (json ? locate::ReportJson(report) : locate::ReportText(report));
    // Buffered output may fail only when it is flushed, so the flush has to come before the
    // stream's state decides the exit status.
    std::cout.flush();
    return std::cout ? companion::kSucceeded : companion::kFailed;
  });
}

}  // namespace locate
