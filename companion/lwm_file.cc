#include "companion/lwm_file.h"

#include <memory>

#include "base/channels.h"
#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "companion/failure_texts.h"
#include "companion/host_names.h"
#include "companion/problem.h"
#include "lifting/line_writer.h"
#include "lifting/point_block.h"
#include "lifting/point_conversion.h"
#include "lifting/polygon_header.h"
#include "lifting/source_pass.h"
#include "scaling/output_pass.h"

namespace companion {

namespace {

// What the reading keeps between lines: the members that the passes' point-block reader uses,
// and the area of the last area line. No file is written.
struct Reading {
  Channels Files;
  std::string CurrentLine;
  std::string Comment;
  std::string PolyHeader;
  float PointCount = 0;
  std::size_t PointIndex = 0;
  float Xarea = 0, Yarea = 0;
};

// A full-line comment in a block is passed over: nothing is written.
bool SplitOff(Reading& reading) {
  return SplitOffLineComment(reading.CurrentLine, reading.Comment);
}

// The height range behind the third comma of an LWM3 header, ", lowest, 0, highest, 0". The
// output pass never reads it, so a header whose range cannot be read is no failure here.
void ReadHeaderRange(std::string_view line, long p, LwmPolygon& polygon) {
  try {
    long c1 = Search(p + 9, line, ",");
    long c2 = Search(c1 + 1, line, ",");
    long c3 = Search(c2 + 1, line, ",");
    long c4 = c3 > 0 ? Search(c3 + 1, line, ",") : 0;
    long c5 = c4 > 0 ? Search(c4 + 1, line, ",") : 0;
    long c6 = c5 > 0 ? Search(c5 + 1, line, ",") : 0;
    if (c5 == 0) return;
    polygon.RangeLowest = SingleValue(Mid(line, c3 + 1, c4 - c3));
    polygon.RangeHighest = SingleValue(c6 > 0 ? Mid(line, c5 + 1, c6 - c5) : Mid(line, c5 + 1));
    polygon.HasRange = true;
  } catch (const Failure&) {
    polygon.HasRange = false;
  }
}

// What is being read, for the error of a file that cannot be read; the block comes last.
enum class Reads { CellLine, File, Line, AreaLine, PolyHeader, Block };

class Reader {
 public:
  Reader(Reading& reading, LwmFile& file)
      : in_(reading), file_(file), host_name_(HostName(file.Name).value_or(file.Name)) {}

  void ReadAll() {
    reads_ = Reads::CellLine;
    OpenChannel(in_.Files, kReadChannel, host_name_, ChannelMode::TextReading);
    file_.Located = FindCellLine(in_.Files, kReadChannel, in_.CurrentLine);
    file_.Corner = CornerFound(file_.Located);
    CloseChannel(in_.Files, kReadChannel);

    // The file again from its start, as the converter opens it again for its pass.
    reads_ = Reads::File;
    OpenChannel(in_.Files, kReadChannel, host_name_, ChannelMode::TextReading);
    bool decided = false;
    while (!AtEnd(in_.Files, kReadChannel)) {
      reads_ = Reads::Line;
      ReadLine(in_.Files, kReadChannel, in_.CurrentLine);
      if (SplitOff(in_)) continue;
      const std::string& line = in_.CurrentLine;
      // The output pass knows no keyword but its header's; the lifting pass tests the file
      // header and the area line before its header.
      long poly3 = !decided || file_.Lwm3 ? SearchLower(1, line, "lwmpoly3") : 0;
      if (poly3 > 0) {
        decided = file_.Lwm3 = true;
        ReadBlock(poly3, "lwmpoly3ex");
      } else if (SearchLower(1, line, "lwmfileheader") > 0) {
      } else if (long area = SearchLower(1, line, "lwmdataareadrawpolygons"); area > 0) {
        reads_ = Reads::AreaLine;
        TakeArea(line, area, in_.Xarea, in_.Yarea);
      } else if (long poly2 = file_.Lwm3 ? 0 : SearchLower(1, line, "lwmpoly2"); poly2 > 0) {
        decided = true;
        ReadBlock(poly2, "lwmpoly2ex");
      }
      in_.CurrentLine.clear();
      in_.Comment.clear();
    }
    CloseChannel(in_.Files, kReadChannel);
  }

