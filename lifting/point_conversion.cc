#include "lifting/point_conversion.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "lifting/line_writer.h"
#include "terrain/height_sampling.h"

void PlacePoint(float Xp, float Yp, float Xarea, float Yarea, float& Xpos, float& Ypos) {
  // The cell is 32 by 32 areas, each 256 by 256 units.
  Xpos = StoreSingle((static_cast<long double>(Xp) / 256 + Xarea) * 0.46875L / 32);
  Ypos = StoreSingle((static_cast<long double>(Yp) / 256 + Yarea) * 0.3515625L / 32);
}

static void ConvertPoint(Run& run, long p) {
  const std::string& line = run.CurrentLine;
  long c = Search(p + 8, line, ",");
  float Xp = SingleValue(Mid(line, p + 9, c - p - 9));
  float Yp = SingleValue(Mid(line, c + 1));
  ++run.PointIndex;
  float height = 0;
  if (run.Mode != ConversionMode::NoHeights) {  // the place in the cell serves the sampling alone
    float Xpos, Ypos;
    PlacePoint(Xp, Yp, run.Xarea, run.Yarea, Xpos, Ypos);
    height = SampleHeight(run, Xpos, Ypos);
  }
  if (run.PointIndex >= run.PointTable.size()) run.PointTable.resize(run.PointIndex + 1);
  run.PointTable[run.PointIndex] = Point{Xp, Yp, height};
}

void ConvertPoints(Run& run) {
  // The count is tested after every line, so at least one line is read.
  do {
    ReadLine(run.Files, 5, run.CurrentLine);
    if (SplitComment(run)) continue;
    long p = SearchLower(1, run.CurrentLine, "lwmpoint");
    if (p > 0) ConvertPoint(run, p);
  } while (static_cast<double>(run.PointIndex) < run.PointCount);
}
