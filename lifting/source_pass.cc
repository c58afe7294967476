#include "lifting/source_pass.h"

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "lifting/line_writer.h"
#include "lifting/point_conversion.h"
#include "lifting/polygon_header.h"
#include "lifting/polygon_writer.h"
#include "lifting/written_file.h"

namespace {

// The first "513" of the line, wherever it stands, becomes "768".
void RewriteFileHeader(Run& run) {
  long q = Search(1, run.CurrentLine, "513");
  if (q > 0) run.CurrentLine.replace(static_cast<std::size_t>(q - 1), 3, "768");
}

}  // namespace

// Each comma search starts two characters after the comma found before it.
std::optional<std::array<std::string_view, 2>> AreaTexts(std::string_view line, long p) {
  long c1 = Search(p + 25, line, ",");
  long c2 = Search(c1 + 2, line, ",");
  long c3 = Search(c2 + 2, line, ",");
  long c4 = Search(c3 + 2, line, ",");
  long c5 = Search(c4 + 2, line, ",");
  if (c3 == 0) return std::nullopt;
  std::string_view x = Mid(line, c3 + 1, c4 - c3);
  return std::array{x, c5 > 0 ? Mid(line, c4 + 1, c5 - c4) : Mid(line, c4 + 1)};
}

void TakeArea(std::string_view line, long p, float& Xarea, float& Yarea) {
  std::optional<std::array<std::string_view, 2>> texts = AreaTexts(line, p);
  if (!texts) return;
  Xarea = SingleValue((*texts)[0]);
  Yarea = SingleValue((*texts)[1]);
}

void ReadArea(Run& run, long p) {
  TakeArea(run.CurrentLine, p, run.Xarea, run.Yarea);
}

void LiftHeights(Run& run) {
  OpenWrittenFile(run, kTempFileName);
  WriteAwaited(run, [&] {
    while (!AtEnd(run.Files, kReadChannel)) {
      ReadLine(run.Files, kReadChannel, run.CurrentLine);
      if (SplitComment(run)) continue;
      const std::string& line = run.CurrentLine;
      if (SearchLower(1, line, "lwmfileheader") > 0) {
        RewriteFileHeader(run);
      } else if (long area = SearchLower(1, line, "lwmdataareadrawpolygons"); area > 0) {
        ReadArea(run, area);
      } else if (long poly = SearchLower(1, line, "lwmpoly2"); poly > 0) {
        ReadPolyHeader(run, poly, "lwmpoly2ex");
        ConvertPoints(run);
        WriteTempPolygon(run);
      }
      WritePendingLine(run);
    }
    WritePendingLine(run);
  });
  // Every channel closes, TEMP1.TMP last, each whatever the others gave; TEMP1.TMP is complete
  // once its own channel has closed. Then the first failure ends the run.
  int first = 0;
  for (int number = 1; number <= run.Files.Highest; ++number) {
    if (number == kWriteChannel) continue;
    int failure = TryCloseChannel(run.Files, number);
    if (first == 0) first = failure;
  }
  int written = FinishWrittenFile(run);
  FailUnless0(first != 0 ? first : written);
}
