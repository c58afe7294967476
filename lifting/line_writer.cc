/*
 * Splits lines at their first ";" and joins them again for writing. WritePendingLine may follow
 * SplitComment only when that gave false: after true the line is empty, and an empty line would be
 * written.
 */
#include "lifting/line_writer.h"

#include "base/texts.h"

bool SplitOffComment(Run& run) {
  return SplitOffLineComment(run.CurrentLine, run.Comment);
}

bool SplitOffLineComment(std::string& line, std::string& comment) {
  long p = CommentStart(line);
  if (p == 0) return false;
  if (p == 1) return true;
  // Positions count from 1: a ";" at 5 leaves four characters.
  comment.assign(Mid(line, p));
  line.resize(static_cast<std::size_t>(p - 1));
  return false;
}

bool SplitComment(Run& run) {
  if (!SplitOffComment(run)) return false;
  WriteLine(run.Files, kWriteChannel, run.CurrentLine);
  run.CurrentLine.clear();
  return true;
}

void WritePendingLine(Run& run) {
  if (!run.Comment.empty()) Join(run.CurrentLine, run.Comment);
  if (run.CurrentLine != " ") WriteLine(run.Files, kWriteChannel, run.CurrentLine);
  run.CurrentLine.clear();
  run.Comment.clear();
}
