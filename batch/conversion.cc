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

// A fresh scratch folder `folder` with the source `source` linked in as `name`, and the tile
// folder `tiles` as kTileLink when there is one; "" or what went wrong.
std::string MakeScratchFolder(const std::string& folder, const std::string& source,
                              const std::string& name, const std::string& tiles) {
  if (mkdir(folder.c_str(), 0700) != 0) return Why("no scratch folder");
  if (symlink(source.c_str(), (folder + "/" + name).c_str()) != 0)
    return Why("the source cannot be linked into its scratch folder");
  if (!tiles.empty() &&
      symlink(tiles.c_str(), (folder + "/" + std::string(kTileLink)).c_str()) != 0)
    return Why("the tile folder cannot be linked into the scratch folder");
  return "";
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

ConversionEnd Convert(const ConversionSetup& setup, Children& children, std::size_t index,
                      const std::string& source, const std::string& name) {
  ConversionEnd end;
  end.Index = index;
  const std::string number = std::to_string(index + 1);
  const std::string folder = setup.Work + "/" + number;
  end.Child.Error = MakeScratchFolder(folder, source, name, setup.Tiles);
  if (end.Child.Error.empty()) {
    end.Child = children.Run({setup.Converter,
                              {setup.Converter},
                              folder,
                              Answers(setup.Conversion, name, !setup.Tiles.empty()),
                              Capture::All});
    if (end.Child.Started) end.Outcome = ReadConsole(end.Child.Console, end.Child.Status);
  }
  if (end.Outcome.Converted) {
    const bool again = setup.Conversion == Mode::FromTemp;
    end.Facts = ReadOutputFacts(folder + "/" + end.Outcome.OutputName,
                                again ? source : folder + "/TEMP1.TMP", again);
    TakeOutputs(setup, folder, setup.Work + "/" + number, end);
  }
  // What a conversion that did not end well left goes with its folder.
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) end.Note = "the scratch folder " + folder + " cannot be removed: " + error.message();
  return end;
}

}  // namespace batch
