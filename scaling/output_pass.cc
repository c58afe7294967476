#include "scaling/output_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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

// The point lines of the polygon block being read, as the output writes them: the heights are
// scaled as the lines are read, for the range is the whole file's from the start. A point line
// as the polygon writer wrote it keeps the text of its x and y as it stands, which is the
// number texts that the output would write for them; only its height is read and written anew.
struct ScaledLines {
  std::unique_ptr<char[]> Text;  // the lines one after the other, each with its CR LF
  std::size_t Size = 0;
  std::size_t Room = 0;
  std::unique_ptr<std::uint8_t[]> Lengths;  // of each line, at most kPointLineMax + 2
  std::size_t Count = 0;
  std::size_t Places = 0;

  void Clear() {
    Size = 0;
    Count = 0;
  }
  // Room for one more line at the end of Text.
  char* Next() {
    if (Size + kPointLineMax + 2 > Room) Grow(Text, Size, Room, kPointLineMax + 2);
    if (Count == Places) Grow(Lengths, Count, Places, 1);
    return Text.get() + Size;
  }
  // Takes the line that Next gave room for, up to `end`.
  void Added(char* end) {
    const std::size_t size = static_cast<std::size_t>(end - Text.get());
    Lengths[Count++] = static_cast<std::uint8_t>(size - Size);
    Size = size;
  }
  // Adds a point line of `kept` (the text up to the height's) and the height `h` scaled.
  void Add(std::string_view kept, const Run& run, float h) {
    char* at = Next();
    std::memcpy(at, kept.data(), kept.size());
    char* end = PutNumberText(at + kept.size(), ScaledHeight(run, h));
    *end++ = '\r';
    *end++ = '\n';
    Added(end);
  }
  // Adds the point line of `point`, its height scaled.
  void Add(const Run& run, Point point) {
    point.height = ScaledHeight(run, point.height);
    Added(PutPointLine(Next(), point));
  }
  // Makes `bytes`, holding `size` of `room`, larger by `more` at least.
  template <typename T>
  static void Grow(std::unique_ptr<T[]>& bytes, std::size_t size, std::size_t& room,
                   std::size_t more) {
    const std::size_t larger = std::max<std::size_t>(2 * room, 64 * more);
    auto grown = std::make_unique_for_overwrite<T[]>(larger);
    if (size > 0) std::memcpy(grown.get(), bytes.get(), size * sizeof(T));
    bytes = std::move(grown);
    room = larger;
  }
};

static_assert(kPointLineMax + 2 <= 255, "a point line's length is kept in a byte");

// Reads the polygon block after the header into `lines`, scaled, counting its points in
// `PointIndex`.
void CollectScaledPolygon(Run& run, ScaledLines& lines) {
  lines.Clear();
  std::string_view kept;
  float h = 0;
  float numbers[3];
  bool written = false;  // whether the line read in place is as the polygon writer writes it
  ReadPointBlockInPlace(
      run,
      [&](std::string_view window, char line_end, std::size_t& end) {
        std::size_t size = 0;
        written = line_end == '\r' ? ReadWrittenPointLine<'\r'>(window, size, h, end)
                                   : ReadWrittenPointLine<'\n'>(window, size, h, end);
        if (written) {
          kept = window.substr(0, size);
          return true;
        }
        return line_end == '\r' ? ReadShortPointLine<3, '\r'>(window, numbers, end)
                                : ReadShortPointLine<3, '\n'>(window, numbers, end);
      },
      [&](Run& run) {
        ++run.PointIndex;
        if (written) {
          lines.Add(kept, run, h);
        } else {
          lines.Add(run, Point{numbers[0], numbers[1], numbers[2]});
        }
      },
      [&](Run& run, long q) {
        ++run.PointIndex;
        lines.Add(run, ReadPoint3Line(run.CurrentLine, q));
      });
}

void WriteScaledPolygon(Run& run, ScaledLines& lines) {
  WritePolygonText(run, lines.Text.get(), lines.Lengths.get(), lines.Count);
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
  ScaledLines lines;
  WriteAwaited(run, [&] {
    while (!AtEnd(run.Files, kReadChannel)) {
      ReadLine(run.Files, kReadChannel, run.CurrentLine);
      if (SplitComment(run)) continue;
      long p = SearchLower(1, run.CurrentLine, "lwmpoly3");
      if (p > 0) {
        ReadPolyHeader(run, p, "lwmpoly3ex");
        CollectScaledPolygon(run, lines);
        WriteScaledPolygon(run, lines);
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
