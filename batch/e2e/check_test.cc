// Each source checked by orolift-check before it is converted: the number of its findings in
// the summary and its CSV, --strict refusing a source with findings, a source the converter
// could not convert refused before any conversion, and a batch without the checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/e2e/batch_runner.h"
#include "tests/e2e/case_runner.h"
#include "tests/scratch_folder.h"

namespace {

using namespace batch_e2e;

// A clean source, and the same with a polygon of two findings: a number field "1 0", which the
// converter reads as 10, and a comment on a point line, which it drops.
std::string CleanSource() {
  return SourceOfCell(401, 116);
}

std::string SourceWithFindings() {
  return CleanSource() +
         "lwmdataareadrawpolygons 1, 0, 0, 3, 3\r\n    lwmpoly2 3, 1, 0, 0\r\n"
         "        lwmpoint 1 0, 10\r\n        lwmpoint 20, 10 ; a comment\r\n"
         "        lwmpoint 20, 20\r\n";
}

// A source whose last polygon runs out of points: the converter ends its run on it.
std::string SourceThatEndsTheRun() {
  return SourceOfCell(400, 120, 1) + "lwmpoly2 3, 1, 0, 0\r\n";
}

class Check : public testing::Test {
 protected:
  void SetUp() override {
    Put(root_.path() / "CLEAN.LWM", CleanSource());
    Put(root_.path() / "FOUND.LWM", SourceWithFindings());
  }
  std::string Csv() const { return e2e::ReadFile(root_.path() / "out" / "orolift-batch.csv"); }

  TempFolder root_;
};

TEST_F(Check, TheFindingsOfEachSourceAreCountedAndASourceWithFindingsStillConverts) {
  CommandRun run = RunBatch(
      root_.path(), {"--mode", "no-heights", "-j", "1", "--out", "out", "CLEAN.LWM", "FOUND.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Timeless(run.Out),
            "orolift-batch: 2 sources, mode no-heights, 1 at once, into out\n"
            "[1/2] CLEAN.LWM: CLEAN.ASM, T\n"
            "[2/2] FOUND.LWM: FOUND.ASM, T\n"
            "\n"
            "Source     Cell     Findings  Points  Heights (m)  0..255 (m)  Output     Time\n"
            "CLEAN.LWM  401/116  0         240     0..0         0..0        CLEAN.ASM  T\n"
            "FOUND.LWM  401/116  2         243     0..0         0..0        FOUND.ASM  T\n"
            "\n"
            "2 converted, 0 failed, of 2 in T; the summary is in out/orolift-batch.csv\n");
  EXPECT_EQ(Timeless(Csv()),
            "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,findings,"
            "invented,filled,outside\r\n"
            "CLEAN.LWM,converted,401/116,240,0,0,0..0,CLEAN.ASM,,T,,0,,,\r\n"
            "FOUND.LWM,converted,401/116,243,0,0,0..0,FOUND.ASM,,T,,2,,,\r\n");
  // The count is the checker's own.
  CommandRun check = RunCommandIn(root_.path(), {OROLIFT_BUILD "/orolift-check", "FOUND.LWM"});
  EXPECT_EQ(check.Status, 1);
  EXPECT_TRUE(check.Out.ends_with(": 2 findings\n")) << check.Out;
}

TEST_F(Check, StrictRefusesASourceWithFindingsAndSaysWhere) {
  CommandRun run = RunBatch(root_.path(), {"--mode", "no-heights", "--strict", "-j", "1", "--out",
                                           "out", "FOUND.LWM", "CLEAN.LWM"});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Timeless(run.Out),
            "orolift-batch: 2 sources, mode no-heights, 1 at once, into out\n"
            "[1/2] FOUND.LWM failed: 2 findings; see orolift-check --no-heights FOUND.LWM\n"
            "[2/2] CLEAN.LWM: CLEAN.ASM, T\n"
            "\n"
            "Source     Cell     Findings  Points  Heights (m)  0..255 (m)  Output     Time\n"
            "FOUND.LWM  401/116  2         failed: 2 findings; see orolift-check --no-heights "
            "FOUND.LWM\n"
            "CLEAN.LWM  401/116  0         240     0..0         0..0        CLEAN.ASM  T\n"
            "\n"
            "1 converted, 1 failed, of 2 in T; the summary is in out/orolift-batch.csv\n");
  EXPECT_EQ(Entries(root_.path() / "out"),
            (std::vector<std::string>{"CLEAN.ASM", "orolift-batch.csv"}));
  EXPECT_EQ(Timeless(Csv()),
            "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,findings,"
            "invented,filled,outside\r\n"
            "FOUND.LWM,failed,401/116,,,,,,,,2 findings; see orolift-check --no-heights "
            "FOUND.LWM,2,,,\r\n"
            "CLEAN.LWM,converted,401/116,240,0,0,0..0,CLEAN.ASM,,T,,0,,,\r\n");

  // With heights from the tiles the source is checked so, and pointed to so; refused, it needs
  // no tile, while the clean one fails for the tile that the empty folder lacks.
  fs::create_directory(root_.path() / "tiles");
  run = RunBatch(root_.path(),
                 {"--tiles", "tiles", "--strict", "--out", "heights", "FOUND.LWM", "CLEAN.LWM"});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("\nFOUND.LWM  401/116  2         failed: 2 findings; see orolift-check "
                         "FOUND.LWM\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\nCLEAN.LWM  401/116  0         failed: tile N49E007.DEM is not in "
                         "tiles/\n"),
            std::string::npos)
      << run.Out;
}

