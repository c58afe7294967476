/*
 * Turns a command line into a picture file and a one-line report. RunView reads the options and
 * refuses what the build cannot do, then hands them to Draw. Draw settles the picture's name and
 * kind first, reads the file, marks its points and polygons, adds a relief when a tile folder is
 * given, and builds the whole picture in memory before writing it. The marks are shared by the
 * picture and the report, so they must be complete before either is made.
 */
#include "view/program.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failures.h"
#include "companion/command_line.h"
#include "companion/exit_status.h"
#include "companion/failure_texts.h"
#include "companion/file_names.h"
#include "companion/lwm_file.h"
#include "companion/polygon_facts.h"
#include "companion/problem.h"
#include "companion/tile_masks.h"
#include "companion/unfinished_files.h"
#include "companion/whole_files.h"
#include "view/marks.h"
#include "view/options.h"
#include "view/picture.h"
#include "view/relief.h"
#include "view/svg_text.h"
#ifdef OROLIFT_VIEW_PNG
#include "view/picture_png.h"
#endif

namespace {

// The name the picture goes under, and what it is written as; a wrong one ends the program
// before anything is read.
std::string PictureName(const view::Options& options, view::PictureKind& kind) {
  std::string name = options.Picture.empty() ? view::PictureNameFor(options.File) : options.Picture;
  // The same file under another name (./A.svg for A.svg, a link) is replaced all the same.
  std::error_code unknown;
  // The plain comparison comes first and needs no file on disk. `equivalent` gives false and sets
  // `unknown` when it cannot compare, as when the picture does not exist yet, so a new name passes
  // and nothing is thrown.
  if (name == options.File || std::filesystem::equivalent(name, options.File, unknown))
    companion::Fail("the picture would replace " + options.File +
                        (options.Picture.empty() ? "; name it with -o" : "; -o names another file"),
                    companion::kWrongUsage);
  // A name derived from the input passes the same test as one given with -o.
  std::optional<view::PictureKind> by_name = view::PictureKindOf(name);
  if (!by_name)
    companion::Fail("the picture's name ends in .svg or .png, not " + name, companion::kWrongUsage);
#ifndef OROLIFT_VIEW_PNG
  if (*by_name == view::PictureKind::Png)
    companion::Fail(
        std::string(OROLIFT_VIEW_WITHOUT_PNG) + ": it writes SVG pictures only, not " + name,
        companion::kWrongUsage);
#endif
  // Set only after every check has passed; Draw relies on it to choose between SVG and PNG.
  kind = *by_name;
  return name;
}

// "wrote LAKES.svg: 7 polygons, 64 points; marked: 0 voids, 0 outside the cell, 0 polygons
// spread".
std::string Done(const std::string& name, const companion::LwmFile& file,
                 const view::Marks& marks) {
  std::string done = "wrote " + name + ": ";
  view::AppendCount(done, file.Polygons.size());
  done += file.Polygons.size() == 1 ? " polygon, " : " polygons, ";
  view::AppendCount(done, file.Points.size());
  done += file.Points.size() == 1 ? " point; marked: " : " points; marked: ";
  view::AppendCount(done, marks.Voids);
  done += marks.Voids == 1 ? " void, " : " voids, ";
  view::AppendCount(done, marks.Outside);
  done += " outside the cell, ";
  view::AppendCount(done, marks.SpreadPolygons);
  done += marks.SpreadPolygons == 1 ? " polygon spread" : " polygons spread";
  // Added only when Draw has counted the points on invented samples, for example ", 3 points on
  // invented samples". Without the count the report stays silent instead of claiming zero.
  if (marks.InventedKnown) {
    done += ", ";
    view::AppendCount(done, marks.Invented.All());
    done += marks.Invented.All() == 1 ? " point" : " points";
    done += " on invented samples";
  }
  return done;
}

// Works from the input to the written picture in one pass. Any failure on the way ends the run
// through companion::Fail, so the report is printed only after the picture has been written.
int Draw(const view::Options& options) {
  view::PictureKind kind = view::PictureKind::Svg;
  std::string name = PictureName(options, kind);
  companion::LwmFile file = companion::ReadLwmFile(options.File);

  // The form found in the file stands unless it is an Lwm3 file and the options fix how its
  // heights are read. For other files the Heights option changes nothing here.
  companion::LwmForm form = companion::FormOf(file);
  if (file.Lwm3 && options.Heights == view::HeightsRule::Scaled) form = companion::LwmForm::Output;
  if (file.Lwm3 && options.Heights == view::HeightsRule::Metres)
    form = companion::LwmForm::Temporary;
  // Each polygon's kind and name from its header, as the passes leave them.
  std::vector<companion::HeaderFacts> headers;
  // A Failure carries only a number; it is turned into a message that names the input file.
  try {
    headers = companion::HeaderFactsOf(options.File, file);
  } catch (const Failure& failure) {
    companion::Fail("cannot read " + companion::FailureAbout(options.File, failure.Number));
  }
  // `headers` is moved from and must not be used afterwards. The last argument is true unless
  // --flag-spread was given.
  view::Marks marks =
      view::MarkFile(file, form, options.SpreadMetres, std::move(headers), !options.SpreadAny);

  view::PictureOptions drawing;
  drawing.FileName = options.File;
  drawing.DotLimit = options.DotLimit;
  drawing.SpreadMetres = options.SpreadMetres;
  // Declared outside the block below because `drawing` keeps only a pointer to it, which
  // DrawPicture still follows.
  view::Relief relief;
  if (!options.TileFolder.empty()) {
    relief = view::MakeRelief(file.Corner, options.TileFolder);
    drawing.Shading = &relief;
    drawing.TileFolder = options.TileFolder;
    // A source has no heights yet, so none of its points can rest on an invented sample; it gets
    // the relief but no count.
    if (form != companion::LwmForm::Source) {
      companion::CellMasks masks;
      std::string error;
      if (!companion::ReadCellMasks(file.Corner, options.TileFolder, masks, error))
        companion::Fail(error);
      // Both fields are set together, after MarkFile and before DrawPicture, because the title
      // block and the report read the count only when InventedKnown is true.
      marks.InventedKnown = true;
      marks.Invented = companion::CountInventedPoints(file, masks);
    }
  }

  std::string picture = view::DrawPicture(file, marks, drawing);
#ifdef OROLIFT_VIEW_PNG
  // Replaces the SVG text with the PNG bytes made from it. In a build without PNG, PictureName has
  // already refused that kind.
  if (kind == view::PictureKind::Png) picture = view::RenderPng(picture);
#endif
  // The first step that touches the named picture: a failure in reading, drawing or rendering ends
  // the run before it, leaving an earlier picture as it was.
  companion::WriteWholeFile(companion::PathOf(name), picture);
  std::printf("%s\n", Done(name, file, marks).c_str());
  return companion::kSucceeded;
}

}  // namespace

namespace view {

int RunView(int argc, char** argv) {
  return companion::RunProgram("orolift-view", [&] {
    view::Options options;
    std::unique_ptr<CLI::App> app = view::CommandLine(options);
    // A status here means the run is over, and it is returned as it is; an empty one lets the run
    // go on.
    if (std::optional<int> status =
            companion::ReadCommandLine(*app, argc, argv, std::cout, std::cerr))
      return *status;
    // Asked only after the command line has been read, since the count is of the options actually
    // given.
    options.SpreadAny = app->count("--flag-spread") > 0;
#ifndef OROLIFT_VIEW_RELIEF
    if (!options.TileFolder.empty())
      companion::Fail(
          "this orolift-view was built without libpng (Debian package libpng-dev): no --tiles",
          companion::kWrongUsage);
#endif
    // Comes before Draw, so that it is in force while files are read and the picture is written.
    companion::EndAtInterrupts("orolift-view");
    return Draw(options);
  });
}

}  // namespace view
