// The converter's command line: --help and --version alone answer and end with status 0,
// without a run; any other command line starts the run at the menu, as ever.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orolift_version.h"
#include "tests/e2e/case_runner.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class CommandLine : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeScratchFolder("command-line"); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

// The lines of `text` from the one that is `heading` up to the next empty line.
std::vector<std::string> Section(const std::string& text, const std::string& heading) {
  std::vector<std::string> lines;
  std::size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos) return lines;
  for (at += heading.size() + 2; at < text.size() && text[at] != '\n';) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST_F(CommandLine, HelpShowsTheUsageWithoutARun) {
  // Answers are there to be read, and the run's menu would take them: none is read.
  e2e::ProgramRun run = e2e::RunProgramWith(folder_, {"--help"}, "\nSRC.LWM\n");
  EXPECT_EQ(run.Status, 0);
  const std::string& text = run.Console;
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Usage: orolift [--help | --version]\n");
  EXPECT_EQ(text.find("Select"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  // The sections of a manual page, in their order; the description names the dialogue.
  std::size_t description = text.find("\nDescription:\n");
  std::size_t options = text.find("\nOptions:\n");
  std::size_t status = text.find("\nExit status:\n");
  ASSERT_NE(description, std::string::npos);
  EXPECT_LT(description, options);
  EXPECT_LT(options, status);
  EXPECT_NE(text.find("menu dialogue\n  on standard input"), std::string::npos) << text;
  // Every exit status of the run, each starting an entry of its section.
  std::vector<std::string> entries;
  for (const std::string& line : Section(text, "Exit status:"))
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
      entries.push_back(line.substr(2, line.find("  ", 2) - 2));
  // The program of another system (run through OROLIFT_COMMAND: the Windows one) tells only
  // the interrupt of its own.
  if (std::getenv("OROLIFT_COMMAND"))
    EXPECT_EQ(entries, (std::vector<std::string>{"0", "1", "255", "3221225786 (0xC000013A)"}));
  else
    EXPECT_EQ(entries, (std::vector<std::string>{"0", "1", "255", "130, 143, 129",
                                                 "3221225786 (0xC000013A)"}));
  for (const std::string& line : Section(text, "Options:"))
    EXPECT_TRUE(line.rfind("  --", 0) == 0) << line;
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(CommandLine, VersionShowsTheVersionWithoutARun) {
  e2e::ProgramRun run = e2e::RunProgramWith(folder_, {"--version"}, "\nSRC.LWM\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Console, std::string("orolift ") + kOroliftVersion + "\n");
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(CommandLine, AnyOtherCommandLineStartsTheRunAtTheMenu) {
  const fs::path quit = fs::path(OROLIFT_CASES) / "menu_quit";
  const std::string answers = e2e::ReadFile(quit / "answers");
  const std::string menu = e2e::ReadFile(quit / "console");
  const std::vector<std::string> command_lines[] = {
      {"--helpx"},
      {"-h"},
      {"--HELP"},
      {"help"},
      {"--help", "--version"},
      {"--help", "x"},
      {"--version", "x"},
      {"LAKES.LWM"},
      {""},
  };
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    e2e::ProgramRun run = e2e::RunProgramWith(folder_, arguments, answers);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Console, menu);
  }
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
