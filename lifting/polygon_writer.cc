#include "lifting/polygon_writer.h"

#include <cstring>

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"

namespace {

// The keyword and the separators, and room for three number texts: a point line always fits
// the room of a line written in place.
constexpr int kPointLineMax = 32 + 3 * kNumberTextMax;
static_assert(kPointLineMax <= kMaxText);

template <std::size_t N>
char* PutText(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

// Writes the point line and its CR LF to `at`, which has room for kPointLineMax + 2 characters;
// returns their end.
char* PutPointLine(char* at, const Point& point) {
  at = PutText(at, "      LWMPoint3  ");
  at = PutNumberText(at, point.x);
  at = PutText(at, ",  ");
  at = PutNumberText(at, point.y);
  at = PutText(at, ",  ");
  at = PutNumberText(at, point.height);
  return PutText(at, "\r\n");
}

}  // namespace

void WritePolyHeaderLine(Run& run) {
  std::string line = run.PolyHeader;
  line += ", ";
  AppendNumberText(line, run.HeightRange.Lowest);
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
    if (point.x == 0) point.x = 1;
    if (point.y == 0) point.y = 1;
  }
  WritePolygonLines(run);
}

void WritePolygonLines(Run& run) {
  WritePolyHeaderLine(run);
  WriteLine(run.Files, kWriteChannel, " ");
  // The point lines go to the room of a line in runs, as many as fit it.
  char* room = LineRoom(run.Files, kWriteChannel);
  char* at = room;
  for (std::size_t i = 1; i <= run.PointIndex; ++i) {
    if (at - room > kMaxText - kPointLineMax) {
      EndLines(run.Files, kWriteChannel, at);
      at = room = LineRoom(run.Files, kWriteChannel);
    }
    at = PutPointLine(at, run.PointTable[i]);
  }
  EndLines(run.Files, kWriteChannel, at);
  WriteLine(run.Files, kWriteChannel, " ");
  run.CurrentLine.clear();
  run.Comment.clear();
}
