// orolift-view: draws a file of the converter over its scenery cell as an SVG picture.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "companion/lwm_file.h"
#include "companion/problem.h"
#include "companion/whole_files.h"
#include "orolift_version.h"
#include "view/marks.h"
#include "view/options.h"
#include "view/picture.h"
#include "view/relief.h"
#include "view/svg_text.h"
#ifdef OROLIFT_VIEW_RELIEF
#include "view/png_image.h"
#endif
#ifdef OROLIFT_VIEW_PNG
#include "view/picture_png.h"
#endif

namespace {

constexpr int kDrawn = 0;
constexpr int kCannotRead = 1;
constexpr int kWrongUsage = 2;

void Complain(const std::string& text) {
  std::fprintf(stderr, "orolift-view: %s\n", text.c_str());
}

int Draw(const view::Options& options) {
  std::string picture_name =
      options.Picture.empty() ? view::PictureNameFor(options.File) : options.Picture;
  if (picture_name == options.File) {
    Complain("the picture would replace " + options.File + "; name it with -o");
    return kWrongUsage;
  }
  std::optional<view::PictureKind> kind = view::PictureKindOf(picture_name);
  if (!kind) {
    Complain("the picture's name ends in .svg or .png, not " + picture_name);
    return kWrongUsage;
  }
#ifndef OROLIFT_VIEW_PNG
  if (*kind == view::PictureKind::Png) {
    Complain(
        "this orolift-view was built without librsvg (Debian package librsvg2-dev): it "
        "writes SVG pictures only, not " +
        picture_name);
    return kWrongUsage;
  }
#endif

  companion::LwmFile file;
  companion::LwmError error;
  if (!companion::ReadLwmFile(options.File, file, error)) {
    Complain("cannot read " + companion::LwmErrorText(error));
    return kCannotRead;
  }

  companion::LwmForm form = companion::FormOf(file);
  if (file.Lwm3 && options.Heights == view::HeightsRule::Scaled) form = companion::LwmForm::Output;
  if (file.Lwm3 && options.Heights == view::HeightsRule::Metres)
    form = companion::LwmForm::Temporary;
  view::Marks marks = view::MarkFile(file, form, options.SpreadMetres);

  view::PictureOptions drawing;
  drawing.FileName = options.File;
  drawing.DotLimit = options.DotLimit;
  drawing.SpreadMetres = options.SpreadMetres;
  view::Relief relief;
  if (options.Shade) {
    relief = view::MakeRelief(file.Corner, options.TileFolder);
#ifdef OROLIFT_VIEW_RELIEF
    drawing.Shading = &relief;
    drawing.ReliefPng = view::Base64(
        view::EncodePng(relief.Columns, relief.Rows, relief.Shades, view::ReliefPalette()));
    drawing.TileFolder = options.TileFolder;
#endif
  }

  std::string picture = view::DrawPicture(file, marks, drawing);
#ifdef OROLIFT_VIEW_PNG
  if (*kind == view::PictureKind::Png) picture = view::RenderPng(picture);
#endif
  companion::WriteWholeFile(picture_name, picture);
  std::string done = "wrote " + picture_name + ": ";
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
  std::printf("%s\n", done.c_str());
  return kDrawn;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  view::Options options;
  if (std::string wrong = view::ParseOptions(arguments, options); !wrong.empty()) {
    Complain(wrong);
    std::fprintf(stderr, "Try 'orolift-view --help'.\n");
    return kWrongUsage;
  }
  if (options.Help) {
    std::fputs(view::kUsage, stdout);
    return kDrawn;
  }
  if (options.Version) {
    std::printf("orolift-view %s\n", kOroliftVersion);
    return kDrawn;
  }
#ifndef OROLIFT_VIEW_RELIEF
  if (options.Shade) {
    Complain("this orolift-view was built without libpng (Debian package libpng-dev): no --tiles");
    return kWrongUsage;
  }
#endif
  return companion::RunProgram("orolift-view", [&] { return Draw(options); });
}
