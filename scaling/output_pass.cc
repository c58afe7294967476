#include "scaling/output_pass.h"

#include <cmath>

#include "base/console_forms.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "host/interrupts.h"
#include "lifting/line_writer.h"
#include "lifting/point_block.h"
#include "lifting/polygon_header.h"
#include "lifting/polygon_writer.h"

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

Point ReadPoint3Line(std::string_view line, long q) {
  long r1 = Search(q + 8, line, ",");
  long r2 = Search(r1 + 1, line, ",");
  float x = SingleValue(Mid(line, q + 9, r1 - q - 9));
  float y = SingleValue(Mid(line, r1 + 1, r2 - r1));
  float h = SingleValue(Mid(line, r2 + 1));
  return Point{x, y, h};
}

float ScaledHeight(const Run& run, float h) {
  long double v = 0;
  if (run.ScaleFactor > 0) {
    // The absolute value comes after rounding down: a height just below the lowest gives 1.
    v = std::fabs(
        RoundDown((static_cast<long double>(h) - run.HeightRange.Lowest) * run.ScaleFactor));
  }
  if (v > 255) v = 255;
  return StoreSingle(v);
}

void WriteOutput(Run& run) {
  {
    host::InterruptHold hold;  // the output and the knowledge of it come into being together
    OpenChannel(run.Files, kWriteChannel, run.OutputName, ChannelMode::TextWriting);
    const Channel& output = run.Files.List[kWriteChannel];
    run.OutputUnfinished = true;
    run.OutputPath = output.Path;
    run.OutputKey = output.Key;
    host::RemoveOnInterrupt(run.OutputName, output.Path, output.Key, output.File);
  }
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
  PlainLine(run.Screen, "");
  PlainLine(run.Screen, "");
  {
    host::InterruptHold hold;
    CloseAllChannels(run.Files);  // the output is on the disk before it is named
    run.OutputUnfinished = false;
    host::KeepOnInterrupt();
  }
  PlainLine(run.Screen, "           OUTPUT is to file  :" + run.OutputName);
}