TEST_F(Check, ANameTheConvertersNameTestRefusesIsNoFindingOfTheBatch) {
  // The converter is given the source under a name of its own, so the one finding the checker
  // makes of this source, its name, is not the batch's.
  Put(root_.path() / "CLEAN-NORTHSIDE.LWM", CleanSource());
  CommandRun check =
      RunCommandIn(root_.path(), {OROLIFT_BUILD "/orolift-check", "CLEAN-NORTHSIDE.LWM"});
  EXPECT_TRUE(check.Out.ends_with(": 1 finding\n")) << check.Out;
  CommandRun run = RunBatch(
      root_.path(), {"--mode", "no-heights", "--strict", "--out", "out", "CLEAN-NORTHSIDE.LWM"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("\nCLEAN-NORTHSIDE.LWM  401/116  0         240 "), std::string::npos)
      << run.Out;
  EXPECT_EQ(Entries(root_.path() / "out"),
            (std::vector<std::string>{"CLEAN-NORTHSIDE.ASM", "orolift-batch.csv"}));
}

TEST_F(Check, ASourceTheConverterCouldNotConvertIsRefusedBeforeAnyConversion) {
  Put(root_.path() / "ENDS.LWM", SourceThatEndsTheRun());
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    std::vector<std::string> args = {"--mode", "no-heights", "-j",        "1",       "--overwrite",
                                     "--out",  "out",        "CLEAN.LWM", "ENDS.LWM"};
    if (strict) args.insert(args.begin(), "--strict");
    CommandRun run = RunBatch(root_.path(), args);
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    // Its line comes before that of the conversion, and has the checker's words, not the
    // converter's ("ends too early in the lifting pass").
    std::vector<std::string> lines = LinesOf(run.Out);
    ASSERT_EQ(lines.size(), 9u) << run.Out;
    const std::string why =
        "the converter could not convert it, as orolift-check finds: 1 finding; see "
        "orolift-check --no-heights ENDS.LWM";
    EXPECT_EQ(lines[1], "[1/2] ENDS.LWM failed: " + why);
    EXPECT_EQ(Timeless(lines[2]), "[2/2] CLEAN.LWM: CLEAN.ASM, T");
    EXPECT_EQ(lines[6], "ENDS.LWM   400/120  1         failed: " + why);
    EXPECT_EQ(Entries(root_.path() / "out"),
              (std::vector<std::string>{"CLEAN.ASM", "orolift-batch.csv"}));
  }
}

// A checker of the test's own, which says what CHECK_SAYS asks for, and notes how it was asked.
constexpr const char* kStandInChecker = R"(#!/bin/sh
echo "$@" >> "$ASKED"
case "$CHECK_SAYS" in
  five) printf '{\n  "summary": {\n    "findings": 5,\n    "status": 1\n  }\n}\n'; exit 1 ;;
  usage) echo "orolift-check: wrong usage" >&2; exit 2 ;;
esac
)";

