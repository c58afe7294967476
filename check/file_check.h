#pragma once

#include <string>

#include "check/finding.h"
#include "check/finding_order.h"

namespace check {

/// How the sources are to be converted.
struct CheckOptions {
  /// As with the menu answer 2: every height 0, no tile read. Otherwise with heights read from
  /// the tiles (the menu answer Enter).
  bool NoHeights = false;
  /// The folder of the elevation tiles a source is converted with: a tile its cell needs that
  /// is not there, and a point whose height comes from a sample the tiles' masks mark as
  /// invented, are findings. None when empty.
  std::string TileFolder;
};

/// Reads the file `path` with the converter's own rules, as the converter would convert it (a
/// source in the mode of `options`, an LWM3 file as the menu answer t takes it), and tells what
/// it would do that the file's designer most likely did not mean: each finding handed to
/// `write` as soon as its place in the order of the lines is sure. Returns the counts.
FileReport CheckFile(const std::string& path, const CheckOptions& options,
                     const FindingOrder::Sink& write);

}  // namespace check
