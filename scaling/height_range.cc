#include "scaling/height_range.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "lifting/point_line.h"

void ScanHeightRange(Run& run) {
  // The height is the third field behind the keyword; a comment stays on the line and ends the
  // number.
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
    if (!line.empty() && line[0] == ';') continue;  // a full-line comment counts as empty
    long q = SearchLower(1, line, "lwmpoint");
    if (q == 0) continue;
    long r1 = Search(q + 8, line, ",");
    long r2 = Search(r1 + 1, line, ",");
    float h = SingleValue(Mid(line, r2 + 1));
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
