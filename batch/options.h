#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/source_check.h"

namespace batch {

/// What every source is converted with: the menu answer the converter gets.
enum class Mode {
  Heights,    ///< heights from the elevation tiles (the answer Enter)
  NoHeights,  ///< every height 0 (the answer 2)
  FromTemp,   ///< LWM3 temporary files scaled again (the answer t)
};

/// How the tile maker makes the tiles with --dem: its own options, handed on as the user gave
/// them; one not given leaves the tile maker's default.
struct TileMaking {
  std::optional<int> Outside;             ///< --outside: the height of places outside every input
  std::optional<std::string> Voids;       ///< --voids: fill or keep
  std::optional<std::string> Resampling;  ///< --resampling: near, bilinear, cubic or average
};

/// The command line.
struct Options {
  std::vector<std::string> Sources;    ///< files and folders of sources
  std::vector<std::string> DemInputs;  ///< --dem: elevation data the tiles are made from
  TileMaking Making;
  std::optional<std::string> TileFolder;
  std::string OutFolder = ".";
  Mode Conversion = Mode::Heights;
  int Jobs = 0;  ///< at most this many conversions at once; 0 for the number of cores
  bool KeepTemp = false;
  bool Overwrite = false;                ///< outputs replace the files of their names
  bool Strict = false;                   ///< a source with findings of the checker is refused
  CheckLimits CheckLimit;                ///< --check-time and --check-output
  std::optional<std::string> Converter;  ///< the converter program, when named
  std::optional<std::string> TileMaker;  ///< the tile maker program, when named
  std::optional<std::string> Checker;    ///< the checker program, when named
};

/// The batch's command line, whose options `options` takes when it is read
/// (companion::ReadCommandLine); it lives no longer than `options`.
std::unique_ptr<CLI::App> BatchCommandLine(Options& options);

/// The name of a mode on the command line ("heights").
const char* ModeName(Mode mode);

}  // namespace batch
