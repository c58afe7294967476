#pragma once

#include <string>
#include <string_view>

namespace batch {

/// What the summary tells of an output.
struct OutputFacts {
  long Points = 0;      ///< the point lines the polygon writer wrote
  std::string Lowest;   ///< the height range of every polygon header, as written; "" when
  std::string Highest;  ///< the output has no polygon
};

/// Reads the facts from the bytes of an output file.
OutputFacts FactsOf(std::string_view output);

/// Reads the facts from the output file `path`; false when it cannot be read.
bool ReadOutputFacts(const std::string& path, OutputFacts& facts);

}  // namespace batch
