// An interrupt of the batch: the running conversions stop and take their incomplete outputs
// with them, the batch removes its own scratch folders and shows the summary so far, and it
// ends by the signal. The conversions here are a stand-in converter that waits until it is
// interrupted, so that the interrupt comes while they run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "batch/e2e/batch_runner.h"
#include "tests/e2e/case_runner.h"
#include "tests/scratch_folder.h"

namespace {

using namespace batch_e2e;

// Converts FAST.LWM at once; for any other source it writes part of an output and waits. An
// interrupt makes it remove that part and note that it was interrupted.
constexpr const char* kStandIn = R"(#!/bin/sh
read -r mode
read -r name
if [ "$name" = FAST.LWM ]; then
  printf 'fast\r\n' > OUTPUT.ASM
  printf '\n\n           OUTPUT is to file  :OUTPUT.ASM\n'
  exit 0
fi
trap 'kill $waiting; rm -f OUTPUT.ASM; touch "$MARKS/$name.interrupted"; echo "The run was interrupted"; exit 130' INT TERM
printf 'part of an output\r\n' > OUTPUT.ASM
sleep 60 &
waiting=$!
touch "$MARKS/$name.started"
wait $waiting
)";

bool AppearsSoon(const fs::path& path) {
  for (int i = 0; i < 1000 && !fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(path);
}

TEST(Interrupt, StopsTheConversionsRemovesWhatIsIncompleteAndShowsTheSummarySoFar) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    TempFolder folder;
    fs::path root = folder.path();
    for (const char* name : {"FAST", "SLOW1", "SLOW2", "SLOW3"})
      Put(root / "region" / (std::string(name) + ".LWM"), SourceOfCell(401, 116));
    Put(root / "stand-in", kStandIn);
    fs::permissions(root / "stand-in", fs::perms::owner_all);
    fs::create_directory(root / "marks");

    BackgroundCommand batch(root,
                            BatchCommand({"--converter", "stand-in", "--mode", "no-heights", "-j",
                                          "2", "--out", "out", "region"}),
                            BatchSetup({"MARKS=" + (root / "marks").string()}));
    ASSERT_TRUE(AppearsSoon(root / "marks" / "SLOW1.LWM.started"));
    ASSERT_TRUE(AppearsSoon(root / "marks" / "SLOW2.LWM.started"));
    // To the batch alone, as a kill from a script: it passes the interrupt on.
    batch.Signal(signal_number);
    CommandRun run = batch.Wait();

    EXPECT_EQ(run.Status, 128 + signal_number) << run.Out << run.Err;
    EXPECT_TRUE(fs::exists(root / "marks" / "SLOW1.LWM.interrupted"));
    EXPECT_TRUE(fs::exists(root / "marks" / "SLOW2.LWM.interrupted"));
    EXPECT_FALSE(fs::exists(root / "marks" / "SLOW3.LWM.started"));
    // The finished output stays; no incomplete one and no scratch folder is left.
    EXPECT_EQ(Entries(root / "out"), (std::vector<std::string>{"FAST.ASM", "orolift-batch.csv"}));
    EXPECT_EQ(e2e::ReadFile(root / "out" / "FAST.ASM"), "fast\r\n");

    std::vector<std::string> lines = LinesOf(run.Out);
    ASSERT_EQ(lines.size(), 10u) << run.Out;
    EXPECT_EQ(lines[3].substr(0, 6), "Source");
    EXPECT_TRUE(lines[4].starts_with("region/FAST.LWM ")) << run.Out;
    EXPECT_EQ(lines[5], "region/SLOW1.LWM  401/116  0         interrupted");
    EXPECT_EQ(lines[6], "region/SLOW2.LWM  401/116  0         interrupted");
    EXPECT_EQ(lines[7], "region/SLOW3.LWM  401/116  0         not started");
    EXPECT_EQ(lines[8], "");
    EXPECT_TRUE(
        lines.back().starts_with("interrupted: 1 converted, 0 failed, 3 not converted, of 4 in "))
        << lines.back();
    EXPECT_EQ(LinesOf(e2e::ReadFile(root / "out" / "orolift-batch.csv")).size(), 5u);
  }
}

TEST(Interrupt, CtrlCAtTheTerminalReachesTheBatchAndEveryConversion) {
  TempFolder folder;
  fs::path root = folder.path();
  for (const char* name : {"SLOW1", "SLOW2"})
    Put(root / "region" / (std::string(name) + ".LWM"), SourceOfCell(401, 116));
  Put(root / "stand-in", kStandIn);
  fs::permissions(root / "stand-in", fs::perms::owner_all);
  fs::create_directory(root / "marks");
  CommandRun run = RunBatchOnTerminal(
      root, {"--converter", "stand-in", "--mode", "no-heights", "--out", "out", "region"},
      {"MARKS=" + (root / "marks").string()}, [&] {
        return fs::exists(root / "marks" / "SLOW1.LWM.started") &&
               fs::exists(root / "marks" / "SLOW2.LWM.started");
      });
  EXPECT_EQ(run.Status, 128 + SIGINT) << run.Out;
  EXPECT_TRUE(fs::exists(root / "marks" / "SLOW1.LWM.interrupted"));
  EXPECT_TRUE(fs::exists(root / "marks" / "SLOW2.LWM.interrupted"));
  EXPECT_EQ(Entries(root / "out"), (std::vector<std::string>{"orolift-batch.csv"}));
  EXPECT_NE(run.Out.find("region/SLOW1.LWM  401/116  0         interrupted\n"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\ninterrupted: 0 converted, 0 failed, 2 not converted, of 2 in "),
            std::string::npos)
      << run.Out;
}

// A checker that waits until it is interrupted, and notes that it was.
constexpr const char* kWaitingChecker = R"(#!/bin/sh
trap 'kill $waiting; touch "$MARKS/checker.interrupted"; exit 143' INT TERM
sleep 60 &
waiting=$!
touch "$MARKS/checker.started"
wait $waiting
)";

TEST(Interrupt, WhileTheSourcesAreCheckedNoneIsConverted) {
  TempFolder folder;
  fs::path root = folder.path();
  for (const char* name : {"A", "B"})
    Put(root / "region" / (std::string(name) + ".LWM"), SourceOfCell(401, 116));
  Put(root / "checker", kWaitingChecker);
  fs::permissions(root / "checker", fs::perms::owner_all);
  fs::create_directory(root / "marks");
  BackgroundCommand batch(root,
                          BatchCommand({"--checker", "checker", "--mode", "no-heights", "-j", "1",
                                        "--out", "out", "region"}),
                          BatchSetup({"MARKS=" + (root / "marks").string()}));
  ASSERT_TRUE(AppearsSoon(root / "marks" / "checker.started"));
  batch.Signal(SIGTERM);
  CommandRun run = batch.Wait();
  EXPECT_EQ(run.Status, 128 + SIGTERM) << run.Out << run.Err;
  EXPECT_TRUE(fs::exists(root / "marks" / "checker.interrupted"));
  EXPECT_EQ(Entries(root / "out"), (std::vector<std::string>{"orolift-batch.csv"}));
  EXPECT_NE(run.Out.find("\nregion/A.LWM  401/116            not started\n"
                         "region/B.LWM  401/116            not started\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\ninterrupted: 0 converted, 0 failed, 2 not converted, of 2 in "),
            std::string::npos)
      << run.Out;
}

}  // namespace
