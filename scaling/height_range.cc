#include "scaling/height_range.h"

#include "base/numbers.h"
#include "base/texts.h"

namespace {

// The height of every point line, the third field behind the keyword; a comment stays on the
// line and ends the number.
void ScanHeights(Run& run) {
  std::string& line = run.CurrentLine;
  while (!AtEnd(run.Files, 5)) {
    ReadLine(run.Files, 5, line);
    if (!line.empty() && line[0] == ';') continue;  // a full-line comment counts as empty
    long q = SearchLower(1, line, "lwmpoint");
    if (q == 0) continue;
    long r1 = Search(q + 8, line, ",");
    long r2 = Search(r1 + 1, line, ",");
    float h = SingleValue(Mid(line, r2 + 1));
    if (h > run.HeightRange.Highest) run.HeightRange.Highest = h;
    if (h < run.HeightRange.Lowest) run.HeightRange.Lowest = h;
  }
  line.clear();
}

}  // namespace

void SetScaleFactor(Run& run) {
  Heights& range = run.HeightRange;
  long double width = static_cast<long double>(range.Highest) - range.Lowest;
  if (width > 0) {
    if (width < 256) range.Highest = StoreSingle(static_cast<long double>(range.Lowest) + 256);
    run.ScaleFactor = StoreSingle(256 / (static_cast<long double>(range.Highest) - range.Lowest));
  } else {
    run.ScaleFactor = 0;
  }
}

void FindHeightRange(Run& run) {
  run.Where = Stage::HeightRange;
  if (run.Mode == ConversionMode::FromTemp) {
    ScanHeights(run);
    CloseChannel(run.Files, 5);
    OpenChannel(run.Files, 5, run.SourceName, ChannelMode::TextReading);
  } else {
    OpenChannel(run.Files, 5, "TEMP1.TMP", ChannelMode::TextReading);
  }
  SetScaleFactor(run);
}
