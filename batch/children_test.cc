/*
 * Runs real shell scripts through Children and compares the ChildEnd that comes back with what
 * each script did. Run returns after the child has ended, so the test that interrupts a running
 * child calls it on a second thread. A plain exit code arrives in Status unchanged, while an end
 * by a signal arrives as 128 plus the signal's number. The scripts need a POSIX shell at /bin/sh.
 */
#include "batch/children.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "tests/scratch_folder.h"

namespace batch {
namespace {

ChildCommand Shell(const std::string& script, Capture capture, const std::string& folder = "/") {
  return {"/bin/sh", {"sh", "-c", script}, folder, "piped input\n", capture};
}

TEST(Children, RunAChildInItsFolderWithItsInputAndTakeWhatItWrites) {
  TempFolder folder;
  Children children;
  ChildEnd end =
      children.Run(Shell("read -r line; echo \"$line in $(pwd)\"; echo to-err >&2; exit 3",
                         Capture::All, folder.path().string()));
  EXPECT_TRUE(end.Started);
  EXPECT_EQ(end.Error, "");
  EXPECT_EQ(end.Status, 3);
  EXPECT_EQ(end.Console, "piped input in " + folder.path().string() + "\nto-err\n");
  EXPECT_EQ(children.Running(), 0u);
}

TEST(Children, TakeOnlyTheStandardErrorWhenAsked) {
  Children children;
  ChildEnd end = children.Run(Shell("echo to-err >&2", Capture::Errors));
  EXPECT_EQ(end.Console, "to-err\n");
  EXPECT_EQ(end.Status, 0);
}

TEST(Children, SayWhyAChildCannotStart) {
  Children children;
  ChildEnd end = children.Run({"/no/such/program", {"program"}, "/", "", Capture::All});
  EXPECT_FALSE(end.Started);
  EXPECT_EQ(end.Error, "cannot start /no/such/program: No such file or directory");
}

TEST(Children, AnInterruptReachesTheRunningAndStartsNoMore) {
  Children children;
  ChildEnd end;
  // With exec the shell becomes sleep, so the process that gets the signal is also the one holding
  // the console pipe.
  std::thread running([&] { end = children.Run(Shell("exec sleep 60", Capture::All)); });
  while (children.Running() == 0) std::this_thread::yield();
  children.Interrupt(SIGTERM);
  // The thread writes `end`, so it must be joined before `end` is read.
  running.join();
  EXPECT_TRUE(end.Started);
  EXPECT_EQ(end.Status, 128 + SIGTERM);
  ChildEnd after = children.Run(Shell("exit 0", Capture::All));
  EXPECT_FALSE(after.Started);
  // An empty Error with Started false tells a start held back by the interrupt from one that
  // failed.
  EXPECT_EQ(after.Error, "");
}

TEST(Children, AChildIsStoppedWithTheChildrenItStartedPastItsLimits) {
  // Each child leaves a grandchild that holds the console pipe and would write a mark later;
  // a stop ends both, so the pipe ends at once and no mark is written.
  TempFolder folder;
  const std::string later = "(sleep 2; echo late > mark) & ";
  const struct {
    std::string Script;
    bool Take;  // a taker that wants no more than 10 bytes
    double TimeLimit;
    bool Stopped, TimedOut;
    std::string Console;  // what it wrote first
  } kCases[] = {
      {later + "exec yes", true, 0, true, false, "y\ny\n"},
      {later + "echo 12345; sleep 60", false, 0.5, false, true, "12345\n"},
      {later + "echo 12345; exec sleep 60", true, 0.5, false, true, "12345\n"},
      {"echo 12345; exit 4", true, 30, false, false, "12345\n"},  // within both
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Script);
    std::string taken;
    ChildCommand command = Shell(c.Script, Capture::All, folder.path().string());
    if (c.Take)
      command.Take = [&taken](std::string_view piece) {
        // At most 20 bytes of a piece are kept, however much yes floods. The 6 bytes of "12345\n"
        // stay within 10 and let the child go on.
        taken += piece.substr(0, 20);
        return taken.size() <= 10;
      };
    command.TimeLimit = c.TimeLimit;
    Children children;
    ChildEnd end = children.Run(command);
    EXPECT_TRUE(end.Started);
    EXPECT_EQ(end.Error, "");
    EXPECT_EQ(end.Stopped, c.Stopped);
    EXPECT_EQ(end.TimedOut, c.TimedOut);
    EXPECT_EQ(end.Signal, c.Stopped || c.TimedOut ? SIGKILL : 0);
    EXPECT_EQ(end.Status, c.Stopped || c.TimedOut ? 128 + SIGKILL : 4);
    // How much of the output of yes arrives depends on the reads, so only the beginning is
    // compared.
    EXPECT_EQ((c.Take ? taken : end.Console).substr(0, c.Console.size()), c.Console);
    EXPECT_EQ(c.Take ? end.Console : "", "");
    EXPECT_EQ(children.Running(), 0u);
  }
  // Outlasts the 2 seconds a surviving grandchild of the last case would sleep. The cases share
  // one folder, so a single look for the mark covers them all.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "mark"));
}

TEST(Children, TheSignalThatEndedAChildIsNamed) {
  Children children;
  ChildEnd end = children.Run(Shell("kill -SEGV $$", Capture::All));
  EXPECT_EQ(end.Signal, SIGSEGV);
  EXPECT_EQ(end.Status, 128 + SIGSEGV);
  EXPECT_EQ(SignalText(end.Signal), "signal 11 (Segmentation fault)");
  // 139 is 128 + 11, the same Status as the crash above, so Signal alone tells the two apart.
  end = children.Run(Shell("exit 139", Capture::All));
  EXPECT_EQ(end.Signal, 0);
  EXPECT_EQ(end.Status, 139);
}

}  // namespace
}  // namespace batch
