#include "control/program.h"

#include <new>

#include "base/console_forms.h"
#include "control/dialogue.h"
#include "base/failures.h"
#include "control/output_naming.h"
#include "lifting/source_pass.h"
#include "scaling/height_range.h"
#include "scaling/output_pass.h"
#include "terrain/cell_locator.h"
#include "terrain/tile_naming.h"
#include "terrain/tile_opening.h"

namespace {

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Menu:
      return "the menu";
    case Stage::NamePrompt:
      return "the file name dialogue";
    case Stage::CellLocator:
      return "the cell locator";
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

// The stages that work through channel 5 line by line, whose line a message can name.
bool ReadsLines(Stage stage) {
  return stage == Stage::CellLocator || stage == Stage::LiftingPass ||
         stage == Stage::HeightRange || stage == Stage::OutputPass;
}

int Convert(Run& run) {
  run.HeightRange = Heights{};
  ChooseMode(run);
  if (run.Mode == ConversionMode::Quit) return kNormalEnd;
  OpenSource(run);
  if (run.Mode != ConversionMode::FromTemp) {
    LocateCell(run);
    NameTiles(run);
  }
  if (run.Mode == ConversionMode::ReadHeights && !OpenTiles(run)) return kNormalEnd;
  if (!NameOutput(run)) return kFailedEnd;
  LiftHeights(run);
  FindHeightRange(run);
  WriteOutput(run);
  return kNormalEnd;
}

}  // namespace

// Where the run stood, as it follows the message text of a failure.
static std::string UnhandledPlace(const Run& run) {
  std::string place = " in ";
  place += StageName(run.Where);
  const Channel& source = run.Files.List[5];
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
    number = 7;
  }
  if (!run.Screen.AtLineStart) host::Write(run.Screen, "\n");
  // The message text is UTF-8, the place may hold a name: the console shows each in its form.
  host::WriteMessage(run.Screen, FailureText(number));
  PlainLine(run.Screen, UnhandledPlace(run));
  CloseAllQuietly(run.Files);
  host::Flush(run.Screen);
  return kFailedEnd;
}
