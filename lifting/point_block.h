#pragma once

#include <cstddef>
#include <string_view>

#include "base/channels.h"
#include "base/run.h"
#include "base/texts.h"
#include "lifting/line_writer.h"
#include "lifting/point_line.h"

/// What the passes do with a full-line comment inside a polygon block: write it at once.
struct WriteFullLineComment {
  /// Splits the comment off the line read; true, after writing it, for a full-line comment.
  bool operator()(Run& run) const { return SplitComment(run); }
};

/// Reads the lines of a polygon block after its header from the read channel until
/// `PointCount` points are taken. A line that `read_in_place(window, line_end, end)` reads as it
/// stands in the read window (PlainWindow, whose lines end with `line_end`, LineEndOf) is taken
/// as read, the place of its line end in `end`, and handed to `take_in_place(run)`, which takes
/// its point; every other point line is read into `CurrentLine`, its comment split off, and
/// handed to `take_point` with the position of its "lwmpoint" keyword. Full-line comments go to
/// `split_comment` (the passes write them at once); other lines are dropped. The count is tested
/// after every line, so at least one line is read. Both passes read their blocks so; they differ
/// only in what a point line holds and how much of it they read. `run` is the run, or any
/// reading state with the members used here (`Files`, `CurrentLine`, `PointCount`,
/// `PointIndex`), such as a companion's that writes no file.
template <typename State, typename ReadInPlace, typename TakeInPlace, typename TakePoint,
          typename SplitComments = WriteFullLineComment>
void ReadPointBlockInPlace(State& run, ReadInPlace read_in_place, TakeInPlace take_in_place,
                           TakePoint take_point, SplitComments split_comment = {}) {
  do {
    // A line read in place leaves `CurrentLine` and `Comment` as they are: whatever they hold
    // in a block is dropped when the block is written.
    std::size_t end;
    if (read_in_place(PlainWindow(run.Files, kReadChannel), LineEndOf(run.Files, kReadChannel),
                      end)) {
      TakePlainLine(run.Files, kReadChannel, end);
      take_in_place(run);
      continue;
    }
    ReadLine(run.Files, kReadChannel, run.CurrentLine);
    if (split_comment(run)) continue;
    long q = SearchLower(1, run.CurrentLine, "lwmpoint");
    if (q > 0) take_point(run, q);
  } while (static_cast<double>(run.PointIndex) < run.PointCount);
}

/// ReadPointBlockInPlace for a point line of the short shape (lifting/point_line.h), which hands
/// its `Count` numbers to `take_numbers`.
template <int Count, typename State, typename TakePoint, typename TakeNumbers,
          typename SplitComments = WriteFullLineComment>
void ReadPointBlock(State& run, TakePoint take_point, TakeNumbers take_numbers,
                    SplitComments split_comment = {}) {
  float numbers[Count];
  ReadPointBlockInPlace(
      run,
      [&](std::string_view window, char line_end, std::size_t& end) {
        return line_end == '\r' ? ReadShortPointLine<Count, '\r'>(window, numbers, end)
                                : ReadShortPointLine<Count, '\n'>(window, numbers, end);
      },
      [&](State& run) { take_numbers(run, numbers); }, take_point, split_comment);
}

/// Puts `point` into the next place of the point table, which grows when a block holds more
/// points than it has places.
inline void AddPoint(Run& run, const Point& point) {
  ++run.PointIndex;
  if (run.PointIndex >= run.PointTable.size()) run.PointTable.resize(run.PointIndex + 1);
  run.PointTable[run.PointIndex] = point;
}
