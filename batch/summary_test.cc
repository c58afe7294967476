/*
 * Pins, character for character, the texts that the summary functions make of a list of jobs: the
 * console table, the CSV, the words for an ended source and the times. Jobs() builds a fresh batch
 * of one converted, one failed and one not started source, and the tests alter their own copy to
 * reach further cases. The CSV is compared whole once; tests about its last columns pick them out
 * with FieldFromTheEnd. A new column or a changed width needs the expected texts here adapted.
 */
#include "batch/summary.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

// The field `back` places from the last of every line of comma-separated values whose last
// fields are not quoted (0 for the last).
std::vector<std::string> FieldFromTheEnd(const std::string& csv, std::size_t back) {
  std::vector<std::string> fields;
  for (std::size_t start = 0; start < csv.size();) {
    // Relies on CR LF after every line, the last one too, as SummaryCsv writes them.
    std::size_t end = csv.find("\r\n", start);
    std::string line = csv.substr(start, end - start);
    std::size_t after = line.size();
    // Searching from `after - 1` steps past the comma found before. For "a,b,c" and 1 back,
    // `after` goes from 5 to 3, `before` becomes 1, and "b" is left.
    for (std::size_t i = 0; i < back; ++i) after = line.rfind(',', after - 1);
    std::size_t before = line.rfind(',', after - 1);
    fields.push_back(line.substr(before + 1, after - before - 1));
    start = end + 2;
  }
  return fields;
}

std::vector<Job> Jobs() {
  std::vector<Job> jobs(3);
  jobs[0].From.Named = "region/LAKES.LWM";
  jobs[0].Cell.Read = true;
  jobs[0].Cell.XCell = 401;
  jobs[0].Cell.YCell = 116;
  jobs[0].Now = State::Converted;
  jobs[0].Facts.Points = 10000;
  jobs[0].Facts.Heights = {"150", "340"};
  // Differs from the heights above, so that swapped columns would show.
  jobs[0].Facts.Scaled = {"150", "406"};
  jobs[0].Output = "LAKES1.ASM";
  jobs[0].Wanted = "LAKES.ASM";
  jobs[0].Seconds = 0.0414;
  jobs[0].Check = {true, 2, false, ""};
  // The two-byte letter makes this 25 bytes but 24 columns wide, which tests the padding; the
  // comma forces quotes in the CSV.
  jobs[1].From.Named = "region/Bäche, Weiher.LWM";
  jobs[1].Cell = jobs[0].Cell;
  jobs[1].Now = State::Failed;
  jobs[1].Seconds = 0.0125;  // it ran, then failed
  jobs[1].Message = "ends too early in the lifting pass, line 9 of \"B\"";
  jobs[1].Check = {true, 0, false, ""};
  jobs[2].From.Named = "region/Z.LWM";
  // Its cell, facts and time stay as built: the table shows "-" for the cell, and the CSV leaves
  // the time empty because it is not above 0.
  jobs[2].Now = State::NotStarted;  // never checked
  return jobs;
}

TEST(Summary, TheTableLinesUpTheColumnsAndLetsAFailureSpanThem) {
  // The failure's row has four entries instead of eight, so only its first three count for the
  // widths: Points stays six wide despite the long message.
  EXPECT_EQ(SummaryTable(Jobs()),
            "Source                    Cell     Findings  Points  Heights (m)  0..255 (m)  Output"
            "                           Time\n"
            "region/LAKES.LWM          401/116  2         10000   150..340     150..406    "
            "LAKES1.ASM (LAKES.ASM is taken)  41 ms\n"
            "region/Bäche, Weiher.LWM  401/116  0         failed: ends too early in the lifting "
            "pass, line 9 of \"B\"\n"
            "region/Z.LWM              -                  not started\n");
}

TEST(Summary, UnknownFactsAreADash) {
  std::vector<Job> jobs = Jobs();
  jobs.resize(1);
  jobs[0].Facts = OutputFacts();
  jobs[0].Wanted.clear();
  // The checker ran but gave no number, hence "-"; a check that never ran leaves the column blank.
  jobs[0].Check = {true, std::nullopt, false, "orolift-check ended with status 2"};
  EXPECT_EQ(SummaryTable(jobs),
            "Source            Cell     Findings  Points  Heights (m)  0..255 (m)  Output      "
            "Time\n"
            "region/LAKES.LWM  401/116  -         -       -            -           LAKES1.ASM  "
            "41 ms\n");
}

