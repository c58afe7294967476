/*
 * Builds the command line of the tile maker and reads back from its error output why tiles were
 * not made. ReadTileReasons takes each line, drops the program's name and the progress number, and
 * then files it under a tile or keeps it as the latest general complaint. TileReasons::For answers
 * from the tile's own line first and falls back on that complaint or the exit status.
 */
#include "batch/tile_making.h"

#include "batch/text_lines.h"
#include "terrain/tile_naming.h"

namespace batch {

namespace {

constexpr std::string_view kTileMaker = "orolift-tiles: ";
constexpr std::string_view kWarning = "warning: ";
// Used for its length: a tile's file name is taken to have exactly these 11 characters.
constexpr std::string_view kTileName = "N49E007.DEM";

// `line` without the number the tile maker puts before the line of a tile when its output is
// no terminal ("[ 3/12] ").
std::string_view WithoutNumber(std::string_view line) {
  if (!line.starts_with("[")) return line;
  std::size_t end = line.find("] ");
  if (end == std::string_view::npos) return line;
  std::string_view number = line.substr(1, end - 1);
  // "[ 3/12] " holds only digits, blanks and a slash and is cut off; "[x] " has no slash, so the
  // line stays whole.
  bool counted = number.find('/') != std::string_view::npos &&
                 number.find_first_not_of(" 0123456789/") == std::string_view::npos;
  return counted ? line.substr(end + 2) : line;
}

// The tile a line of the tile maker speaks of ("N49E007.DEM: why"), or "".
std::string_view TileOfLine(std::string_view line) {
  // The length test comes first, so that the name and ": " are known to fit before they are cut
  // out.
  if (line.size() < kTileName.size() + 2 || line.substr(kTileName.size(), 2) != ": ") return {};
  std::string_view name = line.substr(0, kTileName.size());
  return name.ends_with(".DEM") && ParseTileName(name) ? name : std::string_view();
}

// The tile maker's own options of `making`, as its command line takes them.
std::vector<std::string> MakingArguments(const TileMaking& making) {
  std::vector<std::string> args;
  // Options left unset are not passed on, so the tile maker's own defaults hold.
  if (making.Outside) args.insert(args.end(), {"--outside", std::to_string(*making.Outside)});
  if (making.Voids) args.insert(args.end(), {"--voids", *making.Voids});
  if (making.Resampling) args.insert(args.end(), {"--resampling", *making.Resampling});
  return args;
}

}  // namespace

std::vector<std::string> TileMakerArguments(const std::string& program, const Options& options,
                                            const std::string& folder,
                                            const std::vector<std::string>& corners) {
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.DemInputs.begin(), options.DemInputs.end());
  args.insert(args.end(), {"--out", folder});
  for (const std::string& corner : corners) args.insert(args.end(), {"--tile", corner});
  std::vector<std::string> making = MakingArguments(options.Making);
  args.insert(args.end(), making.begin(), making.end());
  return args;
}

std::string TileReasons::For(const std::string& tile) const {
  auto said = ByTile.find(tile);
  return said != ByTile.end() ? said->second : Otherwise;
}

TileReasons ReadTileReasons(std::string_view errors, int status) {
  TileReasons reasons;
  std::string_view complaint;
  for (std::string_view line : LinesOf(errors)) {
    if (line.empty()) continue;
    if (line.starts_with(kWarning)) continue;
    // The name must go before the number and the tile are looked for, as both are expected at the
    // start of the line.
    if (line.starts_with(kTileMaker)) line.remove_prefix(kTileMaker.size());
    line = WithoutNumber(line);
    // A later line about the same tile replaces the earlier one.
    if (std::string_view tile = TileOfLine(line); !tile.empty())
      reasons.ByTile[std::string(tile)] = line.substr(tile.size() + 2);
    else
      complaint = line;
  }
  // With status 0 a complaint is dropped, so For gives "" for a tile without a line of its own.
  if (status != 0)
    reasons.Otherwise = complaint.empty()
                            ? "orolift-tiles ended with status " + std::to_string(status)
                            : std::string(complaint);
  return reasons;
}

}  // namespace batch
