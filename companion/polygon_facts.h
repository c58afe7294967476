#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "companion/lwm_file.h"

namespace companion {

/// What a polygon header says beyond what the passes take from it: the polygon's kind (its
/// second argument; 1 water, 0 land) and its comment without the ";" (the name that
/// orolift-import writes there).
struct HeaderFacts {
  bool HasKind = false;
  int Kind = 0;
  std::string Comment;
};

/// The facts of the polygon header `line` (an `lwmpoly2` or `lwmpoly3` header, as read).
HeaderFacts FactsOfHeader(std::string line);

/// The lines `numbers` (counted from 1, in rising order) of the file `name`, read as the
/// converter reads lines; "" for a number beyond its end. Raises the failures of the opening
/// and the reading.
std::vector<std::string> LinesOfFile(std::string_view name, const std::vector<long>& numbers);

/// The facts of the header of each polygon of `file`, read from the file `name` it was read
/// from. Raises the failures of the opening and the reading.
std::vector<HeaderFacts> HeaderFactsOf(std::string_view name, const LwmFile& file);

}  // namespace companion
