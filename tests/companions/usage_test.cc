// Every companion program answers --help, --version and a wrong command line alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orolift_version.h"
#include "tests/companions/programs.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

// Runs each program that CompanionPrograms lists as a separate command and checks its exit status,
// standard output and standard error. The fixture holds no state: a test takes its program from
// GetParam and asks for a scratch folder for each command, so the tests can run in any order. The
// program's Name serves both as the expected text in the output and, adapted, as the suffix of the
// test's name.
class Usage : public testing::TestWithParam<CompanionProgram> {};

// A line end closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b". A last
// line without its line end still counts, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST_P(Usage, VersionIsTheProjectsOne) {
  const CompanionProgram& program = GetParam();
  CommandRun run = RunCommandIn(MakeScratchFolder("usage"), {program.Path, "--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  std::string expected = std::string(program.Name) + " " + kOroliftVersion;
  // With a detail only the beginning is compared, so more text may follow it; without one the
  // output must be exactly the version line.
  if (*program.VersionDetail)
    EXPECT_TRUE(run.Out.starts_with(expected + " " + program.VersionDetail)) << run.Out;
  else
    EXPECT_EQ(run.Out, expected + "\n");
}

// The shell takes the path as $0, so it needs no quoting inside the script, and exec puts the
// program in the shell's place. Writes to /dev/full fail with ENOSPC, whose text ends the expected
// message.
TEST_P(Usage, AStandardOutputThatCannotBeWrittenIsAFailure) {
  const CompanionProgram& program = GetParam();
  // A full disk under the standard output.
  CommandRun run = RunCommandIn(MakeScratchFolder("usage"),
                                {"/bin/sh", "-c", "exec \"$0\" --help >/dev/full", program.Path});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, std::string(program.Name) +
                         ": the standard output could not be written: No space left on device\n");
}

TEST_P(Usage, HelpShowsTheUsageAndTheExitStatuses) {
  const CompanionProgram& program = GetParam();
  for (const char* flag : {"--help", "-h"}) {
    CommandRun run = RunCommandIn(MakeScratchFolder("usage"), {program.Path, flag});
    EXPECT_EQ(run.Status, 0) << flag;
    EXPECT_EQ(run.Err, "") << flag;
    // The space after the name keeps a longer name that begins alike from matching.
    EXPECT_NE(run.Out.find("Usage: " + std::string(program.Name) + " "), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Exit status"), std::string::npos) << run.Out;
  }
}

TEST_P(Usage, AWrongCommandLineEndsWithStatus2AndTheUsageLine) {
  const CompanionProgram& program = GetParam();
  std::string name = program.Name;
  for (const char* wrong : {"--no-such-option", "-Z"}) {
    CommandRun run = RunCommandIn(MakeScratchFolder("usage"), {program.Path, wrong});
    EXPECT_EQ(run.Status, 2) << wrong;
    EXPECT_EQ(run.Out, "") << wrong;
    std::vector<std::string> lines = Lines(run.Err);
    // An ASSERT, because the checks below index all three lines; a different count ends the test
    // here.
    ASSERT_EQ(lines.size(), 3u) << run.Err;
    // What is wrong first: a required argument missing may be told before the option.
    EXPECT_TRUE(lines[0].starts_with(name + ": ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Usage: " + name + " ")) << lines[1];
    EXPECT_EQ(lines[2], "Try '" + name + " --help'.");
  }
}

INSTANTIATE_TEST_SUITE_P(Companions, Usage, testing::ValuesIn(CompanionPrograms()),
                         [](const testing::TestParamInfo<CompanionProgram>& info) {
                           std::string name = info.param.Name;
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so "a-b" becomes "a_b". Names must still differ
                           // after this, since duplicates are refused.
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
