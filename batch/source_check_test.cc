#include "batch/source_check.h"

#include <gtest/gtest.h>

#include "batch/check_document_test.h"

namespace batch {
namespace {

// A document of two findings of the kinds `first` and `second`, whose messages quote a kind.
std::string TwoFindings(const std::string& first, const std::string& second) {
  return "{\n  \"findings\": [\n    {\n      \"kind\": \"" + first +
         "\",\n      \"message\": \"\\\"kind\\\": \\\"file-name\\\"\"\n    },\n    {\n"
         "      \"kind\": \"" +
         second + "\"\n    }\n  ],\n  \"summary\": {\n    \"findings\": 2\n  }\n}\n";
}

// The end of a run of the checker that exited with `status`, or was ended by `signal`.
ChildEnd Ended(int status, int signal = 0) {
  ChildEnd end;
  end.Started = true;
  end.Status = signal != 0 ? 128 + signal : status;
  end.Signal = signal;
  return end;
}

ChildEnd Stopped(bool timed_out) {
  ChildEnd end = Ended(128 + 9, 9);
  (timed_out ? end.TimedOut : end.Stopped) = true;
  return end;
}

TEST(ReadCheck, TheStatusSaysWhetherItConvertsAndTheSummaryHowMuchItFound) {
  const std::string two = Document("B.LWM", "m", 2, 2);
  const struct {
    ChildEnd End;
    std::string Console;
    std::optional<long> Findings;
    bool Unconvertible;
    std::string Trouble;
  } kCases[] = {
      {Ended(0), Document("A.LWM", "m", 0, 0), 0, false, ""},
      {Ended(1), two, 2, false, ""},
      {Ended(3), two, 2, true, ""},
      // The converter is given a name of its own where its name test refuses the source's.
      {Ended(1), TwoFindings("file-name", "comment"), 1, false, ""},
      {Ended(1), TwoFindings("file-name", "file-name"), 0, false, ""},
      {Ended(3), "", std::nullopt, true, "orolift-check wrote no summary of its findings"},
      {Ended(1), "Segmentation fault\n", std::nullopt, false,
       "orolift-check wrote no summary of its findings"},
      {Ended(2), "orolift-check: wrong usage\n", std::nullopt, false,
       "orolift-check ended with status 2"},
      {Ended(139), two, std::nullopt, false, "orolift-check ended with status 139"},
      // A checker that a signal ended, or that the batch stopped, tells nothing of its source,
      // whatever it wrote before.
      {Ended(0, 11), two, std::nullopt, false,
       "orolift-check was ended by signal 11 (Segmentation fault)"},
      {Stopped(false), two, std::nullopt, false, "orolift-check wrote more than 3 MiB; stopped"},
      {Stopped(true), two, std::nullopt, false, "orolift-check took longer than 7 s; stopped"},
  };
  for (const auto& c : kCases) {
    CheckScan answer = CheckAnswer();
    answer.Take(c.Console);
    answer.Finish();
    SourceCheck check = ReadCheck(c.End, answer, {7, 3});
    EXPECT_TRUE(check.Ran);
    EXPECT_EQ(check.Findings, c.Findings) << c.End.Status << " " << c.Console;
    EXPECT_EQ(check.Unconvertible, c.Unconvertible) << c.End.Status;
    EXPECT_EQ(check.Trouble, c.Trouble) << c.End.Status;
  }
}

TEST(CheckLimits, TheBytesAreMebibytes) {
  EXPECT_EQ((CheckLimits{1, 1}.Bytes()), 1u << 20);
  EXPECT_EQ(CheckLimits().Bytes(), 4096ull << 20);
}

TEST(CheckerArguments, TheJsonDocumentAndTheModeOfTheConversion) {
  EXPECT_EQ(CheckerArguments("/bin/orolift-check", "/data/A.LWM", false),
            (std::vector<std::string>{"/bin/orolift-check", "--json", "/data/A.LWM"}));
  EXPECT_EQ(
      CheckerArguments("/bin/orolift-check", "/data/A.LWM", true),
      (std::vector<std::string>{"/bin/orolift-check", "--json", "--no-heights", "/data/A.LWM"}));
}

TEST(SeeFindings, OneFindingOrMany) {
  EXPECT_EQ(SeeFindings(1, "region/A.LWM", false), "1 finding; see orolift-check region/A.LWM");
  EXPECT_EQ(SeeFindings(3, "A.LWM", true), "3 findings; see orolift-check --no-heights A.LWM");
}

}  // namespace
}  // namespace batch
