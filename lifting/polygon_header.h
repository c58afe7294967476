#pragma once

#include <string>
#include <string_view>

#include "base/run.h"

/// A polygon header line taken apart as both passes take it apart.
struct PolyHeaderParts {
  /// The text the count is read from: from the second character after the keyword ("ex"
  /// included) up to the first comma.
  std::string_view Count;
  /// The text from the keyword's end up to the third comma: what the rewritten header keeps.
  std::string_view Kept;
  /// The text from the third comma on, which the rewritten header drops: the height range of an
  /// LWM3 header.
  std::string_view Rest;
};

/// Takes apart the polygon header `line`, whose keyword (eight letters such as "lwmpoly2")
/// stands at position `p`; it is of the ex form when `ex_keyword` occurs in it. A header with
/// fewer than three commas behind the keyword, or of the ex form with its first comma right
/// behind the keyword, is failure 5.
PolyHeaderParts SplitPolyHeader(std::string_view line, long p, std::string_view ex_keyword);

/// Rewrites the polygon header in `CurrentLine`, whose keyword (`keyword`, eight letters such as
/// "lwmpoly2") stands at position `p`, into `PolyHeader`: the text before it, "LWMPoly3", and
/// the rest up to its third comma. Sets `PointCount` from the first argument and `PointIndex`
/// to 0. A header with fewer than three commas behind the keyword is failure 5.
void ReadPolyHeader(Run& run, long p, std::string_view ex_keyword);

/// Takes the polygon header `line` apart as ReadPolyHeader does, into `header` (its rewritten
/// text) and `count` (its first argument); a reader that keeps no run calls it. A header with
/// fewer than three commas behind the keyword is failure 5.
void TakePolyHeader(std::string_view line, long p, std::string_view ex_keyword, std::string& header,
                    float& count);
