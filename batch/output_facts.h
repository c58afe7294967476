#pragma once

#include <string>
#include <string_view>

#include "companion/tile_masks.h"

namespace batch {

/// A height range as the converter writes it, in metres ("150", "-12.5"); both empty when
/// there is none.
struct HeightSpan {
  std::string Lowest, Highest;
  /// Whether there is a range.
  bool Known() const { return !Lowest.empty(); }
};

/// What the summary tells of a converted source.
struct OutputFacts {
  long Points = -1;    ///< the point lines the polygon writer wrote; -1 when not known
  HeightSpan Heights;  ///< the lowest and highest height of the data
  HeightSpan Scaled;   ///< what 0..255 span in the output: the range of its polygon headers,
                       ///< which the converter widens to 256 m before it scales
  /// Whether the points on invented samples were counted: only of a conversion that read tiles.
  bool InventedKnown = false;
  companion::InventedPoints Invented;  ///< the points whose heights came from invented samples
};

/// What a scan of the polygons of an LWM3 file finds.
struct PolygonScan {
  long Points = 0;   ///< the point lines inside polygon blocks
  HeightSpan First;  ///< the range of the first polygon header
  HeightSpan Last;   ///< that of the last one, which in the lifting pass's temporary file holds
                     ///< every height of the file (the range is never reset)
};

/// Scans the bytes of an LWM3 file as the converter writes one, an output or a temporary file.
/// A header whose range holds no height (32000 to -32000: no point so far) gives none.
PolygonScan ScanPolygons(std::string_view lwm3);

/// The range of the heights of every point line of the temporary file `path` (a path of this
/// system), as the converter gathers it before it scales such a file again; none when the file
/// cannot be read or holds no point line.
HeightSpan ScanPointHeights(const std::string& path);

/// The facts of the output `output`, whose heights came from the lifting pass's temporary file
/// `temp`, or with `scaled_again` from the temporary file `temp` that was scaled again; `temp`
/// is read only when the output's range may have been widened. What cannot be read stays
/// unknown.
OutputFacts ReadOutputFacts(const std::string& output, const std::string& temp, bool scaled_again);

}  // namespace batch
