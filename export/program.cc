/*
 * Runs the command line of the export from arguments to exit status. RunExport parses the options,
 * settles the output names and refuses those that clash with an input or an existing file, before
 * it reads anything. It then reads the inputs one by one, passing over those that fail, and gives
 * the rest to WriteGisLayers in a single call. One unreadable input therefore still leaves an
 * output, but the exit status tells of it.
 */
#include "export/program.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "companion/command_line.h"
#include "companion/counted.h"
#include "companion/exit_status.h"
#include "companion/file_names.h"
#include "companion/file_patterns.h"
#include "companion/gdal_start.h"
#include "companion/problem.h"
#include "companion/unfinished_files.h"
#include "export/gis_layers.h"

namespace {

namespace fs = std::filesystem;

// This text names the fields and their meaning as WriteGisLayers creates them, so a change to the
// fields there needs one here.
constexpr const char kDescription[] =
    "Writes the polygons of files of the converter orolift as a GIS layer in longitude and\n"
    "latitude of WGS 84, so that a desktop GIS shows them beside its other layers: an LWM2\n"
    "source, a temporary file such as TEMP1.TMP (heights in metres) or an output (*.ASM,\n"
    "heights scaled to 0..255). Each file is read as the converter reads it, and each point\n"
    "placed where the converter's point conversion places it in its cell.\n"
    "\n"
    "The layer polygons has a feature for each polygon block: its file, the line of its\n"
    "header, its cell and area, its kind (1 water, 0 land), the header's comment as name,\n"
    "its count of points, what its heights are (metres, scaled or none), and its lowest and\n"
    "highest height (height_low, height_high in metres) or value (value_low, value_high,\n"
    "0..255). Where a file has heights in metres the geometries have them as Z (0 for the\n"
    "points of other files). With --points the layer points has a feature for each point:\n"
    "its file and line, cell, area, kind, the line of its polygon's header, Xp, Yp, and its\n"
    "height in metres or its value 0..255.\n"
    "\n"
    "OUT is a GeoPackage (.gpkg), which holds both layers, or GeoJSON (.geojson), whose\n"
    "points go to a file of their own beside it (lakes.geojson, lakes-points.geojson). Each\n"
    "is written under a name of its own, read back and renamed when it is whole; an output\n"
    "that is there already is replaced only then, and only with --overwrite.\n";

// The statuses promised here are those that RunExport returns or passes to Fail; keep them in
// step.
constexpr const char kFooter[] =
    "Example:\n"
    "  orolift-export LAKES.LWM TEMP1.TMP -o lakes.gpkg --points\n"
    "\n"
    "Exit status: 0 when every file was read and OUT written, 1 when a file could not be\n"
    "read (OUT holds the others; none when none could) or OUT not written, 2 on wrong usage.";

// The wording for the line printed about each input; the layers' own field "heights" gets its
// shorter words from HeightsOf.
const char* FormText(companion::LwmForm form) {
  switch (form) {
    case companion::LwmForm::Temporary:
      return "temporary file, heights in metres";
    case companion::LwmForm::Output:
      return "output, heights scaled to 0..255";
    case companion::LwmForm::Source:
      break;
  }
  return "source, no heights";
}

}  // namespace

