#pragma once

#include <string>
#include <vector>

#include "check/finding.h"
#include "terrain/cell_corner.h"
#include "terrain/cell_locator.h"

namespace check {

/// What the cell locator makes of a source.
struct CellFindings {
  LocatedCell Cell;     ///< as the cell locator found it
  CellCorner Corner;    ///< the corner the converter goes on with
  bool Failed = false;  ///< the cell locator ended the run (or could not read the file)
  int ReadFailure = 0;  ///< the failure of the file's opening or reading, when that ended it
  std::vector<Finding> Findings;
};

/// Runs the converter's cell locator over the source `path` and tells where it reads another
/// cell than its line most likely means, or none; with `heights`, which tiles the converter then
/// asks for. A line too long for the converter is left to the pass, which meets it too.
CellFindings CheckCell(const std::string& path, bool heights);

}  // namespace check
