#include "lifting/polygon_header.h"

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"

PolyHeaderParts SplitPolyHeader(std::string_view line, long p, std::string_view ex_keyword) {
  bool ex = SearchLower(1, line, ex_keyword) > 0;
  long c1 = Search(p + 9, line, ",");
  long c2 = Search(c1 + 1, line, ",");
  long c3 = Search(c2 + 1, line, ",");
  // With a single comma the third search would start over and find the first one again.
  if (c1 == 0 || c2 == 0 || c3 == 0) Fail(kInvalidArgument);

  PolyHeaderParts parts;
  parts.Kept = Mid(line, p + 8, c3 - p - 8);
  parts.Rest = Mid(line, c3);
  // The count is read from the second character after the keyword ("ex" included).
  long from = ex ? p + 11 : p + 9;
  parts.Count = Mid(line, from, c1 - from);
  return parts;
}

void TakePolyHeader(std::string_view line, long p, std::string_view ex_keyword, std::string& header,
                    float& count) {
  PolyHeaderParts parts = SplitPolyHeader(line, p, ex_keyword);
  header.assign(Left(line, p - 1));
  header += "LWMPoly3";
  header += parts.Kept;
  count = SingleValue(parts.Count);
}

void ReadPolyHeader(Run& run, long p, std::string_view ex_keyword) {
  TakePolyHeader(run.CurrentLine, p, ex_keyword, run.PolyHeader, run.PointCount);
  run.PointIndex = 0;
}
