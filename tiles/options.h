#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terrain/tile_naming.h"

namespace tiles {

/// How the samples of the tile are taken from the inputs.
enum class Resampling {
  Default,  ///< nearest for inputs whose samples hold the tile's lattice, bilinear elsewhere
  Nearest,
  Bilinear,
  Cubic,
  Average,
};

/// What becomes of samples the inputs have no height for.
enum class Voids { Fill, Keep };

/// The command line.
struct Options {
  std::vector<std::string> Inputs;   ///< files and folders of elevation rasters
  std::vector<std::string> Sources;  ///< --for: scenery sources whose tiles are made
  std::vector<TileCorner> Tiles;     ///< --tile: tiles named on the command line
  std::string OutFolder = ".";
  bool Overwrite = false;
  Resampling Method = Resampling::Default;
  Voids VoidHandling = Voids::Fill;
  std::optional<int> Outside;  ///< the height of places outside every input
  std::optional<std::string> CheckFolder;
  bool Help = false;
  bool Version = false;
};

/// The command line read, or what is wrong with it.
struct ParsedOptions {
  Options Values;
  std::string Error;  ///< empty when the command line is right
};

/// Reads the arguments after the program's name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

/// The text of --help.
std::string HelpText();

/// The name of a resampling for the console ("nearest", "bilinear").
const char* ResamplingName(Resampling method);

}  // namespace tiles
