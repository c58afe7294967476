// What a person watching sees: on a terminal one progress line redrawn in place, a failure on
// a line of its own above it, and the summary at the end.
#include <gtest/gtest.h>

#include <string>

#include "batch/e2e/batch_runner.h"
#include "tests/scratch_folder.h"

namespace {

using namespace batch_e2e;

TEST(Console, OnATerminalOneProgressLineIsRedrawnAndAFailureGetsALineOfItsOwn) {
  TempFolder folder;
  Put(folder.path() / "region" / "A.LWM", SourceOfCell(401, 116));
  Put(folder.path() / "region" / "B.LWM", SourceOfCell(400, 120));
  // A polygon that runs out of points.
  Put(folder.path() / "region" / "C.LWM", SourceOfCell(400, 120, 1) + "lwmpoly2 3, 1, 0, 0\r\n");
  // Without the checker, which would refuse C.LWM before the conversions start: its failure
  // comes while the progress line stands.
  const std::string none = (folder.path() / "none").string();
  CommandRun run = RunBatchOnTerminal(folder.path(), {"--mode", "no-heights", "region"},
                                      {"OROLIFT_CHECK=" + none});
  EXPECT_EQ(run.Status, 1) << run.Out;
  const std::string& screen = run.Out;
  EXPECT_TRUE(screen.starts_with(
      "orolift-batch: the checker orolift-check is not found (looked at " + none +
      "); the sources are converted unchecked\n"
      "orolift-batch: 3 sources, mode no-heights, 3 at once, into .\n"))
      << screen;
  // The line while they run, and as it stood at the end, each drawn over the one before.
  EXPECT_NE(screen.find(" running, 0 failed, of 3; 0:00 elapsed, time left not known yet\033[K"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\r2 done, 0 running, 1 failed, of 3; "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\033[Kregion/C.LWM failed: ends too early in the lifting pass, line "),
            std::string::npos)
      << screen;
  // Converted sources have no line of their own; the progress line goes before the summary.
  EXPECT_EQ(screen.find("region/A.LWM: "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\033[K\nSource "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n2 converted, 1 failed, of 3 in 0:0"), std::string::npos) << screen;
}

TEST(Console, ElsewhereEverySourceThatEndsGetsAPlainLine) {
  TempFolder folder;
  Put(folder.path() / "A.LWM", SourceOfCell(401, 116));
  Put(folder.path() / "B.LWM", SourceOfCell(400, 120));
  CommandRun run = RunBatch(folder.path(), {"--mode", "no-heights", "-j", "1", "A.LWM", "B.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  std::vector<std::string> lines = LinesOf(run.Out);
  ASSERT_EQ(lines.size(), 9u) << run.Out;
  EXPECT_EQ(lines[0], "orolift-batch: 2 sources, mode no-heights, 1 at once, into .");
  EXPECT_TRUE(lines[1].starts_with("[1/2] A.LWM: A.ASM, ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("[2/2] B.LWM: B.ASM, ")) << lines[2];
  EXPECT_EQ(run.Out.find('\r'), std::string::npos);
  EXPECT_EQ(run.Out.find('\033'), std::string::npos);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4].substr(0, 6), "Source");
  EXPECT_EQ(lines[7], "");
  EXPECT_TRUE(lines[8].starts_with("2 converted, 0 failed, of 2 in ")) << lines[8];
}

}  // namespace
