#include "scaling/output_pass.h"

#include <cmath>

#include "base/console_forms.h"
#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "host/interrupts.h"
#include "lifting/line_writer.h"
#include "lifting/point_block.h"
#include "lifting/polygon_header.h"
#include "lifting/polygon_writer.h"
#include "lifting/written_file.h"

namespace {

void CollectPoint(Run& run, long q) {
  AddPoint(run, ReadPoint3Line(run.CurrentLine, q));
}

void CollectNumbers(Run& run, const float (&numbers)[3]) {
  AddPoint(run, Point{numbers[0], numbers[1], numbers[2]});
}

void WriteScaledPolygon(Run& run) {
  for (std::size_t i = 1; i <= run.PointIndex; ++i)
    run.PointTable[i].height = ScaledHeight(run, run.PointTable[i].height);
  WritePolygonLines(run);
}

}  // namespace

Point ReadPoint3Line(std::string_view line, long q, std::array<std::string_view, 3>* texts) {
  long r1 = Search(q + 8, line, ",");
  long r2 = Search(r1 + 1, line, ",");
  // Each text is taken just before its number is read, as a failure of either ends the run.
  std::array<std::string_view, 3> taken;
  std::array<std::string_view, 3>& at = texts ? *texts : taken;
  at[0] = Mid(line, q + 9, r1 - q - 9);
  float x = SingleValue(at[0]);
  at[1] = Mid(line, r1 + 1, r2 - r1);
  float y = SingleValue(at[1]);
  at[2] = Mid(line, r2 + 1);
  float h = SingleValue(at[2]);
  return Point{x, y, h};
}

float ScaleHeight(const Heights& range, float factor, float h) {
  long double v = 0;
  if (factor > 0) {
    // The absolute value comes after rounding down: a height just below the lowest gives 1.
    v = std::fabs(RoundDown((static_cast<long double>(h) - range.Lowest) * factor));
  }
  if (v > 255) v = 255;
  return StoreSingle(v);
}

float ScaledHeight(const Run& run, float h) {
  return ScaleHeight(run.HeightRange, run.ScaleFactor, h);
}

void WriteOutput(Run& run) {
  OpenWrittenFile(run, run.OutputName);
  WriteAwaited(run, [&] {
    while (!AtEnd(run.Files, kReadChannel)) {
      ReadLine(run.Files, kReadChannel, run.CurrentLine);
      if (SplitComment(run)) continue;
      long p = SearchLower(1, run.CurrentLine, "lwmpoly3");
      if (p > 0) {
        ReadPolyHeader(run, p, "lwmpoly3ex");
        ReadPointBlock<3>(run, CollectPoint, CollectNumbers);
        WriteScaledPolygon(run);
      }
      WritePendingLine(run);
    }
  });
  PlainLine(run.Screen, "");
  PlainLine(run.Screen, "");
  {
    // The output is on the disk before it is named; it is complete only when every file of the
    // run has closed: a run that fails leaves no output.
    host::InterruptHold hold;
    CloseAllChannels(run.Files);
    FailUnless0(FinishWrittenFile(run));
  }
  PlainLine(run.Screen, "           OUTPUT is to file  :" + run.OutputName);
}
