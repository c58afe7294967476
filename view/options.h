#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// How the heights of an LWM3 file are read.
enum class HeightsRule {
  ByName,  ///< any *.ASM is an output, 0..255; any other name means metres
  Metres,
  Scaled,
};

/// What the command line asks for.
struct Options {
  bool Help = false;
  bool Version = false;
  std::string File;
  std::string Picture;  ///< where the picture goes; FILE's name with .svg when empty
  bool Shade = false;   ///< --tiles was given
  std::string TileFolder;
  std::size_t DotLimit = 100000;
  double SpreadMetres = 50;
  HeightsRule Heights = HeightsRule::ByName;
};

/// Reads the command line `arguments` (without the program's name) into `options`. Returns
/// "" or what is wrong with it.
std::string ParseOptions(const std::vector<std::string_view>& arguments, Options& options);

/// What a picture is written as.
enum class PictureKind { Svg, Png };

/// The kind of the picture `name` by its extension, ".svg" or ".png" in any letter case;
/// nothing for any other name.
std::optional<PictureKind> PictureKindOf(std::string_view name);

/// `file`'s name with the extension ".svg" in place of its own, or added when it has none.
std::string PictureNameFor(std::string_view file);

/// The text of --help.
extern const char kUsage[];

}  // namespace view