TEST(Summary, WithoutTheCheckerTheFindingsColumnStaysEmpty) {
  std::vector<Job> jobs = Jobs();
  for (Job& job : jobs) job.Check = SourceCheck();
  const std::string table = SummaryTable(jobs);
  EXPECT_TRUE(table.starts_with(
      "Source                    Cell     Findings  Points  Heights (m)  0..255 (m)  Output"
      "                           Time\n"
      "region/LAKES.LWM          401/116            10000   150..340  "))
      << table;
  // Three back from the last field is the findings column, as the three counts of invented samples
  // follow it.
  EXPECT_EQ(FieldFromTheEnd(SummaryCsv(jobs), 3),
            std::vector<std::string>({"findings", "", "", ""}));
}

TEST(Summary, TheCsvHoldsARowPerSourceQuotedWhereNeeded) {
  EXPECT_EQ(SummaryCsv(Jobs()),
            "source,result,cell,points,lowest,highest,span,output,temp,seconds,message,"
            "findings,invented,filled,outside\r\n"
            "region/LAKES.LWM,converted,401/116,10000,150,340,150..406,LAKES1.ASM,,0.041,"
            "LAKES.ASM is taken,2,,,\r\n"
            "\"region/Bäche, Weiher.LWM\",failed,401/116,,,,,,,0.013,\"ends too early in the "
            "lifting pass, line 9 of \"\"B\"\"\",0,,,\r\n"
            "region/Z.LWM,not started,,,,,,,,,,,,,\r\n");
}

// The points on invented samples: in the heights of the table when there are any, in three
// columns of the CSV wherever they were counted (also of a source refused for them), and in the
// summary line as the sources that have any.
TEST(Summary, PointsOnInventedSamples) {
  std::vector<Job> jobs = Jobs();
  jobs.resize(2);
  jobs[0].Facts.InventedKnown = true;
  // Filled, then outside: the table shows their sum, 15, and the CSV all three numbers.
  jobs[0].Facts.Invented = {12, 3};
  jobs[1].Facts.InventedKnown = true;
  jobs[1].Facts.Invented = {0, 1};
  jobs[1].Message = "1 point on invented samples of its tiles (1 set by --outside)";
  Job clean = Jobs()[0];
  clean.From.Named = "C.LWM";
  // Counted, with none found: the CSV says 0 where an uncounted source has an empty field, and the
  // table adds nothing to the heights.
  clean.Facts.InventedKnown = true;
  jobs.push_back(clean);
  EXPECT_EQ(
      SummaryTable(jobs),
      "Source                    Cell     Findings  Points  Heights (m)            0..255 (m)  "
      "Output                           Time\n"
      "region/LAKES.LWM          401/116  2         10000   150..340, 15 invented  150..406    "
      "LAKES1.ASM (LAKES.ASM is taken)  41 ms\n"
      "region/Bäche, Weiher.LWM  401/116  0         failed: 1 point on invented samples of "
      "its tiles (1 set by --outside)\n"
      "C.LWM                     401/116  2         10000   150..340               150..406    "
      "LAKES1.ASM (LAKES.ASM is taken)  41 ms\n");
  EXPECT_EQ(FieldFromTheEnd(SummaryCsv(jobs), 2),
            std::vector<std::string>({"invented", "15", "1", "0"}));
  EXPECT_EQ(FieldFromTheEnd(SummaryCsv(jobs), 1),
            std::vector<std::string>({"filled", "12", "0", "0"}));
  EXPECT_EQ(FieldFromTheEnd(SummaryCsv(jobs), 0),
            std::vector<std::string>({"outside", "3", "1", "0"}));
  // The third source was counted too, but its sum is 0, so it is left out.
  EXPECT_EQ(InventedSources(jobs), "; 2 sources have points on invented samples");
  jobs.resize(1);
  EXPECT_EQ(InventedSources(jobs), "; 1 source has points on invented samples");
  // Still marked as counted, so here the zero sum alone empties the text.
  jobs[0].Facts.Invented = {};
  EXPECT_EQ(InventedSources(jobs), "");
  EXPECT_EQ(InventedSources(Jobs()), "");  // not counted
}

TEST(Summary, WhatTheConsoleSaysOfAnEndedSource) {
  std::vector<Job> jobs = Jobs();
  EXPECT_EQ(EndedText(jobs[0]), "region/LAKES.LWM: LAKES1.ASM (LAKES.ASM is taken), 41 ms");
  EXPECT_EQ(EndedText(jobs[1]),
            "region/Bäche, Weiher.LWM failed: ends too early in the lifting pass, line 9 of "
            "\"B\"");
}

TEST(Summary, TimesOfAConversion) {
  EXPECT_EQ(SecondsText(0.0049), "5 ms");
  // The unit is chosen before rounding: 0.9994 is below 1, so it is shown as 999.4 ms without its
  // decimals.
  EXPECT_EQ(SecondsText(0.9994), "999 ms");
  EXPECT_EQ(SecondsText(2.5), "2.50 s");
}

}  // namespace
}  // namespace batch
