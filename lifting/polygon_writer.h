#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/channels.h"
#include "base/numbers.h"
#include "base/run.h"
#include "base/texts.h"

/// The most characters of a point line as the polygon writer writes it: the keyword and the
/// separators, and three number texts.
constexpr int kPointLineMax = 32 + 3 * kNumberTextMax;
static_assert(kPointLineMax <= kMaxText);

/// Writes the header line of the polygon block: `PolyHeader` and the height range.
void WritePolyHeaderLine(Run& run);

/// Writes the point line of `point` and its CR LF to `at`, which has room for kPointLineMax + 2
/// characters, and returns their end.
char* PutPointLine(char* at, const Point& point);

/// Writes a polygon block: its header line, a line of one blank, `count` point lines and another
/// line of one blank; then empties `CurrentLine` and `Comment`. `put_line(at, i)` writes the
/// i-th point line (i from 1) and its CR LF to `at`, at most kPointLineMax + 2 characters, and
/// returns their end. The point lines go to the room of a line in runs, as many as fit it.
template <typename PutLine>
void WritePolygonLinesWith(Run& run, std::size_t count, PutLine put_line) {
  WritePolyHeaderLine(run);
  WriteLine(run.Files, kWriteChannel, " ");
  char* room = LineRoom(run.Files, kWriteChannel);
  char* at = room;
  for (std::size_t i = 1; i <= count; ++i) {
    if (at - room > kMaxText - kPointLineMax) {
      EndLines(run.Files, kWriteChannel, at);
      at = room = LineRoom(run.Files, kWriteChannel);
    }
    at = put_line(at, i);
  }
  EndLines(run.Files, kWriteChannel, at);
  WriteLine(run.Files, kWriteChannel, " ");
  run.CurrentLine.clear();
  run.Comment.clear();
}

/// WritePolygonLinesWith for `count` point lines that stand one after the other in `text`, each
/// with its CR LF, the i-th `lengths[i]` characters long (from 0): they go to the room of a line
/// in the same runs.
inline void WritePolygonText(Run& run, const char* text, const std::uint8_t* lengths,
                             std::size_t count) {
  WritePolyHeaderLine(run);
  WriteLine(run.Files, kWriteChannel, " ");
  std::size_t size = 0;  // of the run of lines from `text` on
  for (std::size_t i = 0; i < count; ++i) {
    if (size > static_cast<std::size_t>(kMaxText - kPointLineMax)) {
      char* room = LineRoom(run.Files, kWriteChannel);
      std::memcpy(room, text, size);
      EndLines(run.Files, kWriteChannel, room + size);
      text += size;
      size = 0;
    }
    size += lengths[i];
  }
  char* room = LineRoom(run.Files, kWriteChannel);
  if (size > 0) std::memcpy(room, text, size);
  EndLines(run.Files, kWriteChannel, room + size);
  WriteLine(run.Files, kWriteChannel, " ");
  run.CurrentLine.clear();
  run.Comment.clear();
}

/// Writes the polygon block in places 1 to `PointIndex`: its header line, a line of one blank,
/// the point lines and another line of one blank; then empties `CurrentLine` and `Comment`.
void WritePolygonLines(Run& run);

/// Writes the polygon read into places 1 to `PointIndex` of the point table in the LWM3 form
/// with its heights in metres, widening `HeightRange` by them; x and y of 0 are written as 1.
void WriteTempPolygon(Run& run);
