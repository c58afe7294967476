#include "batch/conversion.h"

#include <cstring>
#include <filesystem>

#include "batch/invented_heights.h"
#include "batch/output_names.h"
#include "companion/file_names.h"

namespace batch {

std::string RemoveScratchFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(companion::PathOf(folder), error);
  return error ? "the scratch folder " + folder + " cannot be removed: " + error.message() : "";
}

namespace {

// Moves the output the converter named, and with KeepTemp its temporary file, out of `folder`
// to wait for their names as `waiting` and the extension; when they cannot be moved the
// outcome says why.
void TakeOutputs(const ConversionSetup& setup, const std::string& folder,
                 const std::string& waiting, ConversionEnd& end) {
  const std::string output = folder + "/" + end.Outcome.OutputName;
  int moved = PlaceReplacing(output, waiting + ".ASM");
  if (moved == 0 && setup.KeepTemp) moved = PlaceReplacing(folder + "/TEMP1.TMP", waiting + ".TMP");
  if (moved != 0) {
    end.Outcome.Converted = false;
    end.Outcome.Message = "the converter named " + end.Outcome.OutputName +
                          ", which cannot be moved: " + std::strerror(moved);
    return;
  }
  end.Produced = waiting + ".ASM";
  if (setup.KeepTemp) end.ProducedTemp = waiting + ".TMP";
}

// Counts the points of the conversion in `folder` whose heights came from invented samples
// into `facts`; why the source is refused all the same, or "".
std::string CountInvented(const ConversionSetup& setup, const std::string& folder,
                          const std::string& built_in, OutputFacts& facts) {
  // The tile folder as the user named it, so that a mask's trouble names it so too.
  std::string why =
      CountInventedHeights(folder + "/TEMP1.TMP", built_in, setup.TilesShown, facts.Invented);
  if (!why.empty()) return why;
  facts.InventedKnown = true;
  return setup.Strict && facts.Invented.All() > 0 ? InventedRefusal(facts.Invented) : "";
}

}  // namespace

std::string ScratchFolders::Take(std::string& error) {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      folder = std::move(free_.back());
      free_.pop_back();
      return folder;
    }
    folder = work_ + "/scratch" + std::to_string(++made_);
  }
  if (error = MakeScratchFolder(folder, tiles_); !error.empty()) return "";
  return folder;
}

void ScratchFolders::Give(const std::string& folder, bool reusable, std::string& note) {
  if (!reusable) {
    note = RemoveScratchFolder(folder);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(folder);
}

ConversionEnd Convert(const ConversionSetup& setup, Children& children, ScratchFolders& folders,
                      std::size_t index, const std::string& source, const std::string& name,
                      const std::string& built_in) {
  ConversionEnd end;
  end.Index = index;
  const std::string folder = folders.Take(end.Child.Error);
  if (folder.empty()) return end;
  const std::string link = folder + "/" + name;
  if (end.Child.Error = PutSource(source, link); !end.Child.Error.empty()) {
    folders.Give(folder, false, end.Note);
    return end;
  }
  ChildCommand command{setup.Converter,
                       {setup.Converter},
                       folder,
                       Answers(setup.Conversion, name, !setup.Tiles.empty(), setup.TileAnswer),
                       Capture::All};
  command.EndAtInterrupt = true;  // it writes into its scratch folder alone
  end.Child = children.Run(command);
  if (end.Child.Started) end.Outcome = ReadConsole(end.Child.Console, end.Child.Status);
  if (end.Outcome.Converted) {
    const bool again = setup.Conversion == Mode::FromTemp;
    end.Facts = ReadOutputFacts(folder + "/" + end.Outcome.OutputName,
                                again ? source : folder + "/TEMP1.TMP", again);
    if (setup.Conversion == Mode::Heights)
      end.Refused = CountInvented(setup, folder, built_in, end.Facts);
    if (end.Refused.empty())
      TakeOutputs(setup, folder, setup.Work + "/" + std::to_string(index + 1), end);
  }
  // What a conversion that did not end well left goes with its folder, as does the output of a
  // refused one; one that did leaves the temporary file, which the next conversion writes
  // over, and no other output.
  std::error_code removed;
  const bool reusable = std::filesystem::remove(companion::PathOf(link), removed) &&
                        end.Outcome.Converted && end.Refused.empty() &&
                        end.Outcome.OutputName == "OUTPUT.ASM";
  folders.Give(folder, reusable, end.Note);
  return end;
}

}  // namespace batch
