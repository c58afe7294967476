/*
 * Turns the polygon held in a run into text lines on the write channel. The points are scanned for
 * their height range first, because the header carrying it goes out before them. Point lines are
 * then built directly in the channel's line room.
 */
#include "lifting/polygon_writer.h"

#include <cstring>

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"

namespace {

template <std::size_t N>
char* PutText(char* at, const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 keeps it out of the line.
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

}  // namespace

char* PutPointLine(char* at, const Point& point) {
  at = PutText(at, "      LWMPoint3  ");
  at = PutNumberText(at, point.x);
  at = PutText(at, ",  ");
  at = PutNumberText(at, point.y);
  at = PutText(at, ",  ");
  at = PutNumberText(at, point.height);
  return PutText(at, "\r\n");
}

void WritePolyHeaderLine(Run& run) {
  std::string line = run.PolyHeader;
  line += ", ";
  AppendNumberText(line, run.HeightRange.Lowest);
  // Number texts bring their own leading blank or sign, hence no blank after this comma.
  line += ", 0,";
  AppendNumberText(line, run.HeightRange.Highest);
  line += ", 0";
  if (line.size() > static_cast<std::size_t>(kMaxText)) Fail(kInvalidArgument);  // too long to join
  WriteLine(run.Files, kWriteChannel, line);
}

void WriteTempPolygon(Run& run) {
  Heights& range = run.HeightRange;
  for (std::size_t i = 1; i <= run.PointIndex; ++i) {
    Point& point = run.PointTable[i];
    if (point.height > range.Highest) range.Highest = point.height;
    if (point.height < range.Lowest) range.Lowest = point.height;
    // Changes the table itself, so the 1 outlasts this write.
    if (point.x == 0) point.x = 1;
    if (point.y == 0) point.y = 1;
  }
  WritePolygonLines(run);
}

void WritePolygonLines(Run& run) {
  WritePolygonLinesWith(run, run.PointIndex, [&](char* at, std::size_t i) {
    return PutPointLine(at, run.PointTable[i]);
  });
}
