#include "batch/check_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "batch/check_document_test.h"

namespace batch {
namespace {

// What a scan for the kind "file-name" finds of `json` when it is given in pieces cut at
// `cuts` (ascending offsets): the summary's count and the findings of the kind.
struct Found {
  std::optional<long> Findings;
  long OfKind = 0;
  bool operator==(const Found&) const = default;
};

Found Scan(const std::string& json, std::size_t first_cut, std::size_t second_cut) {
  CheckScan scan("file-name");
  scan.Take(std::string_view(json).substr(0, first_cut));
  scan.Take(std::string_view(json).substr(first_cut, second_cut - first_cut));
  scan.Take(std::string_view(json).substr(second_cut));
  scan.Finish();
  EXPECT_EQ(scan.Bytes(), json.size());
  return {scan.SummaryFindings(), scan.OfKind()};
}

// The same scan with the document whole, and cut in three pieces at every two byte boundaries
// (an empty piece among them): a token, an escape or a count cut anywhere reads the same.
void ExpectFound(const std::string& json, const Found& expected) {
  EXPECT_EQ(Scan(json, json.size(), json.size()), expected) << json;
  for (std::size_t first = 0; first <= json.size(); ++first)
    for (std::size_t second = first; second <= json.size(); ++second)
      ASSERT_EQ(Scan(json, first, second), expected)
          << json << " cut at " << first << ", " << second;
}

// A document of two findings of the kinds `first` and `second`, whose messages quote a kind.
std::string TwoFindings(const std::string& first, const std::string& second) {
  return "{\n  \"findings\": [\n    {\n      \"kind\": \"" + first +
         "\",\n      \"message\": \"\\\"kind\\\": \\\"file-name\\\"\"\n    },\n    {\n"
         "      \"kind\": \"" +
         second + "\"\n    }\n  ],\n  \"summary\": {\n    \"findings\": 2\n  }\n}\n";
}

TEST(CheckScan, TheCountIsTheSummarysAloneWhereverTheDocumentIsCut) {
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
      {Document("A.LWM", "a backslash at the end \\\\", 1, 3), 3},
      // A summary that is no member of the document's object is none.
      {"{\"files\": [{\"summary\": {\"findings\": 8}}], \"summary\": {\"findings\": 2}}", 2},
      {"{\"files\": [{\"summary\": {\"findings\": 8}}]}", std::nullopt},
      // No summary, or one that does not tell the count.
      {"", std::nullopt},
      {"orolift-check: the following argument was not expected: --json\n", std::nullopt},
      {"{\n  \"files\": [],\n  \"findings\": []\n}\n", std::nullopt},
      {"{\n  \"summary\": 3\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": -1\n  }\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": \"2\"\n  }\n}\n", std::nullopt},
      {"{\n  \"summary\": {\n    \"findings\": 2x\n  }\n}\n", std::nullopt},
      {"{\"summary\": {\"findings\": 99999999999999999999999}}", std::nullopt},
      {"{\"summary\":{\"files\":1,\"findings\":6}}", 6},  // without blanks
      {"{\n  \"summary\": {\n    \"findings\": 4", 4},    // cut short after the count
  };
  for (const auto& c : kCases) ExpectFound(c.Json, {c.Findings, 0});
}

TEST(CheckScan, TheKindsOfTheFindingsAloneAreCounted) {
  ExpectFound(TwoFindings("file-name", "comment"), {2, 1});
  ExpectFound(TwoFindings("comment", "comment"), {2, 0});
  ExpectFound(TwoFindings("file-name-x", "file-name"), {2, 1});
  ExpectFound(TwoFindings("file-name", "file-name"), {2, 2});
  ExpectFound(TwoFindings("file\\u002dname", "file-nam"), {2, 0});  // spelt otherwise, or cut
  ExpectFound("", {std::nullopt, 0});
}

TEST(CheckScan, AFloodIsCountedButNotKept) {
  // Many megabytes of a string that never ends: the scan counts them and finds nothing.
  CheckScan scan("file-name");
  const std::string piece(1 << 16, 'y');
  scan.Take("{\"summary\": \"");
  for (int i = 0; i < 64; ++i) scan.Take(piece);
  scan.Finish();
  EXPECT_EQ(scan.Bytes(), 13u + 64u * piece.size());
  EXPECT_EQ(scan.SummaryFindings(), std::nullopt);
  EXPECT_EQ(scan.OfKind(), 0);
}

}  // namespace
}  // namespace batch
