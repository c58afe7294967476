#pragma once

#include <cstddef>
#include <string>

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

/// Converts the source of job `index`, the file `source` (absolute), given to the converter as
/// `name`: in a scratch folder of its own in the batch's folder, which holds links to the
/// source and the tile folder, with the answers of the dialogue piped. Reads the facts of the
/// output, moves what is kept out of the folder and removes it. Runs on a worker thread.
ConversionEnd Convert(const ConversionSetup& setup, Children& children, std::size_t index,
                      const std::string& source, const std::string& name);

}  // namespace batch
