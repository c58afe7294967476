// orolift-import: polygons of GIS vector data made into LWM2 sources, one for each cell.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "companion/command_line.h"
#include "companion/counted.h"
#include "companion/exit_status.h"
#include "companion/problem.h"
#include "companion/whole_files.h"
#include "import/area_pieces.h"
#include "import/layer_reading.h"
#include "import/source_text.h"

namespace {

namespace fs = std::filesystem;

// The rules told here are kept elsewhere: the names in SourceFileName, the CR LF ends in
// SourceText, the refusal to replace a file in main. A change to one of them needs its change here
// too.
constexpr const char kDescription[] =
    "Makes the polygons of GIS vector data into LWM2 sources that the converter orolift\n"
    "takes as they are: one source for each scenery cell that the polygons reach into.\n"
    "\n"
    "LAYER is any vector data that GDAL reads: GeoJSON, a GeoPackage, a Shapefile, an\n"
    "OpenStreetMap file (.osm.pbf or .osm; its layer multipolygons is read), in any\n"
    "coordinate system; every polygon is reprojected to longitude and latitude of WGS 84,\n"
    "made valid where it is not, and clipped with GEOS to each of the 32 by 32 areas of\n"
    "each cell it crosses. Each piece is written after the area line of its area, its\n"
    "points rounded to the nearest step of the lattice of 1/256 area; a piece left with\n"
    "fewer than 3 distinct points, or with no area, is dropped and counted. A polygon\n"
    "becomes polygons of its kind (1 water, 0 land), each of its holes a polygon of the\n"
    "other kind right after it; the feature's name is the comment of the header.\n"
    "\n"
    "--where gives OGR's attribute filter an SQL condition (\"natural = 'water'\"). With\n"
    "--kind-field the field's value 1 or water (any letter case) makes a feature water, 0\n"
    "or land makes it land, and a feature with another value is left out and counted; the\n"
    "names come from a field name (any letter case) where --name-field names no other.\n"
    "\n"
    "The source of cell 397/114 is C397114.LWM in DIR, with CR LF line ends; a file that\n"
    "is there already is not replaced without --overwrite.\n";

constexpr const char kFooter[] =
    "Example:\n"
    "  orolift-import lakes.gpkg --out sources\n"
    "  orolift-import region.osm.pbf --where \"natural='water'\" --out sources\n"
    "\n"
    "Output: a line for each layer read, a line for each cell (polygons, pieces, points,\n"
    "dropped pieces) and a summary.\n"
    "\n"
    "Exit status: 0 when every layer was read and every source written, 1 when a layer\n"
    "could not be read or a source not written, 2 on wrong usage.";

// The name, the features and the polygons are given for every layer passed in; each other count
// joins the line only when it is above zero. main calls this only for a layer whose `Error` is
// empty.
std::string LayerLine(const import::LayerRead& read) {
  std::string line = read.File + ", layer " + read.Layer + ": " +
                     companion::Counted(read.Features, "feature", "features") + ", " +
                     companion::Counted(read.Polygons, "polygon", "polygons");
  if (read.NotPolygons > 0)
    line +=
        ", " + companion::Counted(read.NotPolygons, "feature", "features") + " without a polygon";
  if (read.WithoutKind > 0)
    line += ", " + companion::Counted(read.WithoutKind, "feature", "features") +
            " without a kind left out";
  if (read.Unprojected > 0)
    line += ", " + companion::Counted(read.Unprojected, "feature", "features") +
            " that could not be reprojected left out";
  if (read.MadeValid > 0)
    line += ", " + companion::Counted(read.MadeValid, "polygon", "polygons") + " made valid";
  if (read.LongitudeLatitude)
    line +=
        " (no coordinate system: taken as WGS 84 longitude, "
        "latitude)";
  return line;
}

// The text has no line end, because main finishes the line in one of two ways: with a bare line
// end, or with the note that nothing is left to write.
std::string CellLineText(const import::CellPieces& cell) {
  return import::SourceFileName(cell.Cell) + "  cell " + CellText(cell.Cell) + ": " +
         companion::Counted(cell.Polygons, "polygon", "polygons") + ", " +
         companion::Counted(cell.Pieces.size(), "piece", "pieces") + ", " +
         companion::Counted(cell.Points(), "point", "points") + ", " +
         std::to_string(cell.Dropped) + " dropped";
}

// Keeps the folders of an input out of the origin comment: "data/lakes.gpkg" gives "lakes.gpkg".
std::string FileName(const std::string& path) {
  return fs::path(path).filename().string();
}

}  // namespace

