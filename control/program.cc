#include "control/program.h"

#include <new>

#include "base/console_forms.h"
#include "base/failures.h"
#include "control/dialogue.h"
#include "control/output_naming.h"
#include "host/interrupts.h"
#include "lifting/source_pass.h"
#include "scaling/height_range.h"
#include "scaling/output_pass.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_naming.h"
#include "terrain/tile_opening.h"

namespace {

// What a step of the run gives back: kGoOn, or the exit status with which it ends the run.
constexpr int kGoOn = -1;

// A stage that always lets the run go on.
template <void (*Stage)(Run&)>
int GoOn(Run& run) {
  Stage(run);
  return kGoOn;
}

struct Step {
  Stage Where;  // where the run stands while the step runs, for a failure's message
  bool ReadHeights, NoHeights, FromTemp;
  int (*Perform)(Run&);
};

// Whether a step runs in a mode, as the table below reads.
constexpr bool yes = true, no = false;

// The run after the menu, stage by stage, and the modes in which each runs.
// clang-format off
constexpr Step kRunSequence[] = {
    //                        ReadHeights
    //                        |    NoHeights
    //                        |    |    FromTemp
    {Stage::NamePrompt,       yes, yes, yes, GoOn<OpenSource>},
    {Stage::CellLocator,      yes, yes, no , GoOn<LocateCell>},
    {Stage::TileNaming,       yes, yes, no , GoOn<NameTiles>},
    {Stage::TileOpening,      yes, no , no , [](Run& run) { return OpenTiles(run) ? kGoOn : kMissingTileEnd; }},
    {Stage::OutputNaming,     yes, yes, no , GoOn<ReopenSource>},
    {Stage::OutputNaming,     yes, yes, yes, [](Run& run) { return NameOutput(run) ? kGoOn : kFailedEnd; }},
    {Stage::LiftingPass,      yes, yes, no , GoOn<LiftHeights>},
    {Stage::HeightRange,      no , no , yes, GoOn<ScanHeightRange>},
    {Stage::HeightRange,      yes, yes, no , GoOn<OpenTempFile>},
    {Stage::HeightRange,      yes, yes, yes, GoOn<SetScaleFactor>},
    {Stage::OutputPass,       yes, yes, yes, GoOn<WriteOutput>},
};
// clang-format on

bool RunsIn(const Step& step, ConversionMode mode) {
  switch (mode) {
    case ConversionMode::ReadHeights:
      return step.ReadHeights;
    case ConversionMode::NoHeights:
      return step.NoHeights;
    case ConversionMode::FromTemp:
      return step.FromTemp;
    case ConversionMode::Quit:
      break;
  }
  return false;
}

int Convert(Run& run) {
  run.HeightRange = Heights{};
  run.Where = Stage::Menu;
  ChooseMode(run);
  if (run.Mode == ConversionMode::Quit) return kNormalEnd;
  for (const Step& step : kRunSequence) {
    if (!RunsIn(step, run.Mode)) continue;
    run.Where = step.Where;
    if (int status = step.Perform(run); status != kGoOn) return status;
  }
  return kNormalEnd;
}

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Menu:
      return "the menu";
    case Stage::NamePrompt:
      return "the file name dialogue";
    case Stage::CellLocator:
      return "the cell locator";
    case Stage::TileNaming:
      return "the tile naming";
    case Stage::TileOpening:
      return "the tile opening";
    case Stage::OutputNaming:
      return "the output naming";
    case Stage::LiftingPass:
      return "the lifting pass";
    case Stage::HeightRange:
      return "the height range";
    case Stage::OutputPass:
      return "the output pass";
  }
  return "the run";
}

// The stages that work through the read channel line by line, whose line a message can name.
bool ReadsLines(Stage stage) {
  return stage == Stage::CellLocator || stage == Stage::LiftingPass ||
         stage == Stage::HeightRange || stage == Stage::OutputPass;
}

}  // namespace

// Where the run stood, as it follows the message text of a failure.
static std::string UnhandledPlace(const Run& run) {
  std::string place = " in ";
  place += StageName(run.Where);
  const Channel& source = run.Files.List[kReadChannel];
  if (ReadsLines(run.Where) && source.Mode == ChannelMode::TextReading && source.LineNumber > 0) {
    place += ", line " + std::to_string(source.LineNumber) + " of " + source.Name;
  }
  return place;
}

std::string UnhandledMessage(const Run& run, int number) {
  return std::string(FailureText(number)) + UnhandledPlace(run);
}

int RunProgram(Run& run) {
  int number = 0;
  try {
    int status = Convert(run);
    CloseAllChannels(run.Files);
    host::Flush(run.Screen);
    return status;
  } catch (const Failure& failure) {
    number = failure.Number;
  } catch (const std::bad_alloc&) {
    number = kOutOfMemory;
  }
  host::InterruptHold hold;                 // the end is reported once, not again by an interrupt
  std::string place = UnhandledPlace(run);  // names the line being read
  CloseAllQuietly(run.Files);
  std::string removal;
  if (const UnfinishedFile& file = run.Unfinished; file.Active) {
    bool removed = host::Remove(file.Path, file.Key) == 0;
    removal = host::RemovalLine(file.Name, removed);
    run.Unfinished = UnfinishedFile{};
    host::KeepOnInterrupt();
  }
  if (!run.Screen.AtLineStart) host::Write(run.Screen, "\n");
  // The message text is UTF-8, the place may hold a name: the console shows each in its form.
  host::WriteMessage(run.Screen, FailureText(number));
  PlainLine(run.Screen, place);
  if (!removal.empty()) PlainLine(run.Screen, removal);
  host::Flush(run.Screen);
  return kFailedEnd;
}
