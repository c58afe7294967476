/*
 * Reads a polygon file twice on one channel, first to locate its cell, then line by line to
 * collect polygon blocks and their points. The first polygon header settles whether points have
 * two or three numbers for the rest of the file. The current line and area are kept in the shared
 * Run, so a point takes the area last set there. A Failure on the way becomes a ReadError with the
 * line and step reached. A separate check recognises output names by their spelling.
 */
#include "view/view_file.h"

#include "base/channels.h"
#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "lifting/line_writer.h"
#include "lifting/point_block.h"
#include "lifting/point_conversion.h"
#include "lifting/polygon_header.h"
#include "lifting/source_pass.h"
#include "scaling/output_pass.h"
#include "terrain/cell_locator.h"

namespace view {

namespace {

// The height range behind the third comma of an LWM3 header, ", lowest, 0, highest, 0". The
// output pass never reads it, so a header whose range cannot be read is no failure here.
void ReadHeaderRange(std::string_view line, long p, FilePolygon& polygon) {
  try {
    long c1 = Search(p + 9, line, ",");
    long c2 = Search(c1 + 1, line, ",");
    long c3 = Search(c2 + 1, line, ",");
    // Search gives 0 when no comma is left; going on from 0 + 1 would find the line's first comma
    // again, so the chain stops there.
    long c4 = c3 > 0 ? Search(c3 + 1, line, ",") : 0;
    long c5 = c4 > 0 ? Search(c4 + 1, line, ",") : 0;
    long c6 = c5 > 0 ? Search(c5 + 1, line, ",") : 0;
    if (c5 == 0) return;
    // The slice includes the closing comma: with commas at 20 and 24 it is the four characters
    // from 21, such as "500,".
    polygon.RangeLowest = SingleValue(Mid(line, c3 + 1, c4 - c3));
    polygon.RangeHighest = SingleValue(c6 > 0 ? Mid(line, c5 + 1, c6 - c5) : Mid(line, c5 + 1));
    polygon.HasRange = true;
  } catch (const Failure&) {
    // RangeLowest may already be set when the second number fails, so the two values count only
    // while HasRange is true.
    polygon.HasRange = false;
  }
}

// Serves one file. what_ is set ahead of the steps, so after a failure Line() and What() still
// tell where reading stopped.
class Reader {
 public:
  Reader(Run& run, FileContents& file) : run_(run), file_(file) {}

  void ReadAll() {
    what_ = "the cell line";
    OpenChannel(run_.Files, kReadChannel, file_.Name, ChannelMode::TextReading);
    LocateCell(run_);
    file_.XCell1 = run_.XCell1;
    file_.YCell1 = run_.YCell1;
    file_.XGeo1 = run_.XGeo1;
    file_.YGeo1 = run_.YGeo1;
    file_.Xoffs = run_.Xoffs;
    file_.Yoffs = run_.Yoffs;

    // The source again from its start, as the converter opens it again for its pass.
    what_ = "the file";
    OpenChannel(run_.Files, kReadChannel, file_.Name, ChannelMode::TextReading);
    bool decided = false;
    while (!AtEnd(run_.Files, kReadChannel)) {
      what_ = "a line";
      ReadLine(run_.Files, kReadChannel, run_.CurrentLine);
      if (SplitOffComment(run_)) continue;
      const std::string& line = run_.CurrentLine;
      // The output pass knows no keyword but its header's; the lifting pass tests the file
      // header and the area line before its header.
      long poly3 = !decided || file_.Lwm3 ? SearchLower(1, line, "lwmpoly3") : 0;
      if (poly3 > 0) {
        // Lwm3 must be set before ReadBlock, which chooses three numbers a point by it.
        decided = file_.Lwm3 = true;
        ReadBlock(poly3, "lwmpoly3ex");
      } else if (SearchLower(1, line, "lwmfileheader") > 0) {
      } else if (long area = SearchLower(1, line, "lwmdataareadrawpolygons"); area > 0) {
        what_ = "an area line";
        ReadArea(run_, area);
      } else if (long poly2 = file_.Lwm3 ? 0 : SearchLower(1, line, "lwmpoly2"); poly2 > 0) {
        // Lwm3 stays false, so later lines are no longer searched for lwmpoly3.
        decided = true;
        ReadBlock(poly2, "lwmpoly2ex");
      }
      run_.CurrentLine.clear();
      run_.Comment.clear();
    }
    CloseChannel(run_.Files, kReadChannel);
  }

