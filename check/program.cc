/*
 * Runs the check from command line to exit status. The arguments fill the file list and one set of
 * options that holds for every file; then the files are checked one after the other, in the order
 * of the list. Findings flow straight from CheckFile through a callback into the Report, and the
 * counts CheckFile returns are added once that file is done. The Report's totals over all files
 * then decide the status.
 */
#include "check/program.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "check/file_check.h"
#include "check/report.h"
#include "companion/command_line.h"
#include "companion/exit_status.h"
#include "companion/file_patterns.h"
#include "companion/problem.h"

namespace check {

namespace {

constexpr char kDescription[] =
    "Tells, line by line, what the converter orolift will do with scenery files that their\n"
    "designer most likely did not mean. Each file is read with the converter's own rules, as\n"
    "the converter would convert it.\n"
    "\n"
    "A file is an LWM2 source or an LWM3 file, as its first polygon header says; one without\n"
    "any goes by its name (*.TMP and *.ASM are LWM3). A source is checked as converted with\n"
    "heights from the elevation tiles (the menu answer Enter), or with --no-heights as with\n"
    "the menu answer 2. An LWM3 file is checked as the menu answer t takes it: any *.ASM as an\n"
    "output, its heights scaled to 0..255, any other (TEMP1.TMP) as a temporary file, its\n"
    "heights in metres.\n"
    "\n"
    "Each finding is one line, FILE:LINE: what, and what the converter does (FILE: alone for\n"
    "the file as a whole; lines are counted as the converter reads them). A summary line\n"
    "follows: files, lines, polygons, points and findings.\n";

// The numbers are written out by hand, so they must change together with the constants that
// Report::Status and the usage failure below give back.
constexpr char kFooter[] =
    "Exit status:\n"
    "  0  no findings\n"
    "  1  findings, but the converter converts every file\n"
    "  2  wrong usage\n"
    "  3  a file the converter could not convert: it cannot read it, or would end the run on "
    "it";

}  // namespace

int RunCheck(int argc, char** argv) {
  return companion::RunProgram("orolift-check", [&] {
    std::unique_ptr<CLI::App> app =
        companion::NewCommandLine("orolift-check", kDescription, kFooter);
    std::vector<std::string> files;
    bool json = false;
    CheckOptions options;
    app->add_option("SOURCE", files, "LWM2 sources, temporary files, outputs")->required();
    app->add_flag("--json", json, "Write one JSON document: findings, files, summary");
    app->add_flag("--no-heights", options.NoHeights,
                  "Check sources as converted without heights (menu answer 2)");
    app->add_option("--tiles", options.TileFolder,
                    "The folder of the tiles a source is converted with: tiles missing there,\n"
                    "and points whose height the tiles invented, are findings")
        ->type_name("DIR");
    // A status here means the run is over before any file is checked, and it becomes the exit
    // status; no value means the options are set and the run goes on.
    if (std::optional<int> status =
            companion::ReadCommandLine(*app, argc, argv, std::cout, std::cerr))
      return *status;
    // Without heights no tile is read, so a folder given as well could yield no findings about
    // tiles and its silence would mislead. The pair is refused instead.
    if (options.NoHeights && !options.TileFolder.empty())
      companion::Fail(
          "--tiles checks the heights a source gets from the tiles; --no-heights gets none\n" +
              companion::UsageLine(*app) + "\nTry 'orolift-check --help'.",
          companion::kWrongUsage);
    // Comes before the Report is made, since its constructor begins the JSON document: a failure
    // up to here leaves no half-written document on the output.
    companion::ExpandPatternsOrFail(files);

    // Each finding is written as it is found: the check of a large file holds none of them.
    Report report(std::cout, json);
    for (const std::string& file : files) {
      // The callback runs while CheckFile is still reading, so all findings of a file are written
      // before its counts are added below.
      FileReport checked =
          CheckFile(file, options, [&](const Finding& finding) { report.Write(file, finding); });
      // A file that could not be read through is a failure of the run, told where failures go.
      if (!checked.ReadFailure.empty()) {
        // Has to be set before Add, which counts it: a file read only in part then gives the
        // unconvertible status even when no finding was made.
        checked.Unconvertible = true;
        companion::Complain("orolift-check", file + ": " + checked.ReadFailure);
      }
      report.Add(checked);
    }
    int status = report.Finish();
    std::cout << std::flush;
    return status;
  });
}

}  // namespace check
