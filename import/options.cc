/*
 * Turns the command line into the settings that the import runs with, and holds the help text. One
 * function declares the options on a parser bound by reference to the caller's settings, so that
 * parsing fills most of them directly. Small text parsers refuse bad numbers and cells while the
 * line is read, and a callback then judges the box as a whole. The kind of the polygons is set
 * last, once parsing has let the program go on. An empty result means carry on; a value is the
 * status handed back to the caller.
 */
#include "import/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "companion/command_line.h"
#include "import/region.h"

namespace import {

namespace {

// Some rules told here are kept by the layer reading: OpenLayers picks multipolygons for
// OpenStreetMap data, KindOf takes 1, water, 0 and land, and Prepare falls back to a field name. A
// change to one of them has to be made in this text too.
constexpr const char kDescription[] =
    "Makes the polygons of GIS vector data into LWM2 sources that the converter orolift\n"
    "takes as they are: one source for each scenery cell that the polygons reach into, or\n"
    "for each cell of a region (--bbox, --cell, --cells-of).\n"
    "\n"
    "LAYER is any vector data that GDAL reads: GeoJSON, a GeoPackage, a Shapefile, an\n"
    "OpenStreetMap file (.osm.pbf or .osm; its layer multipolygons is read), in any\n"
    "coordinate system; every polygon is reprojected to longitude and latitude of WGS 84,\n"
    "split at the antimeridian where it crosses it, and cut with GEOS into its rows of cells,\n"
    "its cells and the 32 by 32 areas of each cell; each area's piece is made valid where it\n"
    "is not. Each piece is written after the area line of its area, its points rounded to\n"
    "the nearest step of the lattice of 1/256 area; a piece left with fewer than 3 distinct\n"
    "points, or with no area, is dropped and counted. A polygon becomes polygons of its kind\n"
    "(1 water, 0 land), each of its holes a polygon of the other kind right after it; the\n"
    "feature's name is the comment of the header.\n"
    "\n"
    "--where gives OGR's attribute filter an SQL condition (\"natural = 'water'\"). With\n"
    "--kind-field the field's value 1 or water (any letter case) makes a feature water, 0\n"
    "or land makes it land, and a feature with another value is left out and counted; the\n"
    "names come from a field name (any letter case) where --name-field names no other.\n"
    "\n"
    "With a region only the features that reach into it are read (a GeoPackage's or a\n"
    "Shapefile's spatial index skips the rest), and every cell of it gets its source, also\n"
    "one that no polygon reaches. The source of cell 397/114 is C397114.LWM in DIR, with\n"
    "CR LF line ends; a file that is there already is not replaced without --overwrite.\n";

constexpr const char kFooter[] =
    "Examples:\n"
    "  orolift-import lakes.gpkg --out sources\n"
    "  orolift-import seas.geojson --bbox 4 52.5 6 54.5 --out coast\n"
    "  orolift-import region.osm.pbf --where \"natural='water'\" --cell 397/114\n"
    "  orolift-import new-lakes.gpkg --out sources --overwrite --cells-of sources/*.LWM\n"
    "\n"
    "Output: the region, a line for each cell (polygons, pieces, points, dropped pieces),\n"
    "a line for each layer read and a summary; on a terminal a progress line.\n"
    "\n"
    "Exit status: 0 when every layer was read, every polygon taken and every source\n"
    "written, 1 when a layer could not be read, a polygon or a piece was left out as\n"
    "unusable or a source not written, 2 on wrong usage.";

// The whole text has to be one finite number: "52.5" gives 52.5, while "52.5N" stops before the N
// and gives none. std::from_chars ignores the locale, so the decimal sign is always a point, and
// it takes neither leading spaces nor a plus sign.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // std::from_chars also reads "inf" and "nan" without an error, so only the test for a finite
  // value keeps these out; "1e999" fails earlier, as out of range.
  if (text.empty() || error != std::errc() || at != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Zero is refused like a negative number, so "--min-area 0" is an error and no way to switch the
// limit off.
std::optional<double> Positive(std::string_view text) {
  std::optional<double> value = Number(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// What counts as a cell is settled by ParseCellText alone; the message given with --cell repeats
// the ranges in words and has to agree with it.
std::optional<CellId> Cell(std::string_view text) {
  return ParseCellText(text);
}

}  // namespace

// Box has to be empty on entry, since the box's numbers are appended to it and its first four are
// then checked.
std::optional<int> ReadOptions(const std::vector<std::string>& args, Options& options,
                               std::ostream& out, std::ostream& err) {
  auto app = companion::NewCommandLine("orolift-import", kDescription, kFooter);
  // Kept as text while parsing, because the option takes a word and LayerChoice holds a number; it
  // must outlive the parse, which writes into it.
  std::string kind = "water";
  LayerChoice& choice = options.Choice;
  app->add_option("LAYER", options.Inputs, "vector data: a file, or a folder of Shapefiles")
      ->required();
  app->add_option("--out", options.OutFolder,
                  "the folder of the sources (default: the current one)")
      ->type_name("DIR");
  app->add_flag("--overwrite", options.Overwrite, "replace a source that is there already");
  app->add_option("--layer", choice.Layers, "read only the layer NAME of each LAYER")
      ->type_name("NAME");
  app->add_option("--where", choice.Where, "read only the features that pass the filter SQL")
      ->type_name("SQL");
  // IsMember compares letter case too, so "Water" is refused here, unlike a value of the kind
  // field. The emptied description keeps the list of words out of the help, which shows KIND
  // alone.
  app->add_option("--kind", kind, "the kind of every polygon: water (the default) or land")
      ->check(CLI::IsMember({"water", "land"}).description(""))
      ->type_name("KIND");
  app->add_option("--kind-field", choice.KindField, "each feature's kind from its field NAME")
      ->type_name("NAME");
  app->add_option("--name-field", choice.NameField, "the names from the field NAME")
      ->type_name("NAME");

  const char* region = "Region";
  // The four values stay texts at first, so that a refusal can quote the word as it was typed.
  app->add_option("--bbox", options.BoxTexts,
                  "the cells of a box in degrees (WEST > EAST: across 180)")
      ->expected(4)
      ->option_text("WEST SOUTH EAST NORTH")
      ->check(CLI::Validator(
          [](std::string& value) {
            // An empty string tells CLI11 that the value passes, and other text is the error it
            // reports. The test asks whether there is a number, not what it is, so 0 degrees
            // passes.
            return Number(value) ? "" : value + " is not a number of degrees";
          },
          ""))
      ->group(region);
  companion::AddValueOption(*app, region, "--cell", "X/Y", options.Cells, Cell,
                            "is not a cell like 397/114 (column 0 to 767, row 0 to 511)",
                            "the cell X/Y; may be given again");
  app->add_option("--cells-of", options.CellsOf,
                  "the cells named by the cell lines of these sources")
      ->option_text("SOURCE...")
      ->check(CLI::Validator(
          [](std::string& value) {
            return companion::NameGiven(value) ? "" : "an empty name is no file";
          },
          ""))
      ->group(region);

  const char* cutting = "Cutting";
  companion::AddValueOption(*app, cutting, "-j,--jobs", "N", options.Jobs, companion::JobCount,
                            companion::WrongJobCount(),
                            "cut on N threads (default: as many as there are processors)");
  companion::AddValueOption(*app, cutting, "--min-area", "SQUARE_METRES", options.SmallestArea,
                            Positive, "is not an area in square metres above 0",
                            "leave out polygons and holes smaller than that");
  companion::AddValueOption(*app, cutting, "--simplify", "METRES", options.Tolerance, Positive,
                            "is not a distance in metres above 0",
                            "simplify each polygon first, its topology kept, to that tolerance");
  // Runs after the checks of the single values, so each text is known to be a number and can be
  // dereferenced without a test. What is left to judge is how the four fit together.
  app->callback([&] {
    if (options.BoxTexts.empty()) return;
    for (const std::string& text : options.BoxTexts) options.Box.push_back(*Number(text));
    // A region for trial only: AddBox is called for its message, and the region goes when the
    // callback ends.
    Region test;
    std::string wrong =
        AddBox(test, options.Box[0], options.Box[1], options.Box[2], options.Box[3]);
    // CLI11's own error type, so a box that does not fit leaves the parse in the same way as a
    // value that fails its check.
    if (!wrong.empty()) throw CLI::ValidationError("--bbox", wrong);
  });
  if (std::optional<int> status = companion::ReadCommandLine(*app, args, out, err)) return status;
  // The check on --kind lets only two words through, so whatever is not "land" is water here, the
  // default included.
  choice.Kind = kind == "land" ? kLand : kWater;
  return std::nullopt;
}

}  // namespace import
