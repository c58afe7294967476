#pragma once

#include <string>
#include <string_view>

namespace check {

/// What a finding is about.
enum class Kind {
  Unreadable,     ///< the file cannot be opened
  FileName,       ///< the converter's name prompt refuses the file's name
  CellLine,       ///< no cell line, or one the cell locator reads otherwise than meant
  LineEnds,       ///< a bare LF, which joins lines
  FileHeader,     ///< the "513" of the file header inside a longer number
  Area,           ///< an area line that sets no area
  Count,          ///< a count that is not a whole number above 0
  CountTooLarge,  ///< a count that reaches into the next polygon
  CountTooSmall,  ///< a count that leaves point lines behind the polygon
  DroppedLine,    ///< a line inside a polygon block that the converter drops
  StrayPoint,     ///< a point line outside any polygon block
  Number,         ///< a field that is not a plain number
  OutsideCell,    ///< a point or an area outside the cell
  FewPoints,      ///< a polygon of fewer than three points
  Comment,        ///< a comment that the converter drops
  Void,           ///< a height of -32768, a void of the elevation data
  RangeScan,      ///< a height that the range scan takes from a line the output pass drops
  Tiles,          ///< a tile the cell needs is not in the tile folder, or its mask is bad
  Invented,       ///< a point whose height the tiles invented: a void filled, or --outside
  EndsRun,        ///< the converter ends the run on this line
};

/// The name of `kind` in the JSON document: "count-too-large".
std::string_view KindName(Kind kind);

/// One thing the converter will do with a file that its designer most likely did not mean.
struct Finding {
  long Line = 0;  ///< the line as the converter counts them; 0 for the file as a whole
  Kind What = Kind::EndsRun;
  std::string Message;  ///< what it is, and what the converter does
};

/// How the converter reads a file: an LWM2 source, or an LWM3 file whose heights are in metres
/// (a temporary file such as TEMP1.TMP) or scaled to 0..255 (an output).
enum class FileForm { Source, Temporary, Output };

/// The name of `form` in the JSON document: "source", "temporary", "output".
std::string_view FormName(FileForm form);

/// What the check of one file found.
struct FileReport {
  std::string File;
  FileForm Form = FileForm::Source;
  long Lines = 0;
  long Polygons = 0;
  long Points = 0;
  long Findings = 0;  ///< how many were found
  /// The converter could not convert the file: it would end the run, or cannot read it.
  bool Unconvertible = false;
  /// Why the file could not be read through, when a reading of it failed ("cannot be read
  /// (Input/output error)"): its check is not whole.
  std::string ReadFailure;
};

}  // namespace check