TEST_F(Check, TheCheckerNamedOrByItsVariableAndOneThatTellsNothing) {
  Put(root_.path() / "stand-in", kStandInChecker);
  fs::permissions(root_.path() / "stand-in", fs::perms::owner_all);
  const std::string asked = (root_.path() / "asked").string();
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Env;
    int Status;
    std::string Row;   // the row of CLEAN.LWM, its time made T
    std::string Note;  // the console's line after the first
  } kCases[] = {
      {{"--checker", "stand-in"},
       {"CHECK_SAYS=five"},
       0,
       "CLEAN.LWM  401/116  5         240     0..0         0..0        CLEAN.ASM  T",
       "[1/1] CLEAN.LWM: CLEAN.ASM, T"},
      {{},
       {"CHECK_SAYS=five", "OROLIFT_CHECK=stand-in"},
       0,
       "CLEAN.LWM  401/116  5         240     0..0         0..0        CLEAN.ASM  T",
       "[1/1] CLEAN.LWM: CLEAN.ASM, T"},
      {{"--checker", "stand-in"},
       {"CHECK_SAYS=usage"},
       0,
       "CLEAN.LWM  401/116  -         240     0..0         0..0        CLEAN.ASM  T",
       "orolift-batch: CLEAN.LWM: orolift-check ended with status 2; its findings are not known"},
      {{"--checker", "stand-in", "--strict"},
       {"CHECK_SAYS=usage"},
       1,
       "CLEAN.LWM  401/116  -         failed: its findings are not known (orolift-check ended "
       "with status 2)",
       "orolift-batch: CLEAN.LWM: orolift-check ended with status 2; its findings are not known"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.Args) + testing::PrintToString(c.Env));
    std::vector<std::string> args = {"--mode", "no-heights", "--overwrite", "--out", "out"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.push_back("CLEAN.LWM");
    std::vector<std::string> env = c.Env;
    env.push_back("ASKED=" + asked);
    fs::remove(asked);
    CommandRun run = RunBatch(root_.path(), args, env);
    EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    std::vector<std::string> lines = LinesOf(Timeless(run.Out));
    ASSERT_GE(lines.size(), 7u) << run.Out;
    EXPECT_EQ(lines[1], c.Note);
    EXPECT_EQ(lines[lines.size() - 3], c.Row);  // the last row, a blank line and the closing one
    EXPECT_EQ(e2e::ReadFile(asked),
              "--json --no-heights " + (root_.path() / "CLEAN.LWM").string() + "\n");
  }
}

// Checkers gone wrong: one that floods its console, one that never ends (and leaves a child
// that holds its console), one that crashes. Each is stopped or named, and its source is
// handled as one whose check told nothing: converted, its findings not known, or refused
// with --strict.
TEST_F(Check, ACheckerThatFloodsHangsOrCrashesIsStoppedOrNamed) {
  const struct {
    std::string Name;
    std::string Script;
    std::vector<std::string> Args;
    std::string Trouble;
  } kCases[] = {
      {"flood",
       "#!/bin/sh\nyes '{\"summary\": {\"findings\": 0}}'\n",
       {"--check-output", "1"},
       "orolift-check wrote more than 1 MiB; stopped"},
      {"hang",
       "#!/bin/sh\nsleep 60 &\nsleep 60\n",
       {"--check-time", "1"},
       "orolift-check took longer than 1 s; stopped"},
      {"crash",
       "#!/bin/sh\nulimit -c 0\nkill -SEGV $$\n",
       {},
       "orolift-check was ended by signal 11 (Segmentation fault)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    Put(root_.path() / c.Name, c.Script);
    fs::permissions(root_.path() / c.Name, fs::perms::owner_all);
    // The batch into the folder `out`, with --strict or without.
    auto args = [&](const std::string& out, bool strict) {
      std::vector<std::string> list = {"--checker", c.Name, "--mode", "no-heights", "--out", out};
      if (strict) list.push_back("--strict");
      list.insert(list.end(), c.Args.begin(), c.Args.end());
      list.push_back("CLEAN.LWM");
      return list;
    };
    CommandRun run = RunBatch(root_.path(), args("out", false));
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Timeless(run.Out),
              "orolift-batch: 1 source, mode no-heights, 1 at once, into out\n"
              "orolift-batch: CLEAN.LWM: " +
                  c.Trouble +
                  "; its findings are not known\n"
                  "[1/1] CLEAN.LWM: CLEAN.ASM, T\n"
                  "\n"
                  "Source     Cell     Findings  Points  Heights (m)  0..255 (m)  Output     Time\n"
                  "CLEAN.LWM  401/116  -         240     0..0         0..0        CLEAN.ASM  T\n"
                  "\n"
                  "1 converted, 0 failed, of 1 in T; the summary is in out/orolift-batch.csv\n");
    EXPECT_EQ(Timeless(Csv()),
              "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,"
              "findings,invented,filled,outside\r\n"
              "CLEAN.LWM,converted,401/116,240,0,0,0..0,CLEAN.ASM,,T,,,,,\r\n");

    // With --strict the source is refused, and nothing is converted.
    run = RunBatch(root_.path(), args("strict", true));
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Timeless(run.Out),
              "orolift-batch: 1 source, mode no-heights, 1 at once, into strict\n"
              "orolift-batch: CLEAN.LWM: " +
                  c.Trouble +
                  "; its findings are not known\n"
                  "[1/1] CLEAN.LWM failed: its findings are not known (" +
                  c.Trouble +
                  ")\n"
                  "\n"
                  "Source     Cell     Findings  Points  Heights (m)  0..255 (m)  Output  Time\n"
                  "CLEAN.LWM  401/116  -         failed: its findings are not known (" +
                  c.Trouble +
                  ")\n"
                  "\n"
                  "0 converted, 1 failed, of 1 in T; the summary is in strict/orolift-batch.csv\n");
    EXPECT_EQ(Entries(root_.path() / "strict"), (std::vector<std::string>{"orolift-batch.csv"}));
    fs::remove_all(root_.path() / "out");
    fs::remove_all(root_.path() / "strict");
  }
}