  long Line() const { return run_.Files.List[kReadChannel].LineNumber; }
  const std::string& What() const { return what_; }

 private:
  void ReadBlock(long p, std::string_view ex_keyword) {
    FilePolygon polygon;
    // Taken before the block is read, which moves the channel's line number on.
    polygon.Line = Line();
    polygon.First = file_.Points.size();
    what_ = "a polygon header";
    ReadPolyHeader(run_, p, ex_keyword);
    if (file_.Lwm3) ReadHeaderRange(run_.CurrentLine, p, polygon);
    what_ = "the polygon block of line " + std::to_string(polygon.Line);
    if (file_.Lwm3) {
      ReadPointBlock<3>(
          run_, [this](Run& run, long q) { Take(ReadPoint3Line(run.CurrentLine, q)); },
          [this](Run&, const float (&numbers)[3]) { Take({numbers[0], numbers[1], numbers[2]}); },
          SplitOffComment);
    } else {
      ReadPointBlock<2>(
          run_,
          [this](Run& run, long q) {
            Point point;
            ReadPointLine(run.CurrentLine, q, point.x, point.y);
            Take(point);
          },
          [this](Run&, const float (&numbers)[2]) { Take({numbers[0], numbers[1], 0}); },
          SplitOffComment);
    }
    // With 10 points held before the block and 14 after it, First is 10 and Count 4.
    polygon.Count = file_.Points.size() - polygon.First;
    file_.Polygons.push_back(polygon);
  }

  // A point of the block, placed in the cell with the area of the last area line.
  void Take(const Point& point) {
    ++run_.PointIndex;
    FilePoint taken;
    taken.Line = Line();
    taken.Xp = point.x;
    taken.Yp = point.y;
    taken.Xarea = run_.Xarea;
    taken.Yarea = run_.Yarea;
    taken.Height = point.height;
    // Fills Xpos and Ypos: 256 in area 31 on both axes gives 0.46875 east and 0.3515625 south, the
    // cell's far corner.
    PlacePoint(taken.Xp, taken.Yp, taken.Xarea, taken.Yarea, taken.Xpos, taken.Ypos);
    file_.Points.push_back(taken);
  }

  Run& run_;
  FileContents& file_;
  std::string what_;
};

}  // namespace

FileContents ReadFileContents(Run& run, std::string_view name) {
  FileContents file;
  file.Name.assign(name);
  Reader reader(run, file);
  try {
    reader.ReadAll();
  } catch (const Failure& failure) {
    // Built before the channels are closed, because Line() reads the number from the channel's
    // entry.
    ReadError error{reader.Line(), reader.What(), failure.Number};
    CloseAllQuietly(run.Files);
    throw error;
  }
  return file;
}

bool IsOutputName(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // Six characters of OUTPUT and four of .ASM; a shorter name would make the unsigned subtractions
  // below wrap.
  if (name.size() < 10) return false;
  // The second text must be in capitals, as only its letters are also tried in lower case.
  auto same = [](std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] != upper[i] && LowerLetter(upper[i]) != text[i]) return false;
    return true;
  };
  if (!same(name.substr(0, 6), "OUTPUT") || !same(name.substr(name.size() - 4), ".ASM"))
    return false;
  // For OUTPUT.ASM this middle part is empty and passes; for OUTPUT12.ASM it is "12".
  for (char c : name.substr(6, name.size() - 10))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace view
