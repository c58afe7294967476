#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "terrain/tile_naming.h"
#include "tiles/height_units.h"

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
  /// --units: the unit of every input's heights, over what its band or coordinate system says
  std::optional<HeightUnit> Units;
  std::optional<std::string> CheckFolder;
  int Jobs = 0;  ///< -j: the tiles made at once, each on a thread of its own; 0: one a processor
};

/// Reads the command line `args` (the arguments after the program's name) into `options`.
/// Returns the exit status when the program ends here: after --help or --version, written to
/// `out`, or after a wrong command line, written to `err`; nothing when the program goes on.
std::optional<int> ReadOptions(const std::vector<std::string>& args, Options& options,
                               std::ostream& out, std::ostream& err);

/// The name of a resampling for the console ("nearest", "bilinear").
const char* ResamplingName(Resampling method);

}  // namespace tiles
