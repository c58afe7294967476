#include "batch/conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace batch {

namespace {

std::string Why(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Removes `folder` with what is in it; "" or why it cannot.
std::string Remove(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return error ? "the scratch folder " + folder + " cannot be removed: " + error.message() : "";
}

// Moves the output the converter named, and with KeepTemp its temporary file, out of `folder`
// to wait for their names as `waiting` and the extension; when they cannot be moved the
// outcome says why.
void TakeOutputs(const ConversionSetup& setup, const std::string& folder,
                 const std::string& waiting, ConversionEnd& end) {
  const std::string output = folder + "/" + end.Outcome.OutputName;
  if (rename(output.c_str(), (waiting + ".ASM").c_str()) != 0 ||
      (setup.KeepTemp &&
       rename((folder + "/TEMP1.TMP").c_str(), (waiting + ".TMP").c_str()) != 0)) {
    end.Outcome.Converted = false;
    end.Outcome.Message =
        Why("the converter named " + end.Outcome.OutputName + ", which cannot be moved");
    return;
  }
  end.Produced = waiting + ".ASM";
  if (setup.KeepTemp) end.ProducedTemp = waiting + ".TMP";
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
  if (mkdir(folder.c_str(), 0700) != 0) {
    error = Why("no scratch folder");
    return "";
  }
  if (!tiles_.empty() &&
      symlink(tiles_.c_str(), (folder + "/" + std::string(kTileLink)).c_str()) != 0) {
    error = Why("the tile folder cannot be linked into the scratch folder");
    if (std::string left = Remove(folder); !left.empty()) error += "; " + left;
    return "";
  }
  return folder;
}

void ScratchFolders::Give(const std::string& folder, bool reusable, std::string& note) {
  if (!reusable) {
    note = Remove(folder);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(folder);
}

ConversionEnd Convert(const ConversionSetup& setup, Children& children, ScratchFolders& folders,
                      std::size_t index, const std::string& source, const std::string& name) {
  ConversionEnd end;
  end.Index = index;
  const std::string folder = folders.Take(end.Child.Error);
  if (folder.empty()) return end;
  const std::string link = folder + "/" + name;
  if (symlink(source.c_str(), link.c_str()) != 0) {
    end.Child.Error = Why("the source cannot be linked into its scratch folder");
    folders.Give(folder, false, end.Note);
    return end;
  }
  end.Child = children.Run({setup.Converter,
                            {setup.Converter},
                            folder,
                            Answers(setup.Conversion, name, !setup.Tiles.empty()),
                            Capture::All});
  if (end.Child.Started) end.Outcome = ReadConsole(end.Child.Console, end.Child.Status);
  if (end.Outcome.Converted) {
    const bool again = setup.Conversion == Mode::FromTemp;
    end.Facts = ReadOutputFacts(folder + "/" + end.Outcome.OutputName,
                                again ? source : folder + "/TEMP1.TMP", again);
    TakeOutputs(setup, folder, setup.Work + "/" + std::to_string(index + 1), end);
  }
  // What a conversion that did not end well left goes with its folder; one that did leaves
  // the temporary file, which the next conversion writes over, and no other output.
  const bool reusable =
      unlink(link.c_str()) == 0 && end.Outcome.Converted && end.Outcome.OutputName == "OUTPUT.ASM";
  folders.Give(folder, reusable, end.Note);
  return end;
}

}  // namespace batch
