#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace view {

/// How the heights of an LWM3 file are read.
enum class HeightsRule {
  ByName,  ///< any *.ASM is an output, 0..255; any other name means metres
  Metres,
  Scaled,
};

/// What the command line asks for.
struct Options {
  std::string File;
  std::string Picture;     ///< where the picture goes; FILE's name with .svg when empty
  std::string TileFolder;  ///< the tiles that shade the relief; no relief when empty
  std::size_t DotLimit = 100000;
  double SpreadMetres = 50;
  bool SpreadAny = false;  ///< --flag-spread given: any polygon is marked, not only water
  HeightsRule Heights = HeightsRule::ByName;
};

/// The command line of orolift-view (companion/command_line.h), its options read into
/// `options`.
std::unique_ptr<CLI::App> CommandLine(Options& options);

/// What a picture is written as.
enum class PictureKind { Svg, Png };

/// The kind of the picture `name` by its extension, ".svg" or ".png" in any letter case;
/// nothing for any other name.
std::optional<PictureKind> PictureKindOf(std::string_view name);

/// `file`'s name with the extension ".svg" in place of its own, or added when it has none.
std::string PictureNameFor(std::string_view file);

}  // namespace view
