#include "lifting/polygon_writer.h"

#include "control/failures.h"
#include "control/numbers.h"
#include "control/texts.h"

void AppendPointLine(std::string& line, const Point& point) {
  line += "      LWMPoint3  ";
  AppendNumberText(line, point.x);
  line += ",  ";
  AppendNumberText(line, point.y);
  line += ",  ";
  AppendNumberText(line, point.height);
}

void WritePolyHeaderLine(Run& run) {
  std::string line = run.PolyHeader;
  line += ", ";
  AppendNumberText(line, run.HeightRange.Lowest);
  line += ", 0,";
  AppendNumberText(line, run.HeightRange.Highest);
  line += ", 0";
  if (line.size() > static_cast<std::size_t>(kMaxText)) Fail(5);  // too long to join
  WriteLine(run.Files, 6, line);
}

void WriteTempPolygon(Run& run) {
  Heights& range = run.HeightRange;
  for (std::size_t i = 1; i <= run.PointIndex; ++i) {
    Point& point = run.PointTable[i];
    if (point.height > range.Highest) range.Highest = point.height;
    if (point.height < range.Lowest) range.Lowest = point.height;
    if (point.x == 0) point.x = 1;
    if (point.y == 0) point.y = 1;
  }
  WritePolygonLines(run);
}

void WritePolygonLines(Run& run) {
  WritePolyHeaderLine(run);
  WriteLine(run.Files, 6, " ");
  std::string line;
  for (std::size_t i = 1; i <= run.PointIndex; ++i) {
    line.clear();
    AppendPointLine(line, run.PointTable[i]);
    WriteLine(run.Files, 6, line);
  }
  WriteLine(run.Files, 6, " ");
  run.CurrentLine.clear();
  run.Comment.clear();
}
