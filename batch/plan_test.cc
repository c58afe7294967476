/*
 * Tests the planning functions on jobs built in memory, with lambdas in place of the tile folder
 * and names entered by hand in place of the output folder. The jobs come from PlanJob, and a test
 * sets Now to Failed itself where it needs a job that the passes must leave alone. The expected
 * messages are compared whole, so a change of wording in the plan shows up here.
 */
#include "batch/plan.h"

#include <gtest/gtest.h>

#include <set>

namespace batch {
namespace {

// The messages about a check quote the first of the three, as in "region/A.LWM".
Source SourceNamed(const std::string& name) {
  return {"region/" + name, "/data/region/" + name, name};
}

// A read whose cell is known. A plain SourceRead() leaves Cell.Read unset, and TilesToMake and
// CheckTiles then pass over the job.
SourceRead WithTiles(std::vector<std::string> tiles) {
  SourceRead read;
  read.Cell.Read = true;
  read.Cell.Tiles = std::move(tiles);
  return read;
}

TEST(PlanJob, ASourceThatCannotBeReadFailsAtOnce) {
  Job job = PlanJob(SourceNamed("MALFORMED_SOURCE.LWM"), WithTiles({"N49E007.DEM"}));
  EXPECT_EQ(job.Now, State::Waiting);
  EXPECT_EQ(job.ConverterName, "SOURCE.LWM");  // its name is too long for the name test
  EXPECT_EQ(job.Cell.Tiles, (std::vector<std::string>{"N49E007.DEM"}));
  // An empty Unreadable means the source could be read; any text in it fails the job and becomes
  // its message.
  SourceRead unreadable;
  unreadable.Unreadable = "is no file to read";
  job = PlanJob(SourceNamed("PIPE.LWM"), unreadable);
  EXPECT_EQ(job.Now, State::Failed);
  EXPECT_EQ(job.Message, "is no file to read");
}

TEST(TilesToMake, EveryMissingTileOnceForAllWaitingJobs) {
  std::vector<Job> jobs = {
      PlanJob(SourceNamed("CORNER.LWM"),
              WithTiles({"N49E007.DEM", "N49E008.DEM", "N48E007.DEM", "N48E008.DEM"})),
      PlanJob(SourceNamed("EDGE.LWM"), WithTiles({"N49E007.DEM", "N48E007.DEM"})),
      PlanJob(SourceNamed("POLE.LWM"), WithTiles({"E007.DEM"})),  // no tile the maker can make
      PlanJob(SourceNamed("FAILED.LWM"), WithTiles({"N10E010.DEM"})),
      PlanJob(SourceNamed("UNKNOWN.LWM"), SourceRead()),
  };
  jobs[3].Now = State::Failed;
  std::set<std::string> asked;
  std::vector<std::string> tiles = TilesToMake(jobs, [&](const std::string& tile) {
    asked.insert(tile);
    return tile == "N49E007.DEM";
  });
  // N49E007 is present, and N48E007 is listed once although two jobs need it. The order is the
  // sorted one of the set, not that of the jobs: CORNER names N49E008 before N48E007.
  EXPECT_EQ(tiles, (std::vector<std::string>{"N48E007", "N48E008", "N49E008"}));
  EXPECT_FALSE(asked.contains("N10E010.DEM"));  // a job that failed needs nothing
}

TEST(CheckTiles, FailsTheWaitingJobsWhoseTilesAreWrong) {
  std::vector<Job> jobs = {
      PlanJob(SourceNamed("A.LWM"), WithTiles({"N49E007.DEM"})),
      PlanJob(SourceNamed("B.LWM"), WithTiles({"N48E008.DEM"})),
      PlanJob(SourceNamed("C.LWM"), SourceRead()),  // its cell is left to the converter
  };
  // Taking the first tile without looking at the size relies on CheckTiles not calling this for
  // job C, whose tile list is empty.
  CheckTiles(jobs, [](const SourceCell& cell) {
    return cell.Tiles[0] == "N48E008.DEM" ? "tile N48E008.DEM is not in tiles/" : "";
  });
  EXPECT_EQ(jobs[0].Now, State::Waiting);
  EXPECT_EQ(jobs[1].Now, State::Failed);
  EXPECT_EQ(jobs[1].Message, "tile N48E008.DEM is not in tiles/");
  EXPECT_EQ(jobs[2].Now, State::Waiting);
}

TEST(RefuseChecked, WhatTheCheckSaysDecidesWhetherTheWaitingJobsConvert) {
  // Ran is unset here, and a check that did not run refuses nothing, even under strict.
  const SourceCheck kUnchecked;
  const SourceCheck kClean = {true, 0, false, ""};
  const SourceCheck kTwo = {true, 2, false, ""};
  const SourceCheck kOne = {true, 1, false, ""};
  const SourceCheck kUnconvertible = {true, 1, true, ""};
  // With the count unknown, the message falls back to pointing at the check alone, and the trouble
  // text "no summary" is not shown.
  const SourceCheck kUnconvertibleUntold = {true, std::nullopt, true, "no summary"};
  // Here the trouble text does reach the message, but only under strict; otherwise the job goes on
  // waiting.
  const SourceCheck kUntold = {true, std::nullopt, false, "orolift-check ended with status 2"};
  const struct {
    SourceCheck Check;
    bool Strict, NoHeights;
    std::string Refused;  // "" when the job still waits
  } kCases[] = {
      {kUnchecked, false, false, ""},
      {kUnchecked, true, false, ""},  // an interrupt came before its check
      {kClean, false, false, ""},
      {kClean, true, false, ""},
      {kTwo, false, false, ""},
      {kTwo, true, false, "2 findings; see orolift-check region/A.LWM"},
      {kOne, true, true, "1 finding; see orolift-check --no-heights region/A.LWM"},
      {kUnconvertible, false, false,
       "the converter could not convert it, as orolift-check finds: 1 finding; see orolift-check "
       "region/A.LWM"},
      {kUnconvertible, true, true,
       "the converter could not convert it, as orolift-check finds: 1 finding; see orolift-check "
       "--no-heights region/A.LWM"},
      {kUnconvertibleUntold, false, false,
       "the converter could not convert it, as orolift-check finds: see orolift-check "
       "region/A.LWM"},
      {kUntold, false, false, ""},
      {kUntold, true, false, "its findings are not known (orolift-check ended with status 2)"},
  };
  for (const auto& c : kCases) {
    // The first job carries the case under test. The second has a check that would refuse it in
    // any mode, so only its Failed state can keep its message unchanged.
    std::vector<Job> jobs = {PlanJob(SourceNamed("A.LWM"), SourceRead()),
                             PlanJob(SourceNamed("B.LWM"), SourceRead())};
    jobs[0].Check = c.Check;
    // A job that failed before keeps its own message.
    jobs[1].Check = kUnconvertible;
    jobs[1].Now = State::Failed;
    jobs[1].Message = "is no file to read";
    RefuseChecked(jobs, c.Strict, c.NoHeights);
    EXPECT_EQ(jobs[0].Now, c.Refused.empty() ? State::Waiting : State::Failed) << c.Refused;
    EXPECT_EQ(jobs[0].Message, c.Refused);
    EXPECT_EQ(jobs[1].Message, "is no file to read");
  }
}

TEST(NameOutputs, EachWaitingJobTheFirstFreeNameOfItsSeriesInTheirOrder) {
  std::vector<Job> jobs;
  for (const char* name : {"LAKES.LWM", "lakes.lwm", "RIVER.LWM", "FAILED.LWM", "LAKES.TMP"})
    jobs.push_back(PlanJob(SourceNamed(name), SourceRead()));
  jobs[3].Now = State::Failed;
  NameBook names;
  names.Take("LAKES.ASM");
  names.Take("LAKES1.TMP");
  // LAKES.ASM blocks number 0 and LAKES1.TMP blocks number 1, since both extensions must be free,
  // so LAKES.LWM gets 2. The name lakes.lwm counts as the same series in any letter case and gets
  // 3, written in its own case. The source LAKES.TMP has the stem LAKES too and gets 4. The failed
  // job takes no number and its names stay empty.
  NameOutputs(jobs, names, true);
  const struct {
    const char* Output;
    const char* Temp;
    const char* Wanted;
  } kNamed[] = {{"LAKES2.ASM", "LAKES2.TMP", "LAKES.ASM"},
                {"lakes3.ASM", "lakes3.TMP", "lakes.ASM"},
                {"RIVER.ASM", "RIVER.TMP", ""},
                {"", "", ""},
                {"LAKES4.ASM", "LAKES4.TMP", "LAKES.ASM"}};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(jobs[i].Output, kNamed[i].Output) << i;
    EXPECT_EQ(jobs[i].Temp, kNamed[i].Temp) << i;
    EXPECT_EQ(jobs[i].Wanted, kNamed[i].Wanted) << i;
  }
}

TEST(NameOutputs, ASeriesWithoutAFreeNameFailsItsJob) {
  std::vector<Job> jobs = {PlanJob(SourceNamed("A.LWM"), SourceRead())};
  NameBook names;
  // The last number is included, so 99 names are taken, from A.ASM to A98.ASM. Only .ASM names are
  // needed because the call below keeps no temporary file.
  for (int number = 0; number <= kLastSeriesNumber; ++number)
    names.Take(SeriesName("A", number, ".ASM"));
  NameOutputs(jobs, names, false);
  EXPECT_EQ(jobs[0].Now, State::Failed);
  EXPECT_EQ(jobs[0].Message, "no free output name: A.ASM to A98.ASM all exist");
}

}  // namespace
}  // namespace batch