int main(int argc, char** argv) {
  return companion::RunProgram("orolift-import", [&]() -> int {
    auto app = companion::NewCommandLine("orolift-import", kDescription, kFooter);
    // The options below are bound to these variables and fill them during ReadCommandLine, so they
    // must live until then; what they hold before is the default of an option that is not given.
    std::vector<std::string> inputs;
    std::string out_folder = ".";
    bool overwrite = false;
    std::string kind = "water";
    import::LayerChoice choice;
    app->add_option("LAYER", inputs, "vector data: a file, or a folder of Shapefiles")->required();
    app->add_option("--out", out_folder, "the folder of the sources (default: the current one)")
        ->type_name("DIR");
    app->add_flag("--overwrite", overwrite, "replace a source that is there already");
    // One `choice` serves every input, so these names are looked for in each LAYER.
    app->add_option("--layer", choice.Layers, "read only the layer NAME of each LAYER")
        ->type_name("NAME");
    app->add_option("--where", choice.Where, "read only the features that pass the filter SQL")
        ->type_name("SQL");
    // The check refuses any other word, and its empty description keeps the list of words out of
    // the help. `kind` is only a text; it becomes `choice.Kind` after the command line is read.
    app->add_option("--kind", kind, "the kind of every polygon: water (the default) or land")
        ->check(CLI::IsMember({"water", "land"}).description(""))
        ->type_name("KIND");
    app->add_option("--kind-field", choice.KindField, "each feature's kind from its field NAME")
        ->type_name("NAME");
    app->add_option("--name-field", choice.NameField, "the names from the field NAME")
        ->type_name("NAME");
    // A status given back ends the program here, before GDAL is started or any input read.
    if (std::optional<int> status =
            companion::ReadCommandLine(*app, argc, argv, std::cout, std::cerr))
      return *status;
    choice.Kind = kind == "land" ? import::kLand : import::kWater;

    import::StartGdal();
    // Tested before the first input, so that a long reading is not done for nothing when the
    // clipping cannot follow.
    if (!import::HaveGeos())
      companion::Fail(
          "this GDAL has no GEOS, which the clipping to areas needs (Debian's "
          "libgdal-dev has it)");

    // Once set to failed, the status is never set back: the inputs and cells after a failure are
    // still worked on, and the exit status tells of it at the end.
    int status = companion::kSucceeded;
    // Gathers the polygons of all inputs, since ReadPolygons adds to the end. They are cut only
    // after the loop, so that two inputs reaching into one cell share its source; cut input by
    // input, the second would find the file of the first already there.
    std::vector<import::InputPolygon> polygons;
    std::string origin;
    for (const std::string& input : inputs) {
      import::FileRead file = import::ReadPolygons(input, choice, polygons);
      // Leaves this input before its name joins `origin`, so the sources name no file that could
      // not be opened.
      if (!file.Error.empty()) {
        companion::Complain("orolift-import", file.Error);
        status = companion::kFailed;
        continue;
      }
      // Two inputs give "lakes.gpkg, region.osm.pbf". The same list goes into every source,
      // whichever of the inputs reach into its cell.
      if (!origin.empty()) origin += ", ";
      origin += FileName(input);
      for (const import::LayerRead& read : file.Layers) {
        // A layer that failed gets its complaint in place of its line; the other layers of the
        // file go on.
        if (!read.Error.empty()) {
          companion::Complain("orolift-import",
                              read.File + ", layer " + read.Layer + ": " + read.Error);
          status = companion::kFailed;
          continue;
        }
        std::cout << LayerLine(read) << "\n";
      }
    }

    std::vector<import::CellPieces> cells = import::CutIntoPieces(polygons);
    std::error_code error;
    // Without a cell there is nothing to write, and no folder is made. A folder that exists
    // already is no error.
    if (!cells.empty()) {
      fs::create_directories(out_folder, error);
      if (error) companion::Fail(out_folder + ": the folder cannot be made: " + error.message());
    }
    // The totals of pieces, points and dropped pieces take in every cell, also one whose source is
    // then refused or fails to be written.
    std::size_t written = 0, not_written = 0, pieces = 0, points = 0, dropped = 0;
    for (const import::CellPieces& cell : cells) {
      pieces += cell.Pieces.size();
      points += cell.Points();
      dropped += cell.Dropped;
      std::cout << CellLineText(cell);
      // A cell whose pieces were all dropped gets no file. It counts as neither written nor failed
      // and leaves the status alone, so the two counts of sources can add up to less than the
      // number of cells.
      if (cell.Pieces.empty()) {
        std::cout << ": nothing left to write\n";
        continue;
      }
      std::cout << "\n";
      fs::path path = fs::path(out_folder) / import::SourceFileName(cell.Cell);
      std::string why;
      // symlink_status looks at a link itself, so a link whose target is gone still counts as
      // there. With --overwrite the test is skipped, and the write is tried at once.
      if (!overwrite && fs::exists(fs::symlink_status(path, error))) {
        why = path.string() + ": there already (--overwrite replaces it)";
      } else if (companion::WriteWholeFile(path, import::SourceText(cell, origin), why)) {
        // Only a written source leaves the loop's body here; a file already there and a failed
        // write both go on to the complaint below, with their reason in `why`.
        ++written;
        continue;
      }
      companion::Complain("orolift-import", why);
      ++not_written;
      status = companion::kFailed;
    }
    std::cout << companion::Counted(written, "source", "sources") << " written";
    if (not_written > 0) std::cout << ", " << not_written << " not";
    // Counts the polygons as read, before the cutting: one that crosses two cells is one polygon
    // here, but has pieces in both.
    std::cout << " (" << companion::Counted(polygons.size(), "polygon", "polygons") << " in "
              << companion::Counted(cells.size(), "cell", "cells") << ": "
              << companion::Counted(pieces, "piece", "pieces") << ", "
              << companion::Counted(points, "point", "points") << ", " << dropped << " dropped)\n";
    // Sends out what is still buffered before the status is returned, so that a failed write shows
    // in the stream's state by then.
    std::cout.flush();
    return status;
  });
}
