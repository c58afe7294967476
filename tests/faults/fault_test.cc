// Every file operation of a whole run failed in turn. For each run below the clean run is made
// first and its calls of the files layer counted; then for every k up to that count, and for
// every failure number that the k-th call's kind can give, the run is made again with that one
// call failed. Each such run must end as the program's rules say: with the failure's message
// (its text and the stage) and status 255, or through the recovery that the rules give there
// (the source asked for again, the tile folder prompt, the end for a missing tile); with no
// incomplete file under an output name and no cut-off TEMP1.TMP (only the clean run's whole one
// may stay); with the source, the tiles, a temporary file read and every earlier output as they
// were; and with every channel closed.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/failures.h"
#include "host/files_memory.h"
#include "tests/faults/run_in_memory.h"

namespace {

namespace memory = host::memory;
using Files = std::map<std::string, std::string>;

struct Scenario {
  const char* Name;
  std::string Answers;
  Files Inputs;            // laid out before the run; all must keep their bytes
  std::string TileFolder;  // where the sample tiles lie, or ""
};

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> Lines(const std::string& console) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < console.size();) {
    std::size_t end = console.find('\n', start);
    if (end == std::string::npos) end = console.size();
    lines.push_back(console.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines that tell of a recovery: a source or a tile that would not open.
int Recoveries(const std::string& console) {
  int count = 0;
  for (const std::string& line : Lines(console))
    if (EndsWith(line, " - not found!!") || EndsWith(line, " - not found !!!")) ++count;
  return count;
}

bool IsOutputName(const std::string& path) {
  return StartsWith(path, "OUTPUT") && EndsWith(path, ".ASM") &&
         path.find('/') == std::string::npos;
}

// What was wrong with a run in which one call of `kind` failed with `number`, or "".
std::string Judge(const Scenario& scenario, const MemoryRun& clean, const Files& clean_files,
                  const MemoryRun& run, memory::Call kind, int number) {
  std::string wrong;
  if (!run.ChannelsClosed) wrong += "a channel or a file is still open; ";
  Files after = memory::Files();
  for (const auto& [path, bytes] : scenario.Inputs) {
    auto found = after.find(path);
    if (found == after.end())
      wrong += path + " vanished; ";
    else if (found->second != bytes)
      wrong += path + " changed; ";
  }
  if (auto temp = after.find("TEMP1.TMP");
      temp != after.end() && !scenario.Inputs.count(temp->first)) {
    auto clean_temp = clean_files.find(temp->first);
    if (clean_temp == clean_files.end() || clean_temp->second != temp->second)
      wrong += "a cut-off TEMP1.TMP stays; ";
  }
  for (const auto& [path, bytes] : after) {
    if (!IsOutputName(path) || scenario.Inputs.count(path)) continue;
    auto clean_output = clean_files.find(path);
    if (run.Status != 0)
      wrong += "a run that failed left " + path + "; ";
    else if (clean_output == clean_files.end() || clean_output->second != bytes)
      wrong += path + " differs from the clean run's; ";
  }

  bool recovered = Recoveries(run.Console) > Recoveries(clean.Console);
  std::vector<std::string> lines = Lines(run.Console);
  if (run.Status == 255) {
    std::string last = lines.empty() ? "" : lines.back();
    if (EndsWith(last, " was incomplete and has been removed") && lines.size() > 1)
      last = lines[lines.size() - 2];
    // After a recovery the run may go on to fail otherwise, when the answers run out.
    bool expected = StartsWith(last, std::string(FailureText(number)) + " in ");
    bool after_recovery =
        recovered && StartsWith(last, std::string(FailureText(kInputPastEnd)) + " in ");
    if (!expected && !after_recovery) wrong += "ends \"" + last + "\"; ";
  } else if (run.Status == 1) {
    if (!recovered || !EndsWith(run.Console, " - not found !!!\n"))
      wrong += "status 1 without a missing tile; ";
  } else if (run.Status == 0) {
    for (const auto& [path, bytes] : clean_files)
      if (IsOutputName(path) && !scenario.Inputs.count(path) && !after.count(path))
        wrong += "status 0 without " + path + "; ";
    // A run may go on as before only when the call belonged to an open whose failure counts as
    // a missing file, one that the clean run met and recovered from as well: the tile folder
    // that is not there.
    bool opening = kind == memory::Call::Resolve || kind == memory::Call::Open ||
                   kind == memory::Call::Identify || kind == memory::Call::Close;
    bool as_before = run.Console == clean.Console && memory::Files() == clean_files;
    if (!recovered && !(opening && as_before && Recoveries(clean.Console) > 0))
      wrong += "status 0: the failure went unreported; ";
  } else {
    wrong += "status " + std::to_string(run.Status) + "; ";
  }
  return wrong;
}

void LayOut(const Scenario& scenario) {
  memory::Reset();
  if (!scenario.TileFolder.empty()) PutSampleTiles(scenario.TileFolder);
  for (const auto& [path, bytes] : scenario.Inputs) memory::PutFile(path, bytes);
  memory::KeepLayout();
}

// Runs the scenario with every call failed in turn.
void FailEveryCall(const Scenario& scenario) {
  LayOut(scenario);
  MemoryRun clean = RunInMemory(scenario.Answers);
  ASSERT_EQ(clean.Status, 0) << clean.Console;
  ASSERT_TRUE(clean.ChannelsClosed);
  const std::vector<memory::Call> calls = memory::CallsMade();
  const Files clean_files = memory::Files();
  ASSERT_FALSE(calls.empty()) << "the clean run made no call of the files layer";

  long tried = 0, clean_ends = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    for (int number : memory::FailuresOf(calls[k - 1])) {
      memory::RestoreLayout();
      memory::FailCall(static_cast<long>(k), number);
      MemoryRun run = RunInMemory(scenario.Answers);
      ++tried;
      std::string wrong = Judge(scenario, clean, clean_files, run, calls[k - 1], number);
      if (wrong.empty()) {
        ++clean_ends;
      } else {
        ADD_FAILURE() << scenario.Name << ": call " << k << " (" << memory::CallName(calls[k - 1])
                      << ") failed with " << number << ": " << wrong << "\n"
                      << run.Console.substr(run.Console.size() > 600 ? run.Console.size() - 600
                                                                     : 0);
      }
    }
  }
  std::cout << "fault points: " << tried << " tried, " << clean_ends << " ended cleanly ("
            << scenario.Name << ", " << calls.size() << " calls)\n";
  // Every call can fail in some way, so every call gave at least one run.
  EXPECT_GE(tried, static_cast<long>(calls.size()));
  EXPECT_EQ(tried, clean_ends);
}

const std::string kSource = SampleSource(120);  // 6,000 points, several read windows

TEST(FaultPoints, ReadHeights) {
  FailEveryCall({"read heights", "\nSRC.LWM\n", {{"SRC.LWM", kSource}}, "mapdata/DEMs"});
}

TEST(FaultPoints, ReadHeightsAfterTheFolderPrompt) {
  FailEveryCall({"read heights, tiles found after the folder prompt",
                 "\nSRC.LWM\nTILES\n",
                 {{"SRC.LWM", kSource}},
                 "tiles"});
}

TEST(FaultPoints, NoHeights) {
  FailEveryCall({"no heights", "2\nSRC.LWM\n", {{"SRC.LWM", kSource}}, ""});
}

TEST(FaultPoints, FromTemp) {
  // The temporary file of a clean run without heights, scaled again.
  memory::Reset();
  memory::PutFile("SRC.LWM", kSource);
  ASSERT_EQ(RunInMemory("2\nSRC.LWM\n").Status, 0);
  std::string temp;
  ASSERT_TRUE(memory::GetFile("TEMP1.TMP", temp));
  FailEveryCall({"from a temporary file", "t\nNAMED.TMP\n", {{"NAMED.TMP", temp}}, ""});
}

TEST(FaultPoints, OutputBesideEarlierOutputs) {
  FailEveryCall({"output named OUTPUT3.ASM",
                 "2\nSRC.LWM\n",
                 {{"SRC.LWM", kSource},
                  {"OUTPUT.ASM", "earlier output\r\n"},
                  {"OUTPUT1.ASM", "earlier output 1\r\n"},
                  {"OUTPUT2.ASM", "earlier output 2\r\n"}},
                 ""});
}

}  // namespace