  long Line() const { return in_.Files.List[kReadChannel].LineNumber; }

  std::string What() const {
    // What each of Reads but the block is, in its order.
    static constexpr const char* kWhat[] = {"the cell line", "the file", "a line", "an area line",
                                            "a polygon header"};
    if (reads_ != Reads::Block) return kWhat[static_cast<int>(reads_)];
    return "the polygon block of line " + std::to_string(block_line_);
  }

 private:
  void ReadBlock(long p, std::string_view ex_keyword) {
    LwmPolygon polygon;
    polygon.Line = block_line_ = Line();
    polygon.First = file_.Points.size();
    reads_ = Reads::PolyHeader;
    TakePolyHeader(in_.CurrentLine, p, ex_keyword, in_.PolyHeader, in_.PointCount);
    in_.PointIndex = 0;
    if (file_.Lwm3) ReadHeaderRange(in_.CurrentLine, p, polygon);
    reads_ = Reads::Block;
    if (file_.Lwm3) {
      ReadPointBlock<3>(
          in_, [this](Reading& in, long q) { Take(ReadPoint3Line(in.CurrentLine, q)); },
          [this](Reading&, const float(&numbers)[3]) {
            Take({numbers[0], numbers[1], numbers[2]});
          },
          SplitOff);
    } else {
      ReadPointBlock<2>(
          in_,
          [this](Reading& in, long q) {
            Point point;
            ReadPointLine(in.CurrentLine, q, point.x, point.y);
            Take(point);
          },
          [this](Reading&, const float(&numbers)[2]) {
            Take({numbers[0], numbers[1], 0});
          },
          SplitOff);
    }
    polygon.Count = file_.Points.size() - polygon.First;
    file_.Polygons.push_back(polygon);
  }

  // A point of the block, placed in the cell with the area of the last area line.
  void Take(const Point& point) {
    ++in_.PointIndex;
    LwmPoint taken;
    taken.Line = Line();
    taken.Xp = point.x;
    taken.Yp = point.y;
    taken.Xarea = in_.Xarea;
    taken.Yarea = in_.Yarea;
    taken.Height = point.height;
    PlacePoint(taken.Xp, taken.Yp, taken.Xarea, taken.Yarea, taken.Xpos, taken.Ypos);
    file_.Points.push_back(taken);
  }

  Reading& in_;
  LwmFile& file_;
  const std::string host_name_;  // the name as the host layer opens it
  Reads reads_ = Reads::CellLine;
  long block_line_ = 0;
};

bool EndsWithAsm(std::string_view name) {
  return EndsWithNoCase(name, ".asm");
}

}  // namespace

std::string LwmErrorText(const LwmError& error) {
  std::string text = error.File;
  if (error.Line > 0) text += ", line " + std::to_string(error.Line) + " (" + error.What + ")";
  text += ": ";
  text += EnglishFailureText(error.Number);
  return text;
}

bool ReadLwmFile(std::string_view name, LwmFile& file, LwmError& error) {
  file = LwmFile{};
  file.Name.assign(name);
  // The channel table is large; the reading keeps one of its own on the heap.
  auto reading = std::make_unique<Reading>();
  Reader reader(*reading, file);
  try {
    reader.ReadAll();
  } catch (const Failure& failure) {
    error = LwmError{file.Name, reader.Line(), reader.What(), failure.Number};
    CloseAllQuietly(reading->Files);
    return false;
  }
  return true;
}

LwmFile ReadLwmFile(std::string_view name) {
  LwmFile file;
  LwmError error;
  if (!ReadLwmFile(name, file, error)) Fail("cannot read " + LwmErrorText(error));
  return file;
}

LwmForm Lwm3FormOfName(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return EndsWithAsm(name) ? LwmForm::Output : LwmForm::Temporary;
}

LwmForm FormOf(const LwmFile& file) {
  return file.Lwm3 ? Lwm3FormOfName(file.Name) : LwmForm::Source;
}

}  // namespace companion