namespace lwm_export {

int RunExport(int argc, char** argv) {
  return companion::RunProgram("orolift-export", [&]() -> int {
    auto app = companion::NewCommandLine("orolift-export", kDescription, kFooter);
    // The options store into these variables by reference, so they must live until the command
    // line is read.
    std::vector<std::string> names;
    std::string out;
    bool points = false, overwrite = false;
    app->add_option("FILE", names, "a source, a temporary file or an output of the converter")
        ->required();
    app->add_option("-o,--output", out, "the GIS file to write, .gpkg or .geojson")
        ->required()
        ->type_name("OUT");
    app->add_flag("--points", points, "write the points as a layer too");
    app->add_flag("--overwrite", overwrite, "replace OUT when it is there already");
    // A status here means that the run is over already, so nothing below may happen.
    if (std::optional<int> status =
            companion::ReadCommandLine(*app, argc, argv, std::cout, std::cerr))
      return *status;
    // Expanded before the checks below, so that an output is compared with the files a pattern
    // stands for and not with the pattern.
    companion::ExpandPatternsOrFail(names);
    companion::EndAtInterrupts("orolift-export");
    std::optional<lwm_export::GisFormat> format = lwm_export::FormatOfName(out);
    if (!format)
      companion::Fail("OUT must end in .gpkg or .geojson, not " + out + "\n" +
                          companion::UsageLine(*app) + "\nTry 'orolift-export --help'.",
                      companion::kWrongUsage);

    // A second entry exists only for GeoJSON with points; the closing message relies on that to
    // say where the points went.
    std::vector<std::string> outputs = {out};
    if (points && *format == lwm_export::GisFormat::GeoJson)
      outputs.push_back(lwm_export::PointsFileOf(out));
    // Nothing is touched before the outputs are known to be writable: an output that is one of
    // the inputs is refused, one that is there already kept without --overwrite. A file there is
    // replaced only at the end, by the finished file's rename.
    for (const std::string& output : outputs) {
      // Selects the overloads that do not throw. If a path cannot be examined, the comparison
      // below is simply false, and an input that is missing is reported when it is read.
      std::error_code error;
      const fs::path path = companion::PathOf(output);
      // symlink_status looks at the link itself, so a link whose target is missing still counts as
      // a file that is there.
      if (!fs::exists(fs::symlink_status(path, error))) continue;
      for (const std::string& name : names)
        if (fs::equivalent(path, companion::PathOf(name), error))
          companion::Fail(output + ": it is the input " + name +
                          "; the output needs a name of its own");
      if (!overwrite) companion::Fail(output + ": there already (--overwrite replaces it)");
    }

    // Once set to kFailed it stays so, even when the remaining files are exported.
    int status = companion::kSucceeded;
    std::vector<lwm_export::ExportedFile> files;
    std::size_t polygons = 0, point_count = 0;
    for (const std::string& name : names) {
      lwm_export::ExportedFile file;
      std::string error;
      if (!lwm_export::ReadExportedFile(name, file, error)) {
        companion::Complain("orolift-export", "cannot read " + error);
        status = companion::kFailed;
        continue;
      }
      // Printed before the move below, which leaves `file` without its contents.
      std::cout << name << ": " << FormText(file.Form) << ", cell "
                << (file.File.Located.Found ? CellText(file.File.Located.Cell)
                                            : "none (the corner taken at 0, 0)")
                << ", " << companion::Counted(file.File.Polygons.size(), "polygon", "polygons")
                << ", " << companion::Counted(file.File.Points.size(), "point", "points") << "\n";
      polygons += file.File.Polygons.size();
      point_count += file.File.Points.size();
      files.push_back(std::move(file));
    }

    // When no file could be read there is nothing to write: an empty output would only take the
    // place of one that may be there.
    if (files.empty()) companion::Fail(out + ": not written, as no file could be read");
    // The drivers must be there before WriteGisLayers asks for one by name. Reading the inputs did
    // not need them, so a run that ends earlier never starts GDAL.
    companion::StartGdal();
    std::string why = lwm_export::WriteGisLayers(out, *format, points, files, overwrite);
    if (!why.empty()) companion::Fail(why);
    // These totals cover only the files that were read, and WriteGisLayers has compared the same
    // numbers with the features it read back.
    std::cout << "wrote " << out << ": " << companion::Counted(polygons, "polygon", "polygons");
    if (points)
      std::cout << ", " << companion::Counted(point_count, "point", "points") << " in "
                << (outputs.size() > 1 ? outputs[1] : "the layer points");
    std::cout << "\n";
    std::cout.flush();
    // May be kFailed although the output was written, when an input was passed over.
    return status;
  });
}

}  // namespace lwm_export
