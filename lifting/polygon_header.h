#pragma once

#include <string>
#include <string_view>

#include "base/run.h"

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
