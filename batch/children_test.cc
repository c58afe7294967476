/*
 * Runs short shell scripts and one missing program through Children, then checks the ChildEnd that
 * comes back. Run blocks until its child ends, so the interrupt test calls it from a second
 * thread.
 */
#include "batch/children.h"

#include <gtest/gtest.h>
#include <signal.h>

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
  // Both streams share one pipe, so their text arrives in the order written.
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
  // With exec, sleep takes over the shell's process id; otherwise a surviving sleep could hold the
  // pipe open.
  std::thread running([&] { end = children.Run(Shell("exec sleep 60", Capture::All)); });
  while (children.Running() == 0) std::this_thread::yield();
  children.Interrupt(SIGTERM);
  running.join();
  EXPECT_TRUE(end.Started);
  // SIGTERM is 15, so the status is 143.
  EXPECT_EQ(end.Status, 128 + SIGTERM);
  ChildEnd after = children.Run(Shell("exit 0", Capture::All));
  EXPECT_FALSE(after.Started);
  // An empty error tells a start refused after an interrupt from one that failed.
  EXPECT_EQ(after.Error, "");
}

}  // namespace
}  // namespace batch
