#include "scaling/height_range.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "lifting/point_line.h"

bool RangeScanHeight(std::string_view line, float& h) {
  if (!line.empty() && line[0] == ';') return false;  // a full-line comment counts as empty
  long q = SearchLower(1, line, "lwmpoint");
  if (q == 0) return false;
  // The height is the third field behind the keyword; a comment stays on the line and ends the
  // number.
  long r1 = Search(q + 8, line, ",");
  long r2 = Search(r1 + 1, line, ",");
  h = SingleValue(Mid(line, r2 + 1));
  return true;
}

void ScanHeightRange(Run& run) {
  std::string& line = run.CurrentLine;
  Heights& range = run.HeightRange;
  while (!AtEnd(run.Files, kReadChannel)) {
    // A point line of the short shape is read where it stands; the height is its third number.
    float numbers[3];
    std::size_t cr;
    if (ReadShortPointLine(PlainWindow(run.Files, kReadChannel), numbers, cr)) {
      TakePlainLine(run.Files, kReadChannel, cr);
      if (numbers[2] > range.Highest) range.Highest = numbers[2];
      if (numbers[2] < range.Lowest) range.Lowest = numbers[2];
      continue;
    }
    ReadLine(run.Files, kReadChannel, line);
    float h;
    if (!RangeScanHeight(line, h)) continue;
    if (h > range.Highest) range.Highest = h;
    if (h < range.Lowest) range.Lowest = h;
  }
  line.clear();
  CloseChannel(run.Files, kReadChannel);
  OpenChannel(run.Files, kReadChannel, run.SourceName, ChannelMode::TextReading);
}

void OpenTempFile(Run& run) {
  OpenChannel(run.Files, kReadChannel, kTempFileName, ChannelMode::TextReading);
}

float ScaleFactorFor(Heights& range) {
  long double width = static_cast<long double>(range.Highest) - range.Lowest;
  if (width <= 0) return 0;
  if (width < 256) range.Highest = StoreSingle(static_cast<long double>(range.Lowest) + 256);
  return StoreSingle(256 / (static_cast<long double>(range.Highest) - range.Lowest));
}

void SetScaleFactor(Run& run) {
  run.ScaleFactor = ScaleFactorFor(run.HeightRange);
}
