#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "batch/children.h"
#include "batch/converter_dialogue.h"
#include "batch/options.h"
#include "batch/output_facts.h"

namespace batch {

/// What every conversion of a batch shares.
struct ConversionSetup {
  std::string Converter;   ///< the converter program, absolute
  std::string Work;        ///< the batch's own folder, absolute, which holds the scratch folders
  std::string Tiles;       ///< the tile folder, absolute; "" for the converter's built-in one
  std::string TilesShown;  ///< the same as the user named it, for the converter's messages
  Mode Conversion = Mode::Heights;
  bool KeepTemp = false;  ///< whether the temporary file is kept beside the output
};

/// How one conversion ended.
struct ConversionEnd {
  std::size_t Index = 0;  ///< the number of its job
  ChildEnd Child;         ///< the converter's run; its Error also when no scratch folder was made
  ConverterOutcome Outcome;
  /// When converted: its output and (with KeepTemp) its temporary file, out of the scratch
  /// folder and waiting for their names, and the facts of the output.
  std::string Produced, ProducedTemp;
  OutputFacts Facts;
  std::string Note;  ///< what went wrong after it that the user should know
};

/// The scratch folders of the conversions, in the batch's folder, each with a link to the tile
/// folder when there is one. A folder that a conversion left as the next one finds it best (its
/// output moved out, its temporary file there to be written over) serves the next conversion
/// as it stands; any other is removed. Safe on any thread.
class ScratchFolders {
 public:
  /// Folders in the batch's folder `work`, linked to the tile folder `tiles` ("" for none).
  ScratchFolders(std::string work, std::string tiles)
      : work_(std::move(work)), tiles_(std::move(tiles)) {}

  /// A folder for one conversion, free or new; "" with why in `error` when none can be made.
  std::string Take(std::string& error);

  /// Gives `folder` back after its conversion: for the next one when it is `reusable`, else it
  /// is removed; `note` says so when it cannot be.
  void Give(const std::string& folder, bool reusable, std::string& note);

 private:
  std::string work_, tiles_;
  std::mutex mutex_;
  std::vector<std::string> free_;
  std::size_t made_ = 0;
};

/// Converts the source of job `index`, the file `source` (absolute), given to the converter as
/// `name`: in a scratch folder of `folders`, into which the source is linked, with the answers
/// of the dialogue piped. Reads the facts of the output and moves what is kept out of the
/// folder. Runs on a worker thread.
ConversionEnd Convert(const ConversionSetup& setup, Children& children, ScratchFolders& folders,
                      std::size_t index, const std::string& source, const std::string& name);

}  // namespace batch
