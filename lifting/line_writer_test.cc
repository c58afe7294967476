#include "lifting/line_writer.h"

#include <gtest/gtest.h>

#include "tests/written_lines.h"

namespace {

TEST(CommentSplitAndLineWriter, LinesComeOutAsTheRulesSay) {
  const struct {
    const char* Line;
    const char* Written;
  } rows[] = {
      {"lwmcellid 401, 116", "lwmcellid 401, 116\r\n"},
      {"", "\r\n"},                        // an empty line stays
      {" ", ""},                           // a line of exactly one blank is not written
      {"  ", "  \r\n"},                    // two blanks are
      {" ;x", " ;x\r\n"},                  // the comment is put back behind the blank
      {";; note", ";; note\r\n"},          // a full-line comment, written at once
      {";", ";\r\n"},                      // likewise
      {"code ; a; b", "code ; a; b\r\n"},  // split at the first ";" and joined again
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Line);
    WritingRun run;
    run->CurrentLine = row.Line;
    if (!SplitComment(*run)) WritePendingLine(*run);
    EXPECT_EQ(run.Written(), row.Written);
    EXPECT_EQ(run->CurrentLine, "");
    EXPECT_EQ(run->Comment, "");
  }
}

TEST(CommentSplit, KeepsTheTextBeforeTheFirstSemicolon) {
  WritingRun run;
  run->CurrentLine = "    lwmPoly2ex 5, 1, 0, 12, 7 ; lake ; more";
  EXPECT_FALSE(SplitComment(*run));
  EXPECT_EQ(run->CurrentLine, "    lwmPoly2ex 5, 1, 0, 12, 7 ");
  EXPECT_EQ(run->Comment, "; lake ; more");
  EXPECT_EQ(run.Written(), "");
}

}  // namespace