TEST_F(Check, ASourceInAFolderTheCheckersNameTestRefusesIsCheckedAndConverted) {
  // The checker reads names as the converter does, which refuses these characters: it is given
  // the source as the converter is, linked into a folder of the batch's own.
  const std::string odd = "odd: \"?*|<>\\\t";
  Put(root_.path() / odd / "FOUND.LWM", SourceWithFindings());
  CommandRun run = RunBatch(root_.path(), {"--mode", "no-heights", "--out", "out", odd});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(
      Timeless(run.Out),
      "orolift-batch: 1 source, mode no-heights, 1 at once, into out\n"
      "[1/1] " +
          odd +
          "/FOUND.LWM: FOUND.ASM, T\n"
          "\n"
          "Source                   Cell     Findings  Points  Heights (m)  0..255 (m)  Output     "
          "Time\n" +
          odd +
          "/FOUND.LWM  401/116  2         243     0..0         0..0        "
          "FOUND.ASM  T\n"
          "\n"
          "1 converted, 0 failed, of 1 in T; the summary is in out/orolift-batch.csv\n");
  // Its output is the one of the source in a plain folder.
  Put(root_.path() / "plain" / "FOUND.LWM", SourceWithFindings());
  run = RunBatch(root_.path(), {"--mode", "no-heights", "--out", "plain-out", "plain"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(e2e::ReadFile(root_.path() / "out" / "FOUND.ASM"),
            e2e::ReadFile(root_.path() / "plain-out" / "FOUND.ASM"));
  EXPECT_EQ(Entries(root_.path() / "out"),
            (std::vector<std::string>{"FOUND.ASM", "orolift-batch.csv"}));
}

TEST_F(Check, WithoutTheCheckerTheBatchNotesItAndConvertsUnchecked) {
  // A batch alone in its folder, with no checker on the PATH either.
  fs::path bin = root_.path() / "bin";
  fs::create_directory(bin);
  fs::copy_file(OROLIFT_BATCH, bin / "orolift-batch");
  fs::permissions(bin / "orolift-batch", fs::perms::owner_all);
  CommandSetup setup = BatchSetup({"PATH=" + bin.string()});
  CommandRun run =
      RunCommandIn(root_.path(),
                   {(bin / "orolift-batch").string(), "--converter", OROLIFT_BINARY, "--mode",
                    "no-heights", "-j", "1", "--out", "out", "CLEAN.LWM", "FOUND.LWM"},
                   setup);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "orolift-batch: the checker orolift-check is not found (looked at " +
                         (bin / "orolift-check").string() +
                         ", the PATH); the sources are converted unchecked\n");
  EXPECT_EQ(Timeless(run.Out),
            "orolift-batch: 2 sources, mode no-heights, 1 at once, into out\n"
            "[1/2] CLEAN.LWM: CLEAN.ASM, T\n"
            "[2/2] FOUND.LWM: FOUND.ASM, T\n"
            "\n"
            "Source     Cell     Findings  Points  Heights (m)  0..255 (m)  Output     Time\n"
            "CLEAN.LWM  401/116            240     0..0         0..0        CLEAN.ASM  T\n"
            "FOUND.LWM  401/116            243     0..0         0..0        FOUND.ASM  T\n"
            "\n"
            "2 converted, 0 failed, of 2 in T; the summary is in out/orolift-batch.csv\n");
  EXPECT_EQ(Timeless(Csv()),
            "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,findings,"
            "invented,filled,outside\r\n"
            "CLEAN.LWM,converted,401/116,240,0,0,0..0,CLEAN.ASM,,T,,,,,\r\n"
            "FOUND.LWM,converted,401/116,243,0,0,0..0,FOUND.ASM,,T,,,,,\r\n");

  // --strict cannot keep its word without the checker: the batch does not start.
  run = RunCommandIn(root_.path(),
                     {(bin / "orolift-batch").string(), "--converter", OROLIFT_BINARY, "--strict",
                      "--mode", "no-heights", "--out", "strict", "CLEAN.LWM"},
                     setup);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "orolift-batch: --strict needs the checker orolift-check, which is not found (looked "
            "at " +
                (bin / "orolift-check").string() + ", the PATH); name it with --checker PROGRAM\n");
  EXPECT_EQ(run.Out, "");
  EXPECT_FALSE(fs::exists(root_.path() / "strict"));
}

}  // namespace
