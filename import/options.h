#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "import/layer_reading.h"
#include "terrain/cell_corner.h"

namespace import {

/// The command line.
struct Options {
  std::vector<std::string> Inputs;  ///< the layers: files, or folders of Shapefiles
  std::string OutFolder = ".";
  bool Overwrite = false;
  LayerChoice Choice;
  std::vector<double> Box;            ///< --bbox: west, south, east, north; or empty
  std::vector<std::string> BoxTexts;  ///< the box as it was written
  std::vector<CellId> Cells;          ///< --cell
  std::vector<std::string> CellsOf;   ///< --cells-of: sources whose cells are the region
  int Jobs = 0;                       ///< -j: the threads that cut; 0: one a processor
  double SmallestArea = 0;            ///< --min-area in square metres; 0: none
  double Tolerance = 0;               ///< --simplify in metres; 0: none
};

/// Reads the command line `args` (the arguments after the program's name) into `options`.
/// Returns the exit status when the program ends here: after --help or --version, written to
/// `out`, or after a wrong command line, written to `err`; nothing when the program goes on.
std::optional<int> ReadOptions(const std::vector<std::string>& args, Options& options,
                               std::ostream& out, std::ostream& err);

}  // namespace import
