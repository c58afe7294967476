/*
 * Turns the program's arguments into an Options and works out picture names. Each small parser
 * takes an option's text and returns nothing for text it refuses; CommandLine ties the parser to
 * the field it fills and to the words that say what the option takes. The app is bound to the
 * caller's Options by reference, so that object must outlive it and holds the user's choices only
 * once the app has parsed the arguments. PictureKindOf and PictureNameFor work on names alone and
 * never touch a file.
 */
#include "view/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/texts.h"
#include "companion/command_line.h"

namespace view {

namespace {

constexpr char kDescription[] =
    "Draws a file of the converter as a picture of its scenery cell: the cell and its 32 by 32\n"
    "areas, the elevation tiles that cross it, the degrees of its edges, every polygon, and\n"
    "every point where the converter placed it, coloured by its height.\n"
    "\n"
    "FILE is an LWM3 file or an LWM2 source. An LWM3 file named *.ASM (any letter case, such\n"
    "as OUTPUT.ASM) is an output, its heights scaled to 0..255; any other LWM3 file, such as\n"
    "TEMP1.TMP, is a temporary file, its heights in metres. An LWM2 source has no heights yet\n"
    "and is drawn flat. The first polygon header tells the two forms apart.\n"
    "\n"
    "Marked points: a height of -32768 (a void of the elevation data taken as a height; in an\n"
    "output, a 0 when the headers' range starts at -32768) and a point outside the cell.\n";

constexpr char kFooter[] =
    "Exit status: 0 when the picture is written, 1 when FILE or a tile cannot be read or the\n"
    "picture cannot be written, 2 on wrong usage.";

// "all", "none" or a whole number of points.
std::optional<std::size_t> DotLimitOf(const std::string& text) {
  // LayOut tests the number of points against the limit with <=, so the largest size lets a file
  // of any size have its dots.
  if (text == "all") return std::numeric_limits<std::size_t>::max();
  if (text == "none") return 0;
  // Eighteen digits stay below 10 to the 18th, which a 64-bit size_t holds, so the sum below
  // cannot wrap there. Leading zeros count towards the 18.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    // Signs, spaces and decimal points are refused too: "-5" and "1e5" give nothing.
    if (c < '0' || c > '9') return std::nullopt;
    // "250" goes through 2 and 25 to 250.
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// An option whose value `parse` reads into `into`: a value it cannot read is wrong usage,
// saying that the option takes `takes`.
template <typename Value, typename Parse>
void AddParsedOption(CLI::App& app, const char* name, Value& into, Parse parse, const char* type,
                     const char* takes, const char* description) {
  companion::AddValueOption(app, "Options", name, type, into, parse, std::string("is not ") + takes,
                            description);
}

std::optional<std::string> FolderOf(const std::string& text) {
  // An empty TileFolder means no relief, so an empty DIR would silently act as if --tiles had not
  // been given.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<double> MetresOf(const std::string& text) {
  // Without this test strtod would read nothing, stop at the terminator and return 0, and the
  // empty text would pass as 0 metres.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old error would otherwise
  // refuse a good number.
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  // Text left over refuses "50m", errno refuses "1e999", and isfinite refuses "inf" and "nan",
  // which strtod reads without complaint.
  if (*end != '\0' || errno != 0 || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// ByName has no spelling here; it stays in force when --heights is left out.
std::optional<HeightsRule> HeightsRuleOf(const std::string& text) {
  if (text == "metres") return HeightsRule::Metres;
  if (text == "scaled") return HeightsRule::Scaled;
  return std::nullopt;
}

}  // namespace

std::unique_ptr<CLI::App> CommandLine(Options& options) {
  auto app = companion::NewCommandLine("orolift-view", kDescription, kFooter);
  // A name without dashes makes this a positional argument, and the empty type name keeps a type
  // label out of the help.
  app->add_option("FILE", options.File, "the LWM3 file or LWM2 source to draw")
      ->required()
      ->type_name("");
  AddParsedOption(*app, "--tiles", options.TileFolder, FolderOf, "DIR", "a folder",
                  "shade the terrain under the cell from the elevation\n"
                  "tiles in DIR, sampled as the converter samples them");
#ifdef OROLIFT_VIEW_PNG
  app->add_option("-o,--output", options.Picture,
                  "where the picture goes, as SVG or rendered as PNG\n"
                  "(default: FILE's name with .svg)")
      ->type_name("PICTURE.svg|.png");
#else
  // A build that renders no PNG offers none.
  app->add_option("-o,--output", options.Picture,
                  "where the picture goes, as SVG\n"
                  "(default: FILE's name with .svg)")
      ->type_name("PICTURE.svg");
#endif
  AddParsedOption(*app, "--points", options.DotLimit, DotLimitOf, "all|none|N",
                  "all, none or a whole number",
                  "dots and tooltips for every point of a file of at most\n"
                  "N points (default 100000); marked points are always\n"
                  "drawn");
  AddParsedOption(*app, "--flag-spread", options.SpreadMetres, MetresOf, "METRES",
                  "a number of metres, 0 or more",
                  "mark a polygon whose heights differ by more than\n"
                  "METRES, of land too (by default water only, over 50:\n"
                  "a lake should be nearly flat)");
  AddParsedOption(*app, "--heights", options.Heights, HeightsRuleOf, "metres|scaled",
                  "one of metres, scaled",
                  "read the heights of an LWM3 file as metres or as\n"
                  "0..255, whatever its name");
  return app;
}

std::optional<PictureKind> PictureKindOf(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  // Only the last part of the path counts, so "out/.svg" is judged as ".svg" and refused below for
  // having nothing before its dot.
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() <= 4 || name[name.size() - 4] != '.') return std::nullopt;
  std::string extension = LowerCase(name.substr(name.size() - 3));
  if (extension == "svg") return PictureKind::Svg;
  if (extension == "png") return PictureKind::Png;
  return std::nullopt;
}

std::string PictureNameFor(std::string_view file) {
  std::size_t slash = file.find_last_of("/\\");
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = file.find_last_of('.');
  std::string name(file);
  // A dot in a folder or at the start of the name begins no extension: "maps/OUTPUT.ASM" becomes
  // "maps/OUTPUT.svg", while "a.b/cell" becomes "a.b/cell.svg" and ".cell" becomes ".cell.svg".
  if (dot != std::string_view::npos && dot > start) name.erase(dot);
  return name + ".svg";
}

}  // namespace view
