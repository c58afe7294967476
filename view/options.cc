#include "view/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace view {

const char kUsage[] =
    "Usage: orolift-view FILE [--tiles DIR] [-o PICTURE.svg] [options]\n"
    "\n"
    "Draws a file of the converter as an SVG picture of its scenery cell: the cell and its\n"
    "32 by 32 areas, the elevation tiles that cross it, every polygon, and every point where\n"
    "the converter placed it, coloured by its height.\n"
    "\n"
    "FILE is an LWM3 file or an LWM2 source. An LWM3 file named *.ASM (any letter case,\n"
    "such as OUTPUT.ASM) is an output, its heights scaled to 0..255; any other LWM3 file,\n"
    "such as TEMP1.TMP, is a temporary file, its heights in metres. An LWM2 source has no\n"
    "heights yet and is drawn flat. The first polygon header tells the two forms apart.\n"
    "\n"
    "Options:\n"
    "  --tiles DIR             shade the terrain under the cell from the elevation tiles in\n"
    "                          DIR, sampled as the converter samples them\n"
    "  -o PICTURE.svg|.png     where the picture goes, as SVG or rendered as PNG (default:\n"
    "                          FILE's name with .svg)\n"
    "  --points all|none|N     dots and tooltips for every point of a file of at most N\n"
    "                          points (default 100000); marked points are always drawn\n"
    "  --flag-spread METRES    mark a polygon whose heights differ by more than METRES\n"
    "                          (default 50: a lake should be nearly flat)\n"
    "  --heights metres|scaled read the heights of an LWM3 file as metres or as 0..255,\n"
    "                          whatever its name\n"
    "  -h, --help              show this help\n"
    "  --version               show the version\n"
    "\n"
    "Marked points: a height of -32768 (a void of the elevation data taken as a height; in an\n"
    "output, a 0 when the headers' range starts at -32768) and a point outside the cell.\n"
    "\n"
    "Exit status: 0 when the picture is written, 1 when FILE or a tile cannot be read or the\n"
    "picture cannot be written, 2 on wrong usage.\n";

namespace {

// A value of an option: the next argument, or what follows "=" in "--option=value".
bool TakeValue(const std::vector<std::string_view>& arguments, std::size_t& i,
               std::string_view attached, bool has_attached, std::string& value) {
  if (has_attached) {
    value.assign(attached);
    return true;
  }
  if (i + 1 >= arguments.size()) return false;
  value.assign(arguments[++i]);
  return true;
}

bool WholeNumber(const std::string& text, std::size_t& n) {
  if (text.empty() || text.size() > 18) return false;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  n = value;
  return true;
}

bool Metres(const std::string& text, double& metres) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno != 0 || !std::isfinite(value) || value < 0) return false;
  metres = value;
  return true;
}

}  // namespace

std::string ParseOptions(const std::vector<std::string_view>& arguments, Options& options) {
  bool only_files = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (only_files || argument.empty() || argument[0] != '-' || argument == "-") {
      if (!options.File.empty()) return "one FILE only, not also " + std::string(argument);
      options.File.assign(argument);
      continue;
    }
    if (argument == "--") {
      only_files = true;
      continue;
    }
    std::string_view name = argument, attached;
    bool has_attached = false;
    if (std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      attached = argument.substr(equals + 1);
      has_attached = true;
    }
    auto flag = [&](bool& which) {
      if (has_attached) return false;
      which = true;
      return true;
    };
    std::string value;
    std::string missing = std::string(name) + " needs a value";
    if (name == "-h" || name == "--help") {
      if (!flag(options.Help)) return std::string(name) + " takes no value";
    } else if (name == "--version") {
      if (!flag(options.Version)) return "--version takes no value";
    } else if (name == "--tiles") {
      if (!TakeValue(arguments, i, attached, has_attached, value) || value.empty()) return missing;
      options.Shade = true;
      options.TileFolder = value;
    } else if (name == "-o" || name == "--output") {
      if (!TakeValue(arguments, i, attached, has_attached, value) || value.empty()) return missing;
      options.Picture = value;
    } else if (name == "--points") {
      if (!TakeValue(arguments, i, attached, has_attached, value)) return missing;
      if (value == "all") {
        options.DotLimit = std::numeric_limits<std::size_t>::max();
      } else if (value == "none") {
        options.DotLimit = 0;
      } else if (!WholeNumber(value, options.DotLimit)) {
        return "--points takes all, none or a whole number, not " + value;
      }
    } else if (name == "--flag-spread") {
      if (!TakeValue(arguments, i, attached, has_attached, value)) return missing;
      if (!Metres(value, options.SpreadMetres))
        return "--flag-spread takes metres, a number of 0 or more, not " + value;
    } else if (name == "--heights") {
      if (!TakeValue(arguments, i, attached, has_attached, value)) return missing;
      if (value == "metres") {
        options.Heights = HeightsRule::Metres;
      } else if (value == "scaled") {
        options.Heights = HeightsRule::Scaled;
      } else {
        return "--heights takes metres or scaled, not " + value;
      }
    } else {
      return "unknown option " + std::string(argument);
    }
  }
  if (options.Help || options.Version) return "";
  if (options.File.empty()) return "no FILE given";
  return "";
}

std::optional<PictureKind> PictureKindOf(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() <= 4 || name[name.size() - 4] != '.') return std::nullopt;
  std::string extension;
  for (char c : name.substr(name.size() - 3))
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "svg") return PictureKind::Svg;
  if (extension == "png") return PictureKind::Png;
  return std::nullopt;
}

std::string PictureNameFor(std::string_view file) {
  std::size_t slash = file.find_last_of("/\\");
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = file.find_last_of('.');
  std::string name(file);
  if (dot != std::string_view::npos && dot > start) name.erase(dot);
  return name + ".svg";
}

}  // namespace view
