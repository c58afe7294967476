#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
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
  std::string TileAnswer;  ///< the answer to the converter's tile-folder prompt (TileAnswer)
  Mode Conversion = Mode::Heights;
  bool KeepTemp = false;  ///< whether the temporary file is kept beside the output
  bool Strict = false;    ///< a source with points on invented samples of its tiles is refused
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
  /// Why a source the converter converted fails all the same: its points on invented samples
  /// cannot be counted, or with Strict there are some. Its outputs are not kept then.
  std::string Refused;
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

// The system's part of the scratch folders (conversion_posix.cc, conversion_windows.cc).

/// The answer to the converter's tile-folder prompt for the tile folder `tiles` (absolute): on
/// POSIX kTileLink, which each scratch folder links to it; on Windows, where a link needs
/// rights that a user seldom has, the folder itself in the form the converter takes names
/// (companion::HostName). None when it cannot be named so.
std::optional<std::string> TileAnswer(const std::string& tiles);

/// Makes the scratch folder `folder`, the batch's alone, and lets the converter in it reach
/// the tile folder `tiles` (absolute; "" for none) by its TileAnswer; "" or why it cannot.
std::string MakeScratchFolder(const std::string& folder, const std::string& tiles);

/// Removes the scratch folder `folder` with what is in it; "" or why it cannot.
std::string RemoveScratchFolder(const std::string& folder);

/// Puts the source `source` (absolute) into a scratch folder as the file `path`: a link to it
/// on POSIX, a copy of it on Windows; "" or why it cannot.
std::string PutSource(const std::string& source, const std::string& path);

/// Converts the source of job `index`, the file `source` (absolute), given to the converter as
/// `name`: in a scratch folder of `folders`, into which the source is linked, with the answers
/// of the dialogue piped. Reads the facts of the output, with heights from the tiles counts its
/// points on invented samples (the converter's built-in tile folder, in its own form, is
/// `built_in`), and moves what is kept out of the folder. Runs on a worker thread.
ConversionEnd Convert(const ConversionSetup& setup, Children& children, ScratchFolders& folders,
                      std::size_t index, const std::string& source, const std::string& name,
                      const std::string& built_in);

}  // namespace batch
