#pragma once

#include <string>
#include <string_view>

#include "base/run.h"
#include "base/texts.h"

/// Where the comment of `line` begins: its first ";", or 0 when it has none. A comment at 1
/// makes the line a full-line comment.
inline long CommentStart(std::string_view line) {
  return Search(1, line, ";");
}

/// Splits the comment off `CurrentLine`: from its first ";" on, into `Comment`. A line that
/// starts with ";" is a full-line comment: it is written to channel 6 at once and true is
/// returned; there is nothing more to do with it.
bool SplitComment(Run& run);

/// Splits the comment off `CurrentLine` as SplitComment does, but writes nothing: a full-line
/// comment stays in `CurrentLine` and true is returned. For readers that write no file.
bool SplitOffComment(Run& run);

/// Splits the comment off `line` into `comment` as SplitOffComment does; a reader that keeps no
/// run calls it.
bool SplitOffLineComment(std::string& line, std::string& comment);

/// Writes `CurrentLine` with its comment put back to channel 6, unless it is exactly one blank,
/// and empties both.
void WritePendingLine(Run& run);
