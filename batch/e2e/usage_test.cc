// What orolift-batch says to a command line it cannot work with: one line on the standard
// error, exit status 2, and nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "batch/e2e/batch_runner.h"
#include "orolift_version.h"
#include "tests/scratch_folder.h"

namespace {

using namespace batch_e2e;

// What follows what is wrong with a command line.
constexpr const char* kTry =
    "Usage: orolift-batch [OPTIONS] SOURCE...\nTry 'orolift-batch --help'.\n";

// Runs the command lines of the table one after another in a single shared folder. That works
// because each case must leave the folder as it found it: the checks that close one pass are also
// what the next case relies on.
TEST(Usage, WrongCommandLinesAndInputsEndWithStatus2AndWriteNothing) {
  // `Env` defaults to empty, so a case gives it only when the path of a program comes from the
  // environment and not from an option. `Err` is compared whole: errors in the command line itself
  // end in kTry, while a file, folder or program that cannot be used gets its message without it.
  const struct {
    std::vector<std::string> Args;
    std::string Err;
    std::vector<std::string> Env = {};
  } kCases[] = {
      {{}, "orolift-batch: SOURCE is required\n" + std::string(kTry)},
      {{"--fast", "A.LWM"},
       "orolift-batch: the following argument was not expected: --fast\n" + std::string(kTry)},
      {{"-j", "0", "A.LWM"},
       "orolift-batch: --jobs: 0 is not a whole number from 1 to 1024\n" + std::string(kTry)},
      {{"--out", "out", "A.LWM", "missing.LWM"},
       "orolift-batch: missing.LWM: no such file or folder\n"},
      {{"--out", "out", "empty"},
       "orolift-batch: empty holds no *.LWM sources\norolift-batch: no sources found\n"},
      {{"--out", "out", "--tiles", "nowhere", "A.LWM"},
       "orolift-batch: --tiles nowhere: no such folder\n"},
      {{"--out", "A.LWM", "A.LWM"}, "orolift-batch: --out A.LWM: is no folder\n"},
      {{"--converter", "/no/such/orolift", "--out", "out", "A.LWM"},
       "orolift-batch: cannot find the converter orolift (looked at /no/such/orolift); name it "
       "with --converter PROGRAM\n"},
      {{"--out", "out", "A.LWM"},
       "orolift-batch: cannot find the converter orolift (looked at /no/such/orolift); name it "
       "with --converter PROGRAM\n",
       {"OROLIFT_CONVERTER=/no/such/orolift"}},
      {{"--dem", "data.hgt", "--tile-maker", "/no/such/tiles", "--out", "out", "A.LWM"},
       "orolift-batch: --dem needs the tile maker orolift-tiles, which is not found (looked at "
       "/no/such/tiles); name it with --tile-maker PROGRAM\n"},
      {{"--strict", "--checker", "/no/such/check", "--out", "out", "A.LWM"},
       "orolift-batch: --strict needs the checker orolift-check, which is not found (looked at "
       "/no/such/check); name it with --checker PROGRAM\n"},
      {{"--strict", "--out", "out", "A.LWM"},
       "orolift-batch: --strict needs the checker orolift-check, which is not found (looked at "
       "/no/such/check); name it with --checker PROGRAM\n",
       {"OROLIFT_CHECK=/no/such/check"}},
  };
  TempFolder folder;
  folder.Put("A.LWM", SourceOfCell(401, 116));
  // The folder holds a file, but none that matches *.LWM, so its case shows that other names are
  // passed over and not just that a folder without entries is refused.
  folder.Put("empty/notes.txt", "no source\r\n");
  for (const auto& c : kCases) {
    CommandRun run = RunBatch(folder.path(), c.Args, c.Env);
    std::string args = testing::PrintToString(c.Args);
    EXPECT_EQ(run.Status, 2) << args;
    EXPECT_EQ(run.Err, c.Err) << args;
    EXPECT_EQ(run.Out, "") << args;
    EXPECT_FALSE(fs::exists(folder.path() / "out")) << args;
    // Catches anything else left behind under another name, such as a work folder, which the look
    // for `out` alone would miss.
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"A.LWM", "empty"})) << args;
  }
}

TEST(Usage, AnOutputFolderThatCannotBeWritten) {
  TempFolder folder;
  folder.Put("A.LWM", SourceOfCell(401, 116));
  std::string out = (folder.path() / "locked").string();
  fs::create_directory(out);
  // With read and execute rights but no write right, the owner can list and enter the folder but
  // can create nothing in it.
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() == 0) {
    // The superuser writes every folder, but not into the process folders of the system.
    if (!fs::is_directory("/proc/1")) GTEST_SKIP() << "no folder here refuses the superuser";
    out = "/proc/1";
  }
  // Without heights no tiles are needed, so the absence of --tiles plays no part in the result.
  CommandRun run = RunBatch(folder.path(), {"--mode", "no-heights", "--out", out, "A.LWM"});
  EXPECT_EQ(run.Status, 2);
  // Only the start is compared, because the reason that follows depends on which folder refused:
  // the locked one or the one under /proc.
  EXPECT_TRUE(
      run.Err.starts_with("orolift-batch: --out " + out + ": the folder cannot be written: "))
      << run.Err;
  EXPECT_EQ(run.Out, "");
  // Names the folder by its path and not by `out`, which is /proc/1 for the superuser by now and
  // must not have its rights changed.
  fs::permissions(folder.path() / "locked", fs::perms::owner_all);
}

TEST(Usage, HelpAndVersion) {
  TempFolder folder;
  CommandRun run = RunBatch(folder.path(), {"--help"});
  EXPECT_EQ(run.Status, 0);
  // The line break in front requires the usage to start a line of its own below some earlier text.
  EXPECT_NE(run.Out.find("\nUsage: orolift-batch [OPTIONS] SOURCE...\n"), std::string::npos)
      << run.Out;
  // Each option is looked for after a line break and two spaces, so a mention inside the
  // description of another option does not count as its entry.
  for (const char* option :
       {"--tiles DIR", "--dem DATA", "--outside HEIGHT", "--voids fill|keep", "--resampling METHOD",
        "--mode heights|no-heights|from-temp", "-j,--jobs N", "--check-time SECONDS",
        "--check-output MIB", "--out DIR", "--keep-temp", "--overwrite", "--strict",
        "--converter PROGRAM", "--tile-maker PROGRAM", "--checker PROGRAM"})
    EXPECT_NE(run.Out.find("\n  " + std::string(option)), std::string::npos) << option;
  EXPECT_NE(run.Out.find("\nExit status: 0 when every source converted"), std::string::npos);
  run = RunBatch(folder.path(), {"--version"});
  EXPECT_EQ(run.Status, 0);
  // Takes the number from the version header, so a new version needs no change here.
  EXPECT_EQ(run.Out, std::string("orolift-batch ") + kOroliftVersion + "\n");
}

}  // namespace
