// The output naming at the far end of its series, OUTPUT.ASM to OUTPUT98.ASM. The case folders
// are laid out here rather than kept under cases/, since they need about a hundred earlier
// outputs; each is then run like any case folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/case_runner.h"
#include "tests/file_bytes.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The source of the run: no polygon, so in mode FromTemp the output repeats it byte for byte.
constexpr const char* kSource =
    "; tiny source\r\nlwmfileheader 513, 2\r\nlwmcellid       16, 400, 120\r\n";

std::string SeriesName(int index) {
  return index == 0 ? "OUTPUT.ASM" : "OUTPUT" + std::to_string(index) + ".ASM";
}

// The console up to and including the answered menu prompt, as the quitting case shows it.
std::string Menu() {
  return e2e::ReadFile(fs::path(OROLIFT_CASES) / "menu_quit" / "console");
}

class OutputSeries : public testing::Test {
 protected:
  void SetUp() override { case_dir_ = MakeScratchFolder("series"); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(case_dir_, ignored);
  }

  // Earlier outputs OUTPUT.ASM up to the one numbered `last`, each with bytes of its own.
  void Earlier(int last) {
    for (int index = 0; index <= last; ++index)
      WriteFileBytes(case_dir_ / "in" / SeriesName(index),
                     "earlier output " + SeriesName(index) + "\r\n");
  }

  fs::path case_dir_;
};

TEST_F(OutputSeries, TheLastFreeNameIsOutput98) {
  Earlier(97);
  WriteFileBytes(case_dir_ / "in" / "SRC.LWM", kSource);
  WriteFileBytes(case_dir_ / "answers", "t\nSRC.LWM\n");
  WriteFileBytes(
      case_dir_ / "console",
      Menu() + "Name of the LWM-File  ? \n\n\n           OUTPUT is to file  :OUTPUT98.ASM\n");
  WriteFileBytes(case_dir_ / "out" / "OUTPUT98.ASM", kSource);
  WriteFileBytes(case_dir_ / "absent", "OUTPUT99.ASM\nTEMP1.TMP\n");
  EXPECT_EQ(e2e::RunCase(case_dir_), "");
}

TEST_F(OutputSeries, NoFreeNameEndsTheRunBeforeAnyFileIsWritten) {
  Earlier(98);
  WriteFileBytes(case_dir_ / "in" / "SRC.LWM", kSource);
  WriteFileBytes(case_dir_ / "answers", "2\nSRC.LWM\n");
  WriteFileBytes(case_dir_ / "console",
                 Menu() + "Name of the LWM-File  ? \n" +
                     "no free output name: OUTPUT.ASM to OUTPUT98.ASM all exist\n");
  WriteFileBytes(case_dir_ / "status", "255\n");
  WriteFileBytes(case_dir_ / "absent", "OUTPUT99.ASM\nOUTPUT100.ASM\nTEMP1.TMP\n");
  EXPECT_EQ(e2e::RunCase(case_dir_), "");
}

}  // namespace
