// orolift-locate: where a place lies on the converter's grid of cells, areas and points.
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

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

}  // namespace

// Reads the command line, checks it, builds one report from either a cell or a place, and prints
// it as text or JSON. The lambda's return value is the exit status handed to RunProgram.
int main(int argc, char** argv) {
  return companion::RunProgram("orolift-locate", [&]() -> int {
    auto app = companion::NewCommandLine("orolift-locate", kDescription, kFooter);
    // Optional, because 0 is a valid longitude and latitude and could not stand for "not given".
    std::optional<double> longitude, latitude;
    std::string cell_text;
    bool json = false;
    app->add_option("LON", longitude, "the place's longitude in degrees, east positive");
    app->add_option("LAT", latitude, "the place's latitude in degrees, north positive");
    app->add_option("--cell", cell_text, "a cell instead of a place, as COLUMN/ROW (401/116)")
        ->type_name("X/Y");
    app->add_flag("--json", json, "write the facts as one JSON object, for scripts");
    // A status here means that the run is already decided, as with --help, and nothing is left to
    // report.
    if (std::optional<int> status =
            companion::ReadCommandLine(*app, argc, argv, std::cout, std::cerr))
      return *status;

    // The code after a failed check goes on to use the very value that was found missing, such as
    // `*cell`, so this relies on Fail not returning.
    auto wrong = [&](const std::string& what) {
      companion::Fail(what + "\n" + companion::UsageLine(*app) + "\nTry 'orolift-locate --help'.",
                      companion::kWrongUsage);
    };
    locate::PlaceReport report;
    if (!cell_text.empty()) {
      // Looking at the longitude is enough: positional arguments are filled in order, so a
      // latitude never comes without one.
      if (longitude) wrong("give either LON LAT or --cell, not both");
      std::optional<CellId> cell = ParseCellText(cell_text);
      if (!cell)
        wrong("--cell takes COLUMN/ROW, a column of 0 to 767 and a row of 0 to 511, not " +
              cell_text);
      report = locate::ReportCell(*cell);
    } else {
      if (!longitude || !latitude) wrong("give a place as LON LAT, or a cell with --cell");
      // A NaN compares false with everything and would pass the range check alone, hence isfinite.
      // The limits themselves are allowed: 180 passes, 181 does not.
      if (!std::isfinite(*longitude) || std::abs(*longitude) > 180)
        wrong("LON must lie from -180 to 180, not " + locate::DegreesText(*longitude));
      if (!std::isfinite(*latitude) || std::abs(*latitude) > 90)
        wrong("LAT must lie from -90 to 90, not " + locate::DegreesText(*latitude));
      report = locate::ReportPlace(GeoPlace{*longitude, *latitude});
    }
    std::cout << (json ? locate::ReportJson(report) : locate::ReportText(report));
    // Output may wait in a buffer; flushing first lets a failed write show in the stream's state,
    // which then chooses the exit status.
    std::cout.flush();
    return std::cout ? companion::kSucceeded : companion::kFailed;
  });
}
