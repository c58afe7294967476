#pragma once

#include <optional>
#include <string>
#include <vector>

namespace batch {

/// What every source is converted with: the menu answer the converter gets.
enum class Mode {
  Heights,    ///< heights from the elevation tiles (the answer Enter)
  NoHeights,  ///< every height 0 (the answer 2)
  FromTemp,   ///< LWM3 temporary files scaled again (the answer t)
};

/// The command line.
struct Options {
  std::vector<std::string> Sources;    ///< files and folders of sources
  std::vector<std::string> DemInputs;  ///< --dem: elevation data the tiles are made from
  std::optional<std::string> TileFolder;
  std::string OutFolder = ".";
  Mode Conversion = Mode::Heights;
  int Jobs = 0;  ///< at most this many conversions at once; 0 for the number of cores
  bool KeepTemp = false;
  std::optional<std::string> Converter;  ///< the converter program, when named
  std::optional<std::string> TileMaker;  ///< the tile maker program, when named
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

/// The name of a mode on the command line ("heights").
const char* ModeName(Mode mode);

}  // namespace batch
