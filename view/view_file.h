#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/run.h"

namespace view {

/// What a file holds: an LWM2 source (no heights yet), or an LWM3 file whose heights are in
/// metres (a temporary file such as TEMP1.TMP) or scaled to 0..255 (an output).
enum class FileForm { Source, Temporary, Output };

/// One point as the converter took it: its line, its numbers, the area it was read in, and its
/// place in the cell by the point conversion.
struct FilePoint {
  long Line = 0;
  float Xp = 0, Yp = 0;
  float Xarea = 0, Yarea = 0;
  float Xpos = 0, Ypos = 0;  ///< degrees east and south of the cell's north-west corner
  float Height = 0;          ///< as the file gives it; 0 in a source
};

/// One polygon block: the line of its header and its points, `Count` of them from `First`.
struct FilePolygon {
  long Line = 0;
  std::size_t First = 0;
  std::size_t Count = 0;
  /// The height range that an LWM3 header carries behind its third argument, when it can be
  /// read: in an output, the range of the whole file in metres.
  bool HasRange = false;
  float RangeLowest = 0, RangeHighest = 0;
};

/// A file read for drawing: its cell as the cell locator finds it, and its polygon blocks read
/// as the passes read them.
struct FileContents {
  std::string Name;
  bool Lwm3 = false;  ///< the first polygon header is an LWM3 one
  float XCell1 = 0, YCell1 = 0;
  float XGeo1 = 0, YGeo1 = 0;
  float Xoffs = 0, Yoffs = 0;
  std::vector<FilePolygon> Polygons;
  std::vector<FilePoint> Points;
};

/// A file that cannot be read: the line at which reading stopped (0 before the first), what
/// was being read there, and the failure.
struct ReadError {
  long Line = 0;
  std::string What;
  int Number = 0;
};

/// Reads the file `name` on the read channel of `run`: the cell line by the cell locator, then
/// every polygon block. The first polygon header decides the form: an `lwmpoly3` header makes
/// the file an LWM3 one, read as the output pass reads it, an `lwmpoly2` header a source, read
/// as the lifting pass reads it; headers of the other form are then ordinary lines. Area lines
/// set the area of the points after them in both forms. Throws ReadError.
FileContents ReadFileContents(Run& run, std::string_view name);

/// Whether `name` (a path; its last part counts) is one of the converter's output names,
/// OUTPUT.ASM or OUTPUT1.ASM to OUTPUT98.ASM, in any letter case.
bool IsOutputName(std::string_view name);

}  // namespace view
