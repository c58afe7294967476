#include "batch/source_check.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

// A document as the checker writes it: its files, its findings, its summary last. `file` is the
// name in the document, `message` a finding's message, each as written there (escaped).
std::string Document(const std::string& file, const std::string& message, long file_findings,
                     long summary_findings, const std::string& line_end = "\n") {
  std::string json =
      "{" + line_end + "  \"files\": [" + line_end + "    {" + line_end + "      \"file\": \"" +
      file + "\"," + line_end + "      \"findings\": " + std::to_string(file_findings) + "," +
      line_end + "      \"converts\": true" + line_end + "    }" + line_end + "  ]," + line_end +
      "  \"findings\": [" + line_end + "    {" + line_end + "      \"message\": \"" + message +
      "\"" + line_end + "    }" + line_end + "  ]," + line_end + "  \"summary\": {" + line_end +
      "    \"files\": 1," + line_end + "    \"findings\": " + std::to_string(summary_findings) +
      "," + line_end + "    \"unconvertible\": 0" + line_end + "  }" + line_end + "}" + line_end;
  return json;
}

TEST(SummaryFindings, TheCountIsTheSummarysAlone) {
  const struct {
    std::string Json;
    std::optional<long> Findings;
  } kCases[] = {
      // A file's own count comes first in the document and is not the summary's.
      {Document("A.LWM", "m", 5, 7), 7},
      {Document("A.LWM", "m", 0, 0), 0},
      {Document("A.LWM", "m", 12, 12, "\r\n"), 12},  // as written on Windows
      // A file named summary, and a message that quotes a summary, are strings.
      {Document("summary", "the field \\\"summary\\\": {\\\"findings\\\": 9", 1, 1), 1},
      // No summary, or one that does not tell the count.
      {"", std::nullopt},
      {"orolift-check: the following argument was not expected: --json\n", std::nullopt},
      {"{\n  \"files\": [],\n  \"findings\": []\n}\n", std::nullopt},
      {"{\n  \"summary\": 3\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": -1\n  }\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": \"2\"\n  }\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": 2x\n  }\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": 4", 4},  // cut short after the count
  };
  for (const auto& c : kCases) EXPECT_EQ(SummaryFindings(c.Json), c.Findings) << c.Json;
}

// A document of two findings of the kinds `first` and `second`, whose messages quote a kind.
std::string TwoFindings(const std::string& first, const std::string& second) {
  return "{\n  \"findings\": [\n    {\n      \"kind\": \"" + first +
         "\",\n      \"message\": \"\\\"kind\\\": \\\"file-name\\\"\"\n    },\n    {\n"
         "      \"kind\": \"" +
         second + "\"\n    }\n  ],\n  \"summary\": {\n    \"findings\": 2\n  }\n}\n";
}

TEST(FindingsOfKind, TheKindsOfTheFindingsAloneAreCounted) {
  EXPECT_EQ(FindingsOfKind(TwoFindings("file-name", "comment"), "file-name"), 1);
  EXPECT_EQ(FindingsOfKind(TwoFindings("comment", "comment"), "file-name"), 0);
  EXPECT_EQ(FindingsOfKind(TwoFindings("file-name-x", "file-name"), "file-name"), 1);
  EXPECT_EQ(FindingsOfKind("", "file-name"), 0);
}

TEST(ReadCheck, TheStatusSaysWhetherItConvertsAndTheSummaryHowMuchItFound) {
  const std::string two = Document("B.LWM", "m", 2, 2);
  const struct {
    int Status;
    std::string Console;
    std::optional<long> Findings;
    bool Unconvertible;
    std::string Trouble;
  } kCases[] = {
      {0, Document("A.LWM", "m", 0, 0), 0, false, ""},
      {1, two, 2, false, ""},
      {3, two, 2, true, ""},
      // The converter is given a name of its own where its name test refuses the source's.
      {1, TwoFindings("file-name", "comment"), 1, false, ""},
      {1, TwoFindings("file-name", "file-name"), 0, false, ""},
      {3, "", std::nullopt, true, "orolift-check wrote no summary of its findings"},
      {1, "Segmentation fault\n", std::nullopt, false,
       "orolift-check wrote no summary of its findings"},
      {2, "orolift-check: wrong usage\n", std::nullopt, false, "orolift-check ended with status 2"},
      {139, two, std::nullopt, false, "orolift-check ended with status 139"},
  };
  for (const auto& c : kCases) {
    SourceCheck check = ReadCheck(c.Status, c.Console);
    EXPECT_TRUE(check.Ran);
    EXPECT_EQ(check.Findings, c.Findings) << c.Status << " " << c.Console;
    EXPECT_EQ(check.Unconvertible, c.Unconvertible) << c.Status;
    EXPECT_EQ(check.Trouble, c.Trouble) << c.Status;
  }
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
