#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terrain/cell_corner.h"
#include "terrain/cell_locator.h"

namespace companion {

/// What a file holds: an LWM2 source (no heights yet), or an LWM3 file whose heights are in
/// metres (a temporary file such as TEMP1.TMP) or scaled to 0..255 (an output).
enum class LwmForm { Source, Temporary, Output };

/// One point as the converter takes it: its line, its numbers, the area it was read in, and its
/// place in the cell by the point conversion.
struct LwmPoint {
  long Line = 0;
  float Xp = 0, Yp = 0;
  float Xarea = 0, Yarea = 0;
  float Xpos = 0, Ypos = 0;  ///< degrees east and south of the cell's north-west corner
  float Height = 0;          ///< as the file gives it; 0 in a source
};

/// One polygon block: the line of its header and its points, `Count` of them from `First`.
struct LwmPolygon {
  long Line = 0;
  std::size_t First = 0;
  std::size_t Count = 0;
  /// The height range that an LWM3 header carries behind its third argument, when it can be
  /// read: in an output, the range of the whole file in metres.
  bool HasRange = false;
  float RangeLowest = 0, RangeHighest = 0;
};

/// A file read as the converter reads it: its cell as the cell locator finds it, the corner the
/// converter goes on with, and its polygon blocks read as the passes read them.
struct LwmFile {
  std::string Name;
  bool Lwm3 = false;  ///< the first polygon header is an LWM3 one
  LocatedCell Located;
  CellCorner Corner;
  std::vector<LwmPolygon> Polygons;
  std::vector<LwmPoint> Points;
};

/// Why a file cannot be read: the file, the line at which reading stopped (0 before the first
/// line, as when it cannot be opened), what was being read there ("the polygon block of line
/// 2") and the failure number (host/failure_numbers.h).
struct LwmError {
  std::string File;
  long Line = 0;
  std::string What;
  int Number = 0;
};

/// The error as a user reads it: "BAD.TMP, line 5 (the polygon block of line 2): invalid
/// argument", or "NOPE.TMP: no such file" before the first line.
std::string LwmErrorText(const LwmError& error);

/// Reads the file `name` (a name as the converter takes it): the cell line by the cell
/// locator, then every polygon block. The first polygon header decides the form: an `lwmpoly3`
/// header makes the file an LWM3 one, read as the output pass reads it, an `lwmpoly2` header a
/// source, read as the lifting pass reads it; headers of the other form are then ordinary
/// lines. Area lines set the area of the points after them in both forms. Returns false, with
/// why in `error`, when the file cannot be read so: a converter's run would end there.
bool ReadLwmFile(std::string_view name, LwmFile& file, LwmError& error);

/// ReadLwmFile; a file that cannot be read ends the program (a Problem: "cannot read " and the
/// error's text).
LwmFile ReadLwmFile(std::string_view name);

/// The form of an LWM3 file by its name (its last part counts): any `*.ASM`, in any letter case,
/// is an output, its heights 0..255 (the converter's OUTPUT.ASM, orolift-batch's LAKES.ASM);
/// any other, such as `*.TMP`, a temporary file, its heights in metres.
LwmForm Lwm3FormOfName(std::string_view name);

/// The form of `file`: a source, or an LWM3 file by its name.
LwmForm FormOf(const LwmFile& file);

}  // namespace companion
