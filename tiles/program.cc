#include "tiles/program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "companion/checked_reading.h"
#include "companion/exit_status.h"
#include "companion/file_names.h"
#include "companion/file_patterns.h"
#include "companion/problem.h"
#include "companion/processors.h"
#include "companion/progress.h"
#include "companion/unfinished_files.h"
#include "terrain/cell_corner.h"
#include "tiles/inputs.h"
#include "tiles/options.h"
#include "tiles/source_tiles.h"
#include "tiles/tile_check.h"
#include "tiles/tile_making.h"
#include "tiles/tile_threads.h"

namespace tiles {

namespace {

namespace fs = std::filesystem;

// Adds `tile` to `tiles` unless it is there.
void AddTile(std::vector<TileCorner>& tiles, TileCorner tile) {
  // Keeps the order of first mention, so a tile needed by two sources, or named again by --tile,
  // is made once.
  if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) tiles.push_back(tile);
}

// Makes the output folder when it is missing; a folder that cannot be made ends the program.
// Returns whether it made it.
bool PrepareFolder(const std::string& folder) {
  std::error_code error;
  const fs::path path = companion::PathOf(folder);
  fs::file_status status = fs::status(path, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) companion::Fail(folder + ": not a folder");
    return false;
  }
  fs::create_directories(path, error);
  if (error) companion::Fail(folder + ": the folder cannot be made: " + error.message());
  return true;
}

// Takes away the output folder made for tiles of which none was made, so that no empty folder
// passes for some.
struct MadeFolder {
  fs::path Path;
  bool Made = false;
  ~MadeFolder() {
    std::error_code error;
    if (Made && fs::is_empty(Path, error)) fs::remove(Path, error);
  }
};

// The tiles that the sources of --for need, each named on a line of `progress`, then those of
// --tile.
std::vector<TileCorner> TilesAskedFor(const Options& options, companion::Progress& progress) {
  std::vector<TileCorner> tiles;
  for (const std::string& source : options.Sources) {
    SourceTiles found = TilesForSource(source);
    if (!found.Error.empty()) companion::Fail(found.Error);
    std::string names;
    for (TileCorner tile : found.Tiles) {
      if (!names.empty()) names += ", ";
      // `names` lists each tile the source needs, even one that an earlier source has already put
      // in `tiles`.
      names += TileFileName(tile);
      AddTile(tiles, tile);
    }
    if (found.CellFound)
      progress.Line(source + ": cell " + CellText({found.XCell, found.YCell}) + " needs " + names);
    else
      progress.Line(source + ": no usable cell line, so the converter takes the corner at 0, 0 " +
                    "and needs " + names);
  }
  for (TileCorner tile : options.Tiles) AddTile(tiles, tile);
  return tiles;
}

}  // namespace

int RunTilesProgram(const std::vector<std::string>& args) {
  Options options;
  if (std::optional<int> status = ReadOptions(args, options, std::cout, std::cerr)) return *status;
  companion::ExpandPatternsOrFail(options.Inputs);
  companion::ExpandPatternsOrFail(options.Sources);
  companion::EndAtInterrupts(kProgram);
  std::cout.flush();
  if (options.CheckFolder) return CheckTiles(*options.CheckFolder);

  const auto start = std::chrono::steady_clock::now();
  companion::Progress progress(stdout, companion::IsTerminal(stdout));
  std::vector<TileCorner> tiles = TilesAskedFor(options, progress);
  MadeFolder folder{companion::PathOf(options.OutFolder), PrepareFolder(options.OutFolder)};

  InputSet inputs = OpenInputs(options.Inputs, options.Units);
  for (const std::string& problem : inputs.Problems) companion::Complain(kProgram, problem);
  if (!inputs.Problems.empty()) companion::Fail("no tiles made");
  for (const std::string& warning : inputs.Warnings) progress.Line("warning: " + warning, stderr);
  for (const std::string& note : inputs.Notes) progress.Line(note);
  if (inputs.Skipped > 0)
    progress.Line("passed over " + std::to_string(inputs.Skipped) +
                  (inputs.Skipped == 1 ? " file" : " files") + " of the folders that " +
                  (inputs.Skipped == 1 ? "is" : "are") + " no elevation raster");
  if (inputs.Inputs.empty() && !options.Inputs.empty())
    companion::Fail("the inputs hold no elevation raster");
  const bool of_inputs = options.Sources.empty() && options.Tiles.empty();
  if (of_inputs) {
    tiles = TilesOfInputs(inputs.Inputs);
    if (tiles.empty()) companion::Fail("the inputs reach into no tile");
  }

  // Each thread opens the inputs again for itself, as its tiles need them.
  for (const Input& input : inputs.Inputs) input.Data.Close();
  const int jobs = options.Jobs > 0 ? options.Jobs : companion::ProcessorCount();
  const Tally tally = MakeTiles(tiles, inputs.Inputs, options, of_inputs, jobs, progress);
  progress.End();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d %s made in %s, %d kept, %d failed", tally.Made,
              tally.Made == 1 ? "tile" : "tiles", options.OutFolder.c_str(), tally.Kept,
              tally.Failed);
  if (tally.Partial > 0) std::printf(", %d covered only in part passed over", tally.Partial);
  std::printf(", %.2f s\n", seconds);
  // A read that failed gave wrong samples or none, whatever was made of them.
  const std::vector<std::string> failed = companion::FailedReads();
  for (const std::string& name : failed)
    companion::Complain(kProgram, companion::FailedReadText(name));
  if (!failed.empty()) return companion::kFailed;
  if (of_inputs && tally.Made + tally.Kept + tally.Failed == 0)
    companion::Fail("the inputs cover no tile wholly");
  return tally.Failed > 0 ? companion::kFailed : companion::kSucceeded;
}

}  // namespace tiles
