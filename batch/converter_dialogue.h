#pragma once

#include <string>
#include <string_view>

#include "batch/options.h"

namespace batch {

/// The name under which the scratch folder holds the link to the tile folder, and which
/// answers the converter's tile-folder prompt.
constexpr std::string_view kTileLink = "TILES";

/// The name that stands for a source in its scratch folder when its own name cannot be handed
/// to the converter.
constexpr std::string_view kStandInName = "SOURCE.LWM";

/// The name under which the converter is given the source `file_name`: that name itself when
/// the converter's name test and answer reading take it unchanged and it is none of the files
/// the converter writes, else kStandInName.
std::string NameForConverter(std::string_view file_name);

/// The answers piped to the converter: the menu answer of `mode`, the source `name`, and in
/// mode Heights with a tile folder of its own, kTileLink for the tile-folder prompt.
std::string Answers(Mode mode, std::string_view name, bool tile_folder);

/// What the console of one conversion tells.
struct ConverterOutcome {
  bool Converted = false;  ///< the exit status was 0 and the closing line named the output
  std::string OutputName;  ///< the output the closing line named
  /// When not converted: the converter's own words (a failure's text in English, followed by
  /// where its run stood), or what happened.
  std::string Message;
};

/// Reads the console `console` of a converter that ended with exit status `status` (a signal
/// counts as 128 and its number).
ConverterOutcome ReadConsole(std::string_view console, int status);

/// `message` with the names of the scratch folder put back: a line of `stand_in` becomes a line
/// of `file_name`, and the tile link's folder becomes `tile_folder`.
std::string RestoreNames(std::string message, std::string_view stand_in, std::string_view file_name,
                         std::string_view tile_folder);

}  // namespace batch
