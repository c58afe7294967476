#include "tiles/program.h"

#include <gdal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "orolift_version.h"
#include "terrain/cell_corner.h"
#include "tiles/inputs.h"
#include "tiles/options.h"
#include "tiles/source_tiles.h"
#include "tiles/tile_check.h"
#include "tiles/tile_making.h"

namespace tiles {

namespace {

namespace fs = std::filesystem;

// Adds `tile` to `tiles` unless it is there.
void AddTile(std::vector<TileCorner>& tiles, TileCorner tile) {
  if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) tiles.push_back(tile);
}

// Makes the output folder when it is missing; returns what is wrong with it, or "".
std::string PrepareFolder(const std::string& folder) {
  std::error_code error;
  fs::file_status status = fs::status(folder, error);
  if (fs::exists(status)) {
    return fs::is_directory(status) ? "" : folder + ": not a folder";
  }
  fs::create_directories(folder, error);
  if (error) return folder + ": the folder cannot be made: " + error.message();
  return "";
}

}  // namespace

int RunTilesProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed = ParseOptions(args);
  if (!parsed.Error.empty()) {
    err << "orolift-tiles: " << parsed.Error << "\nTry 'orolift-tiles --help'.\n";
    return 2;
  }
  const Options& options = parsed.Values;
  if (options.Help) {
    out << HelpText();
    return 0;
  }
  if (options.Version) {
    out << "orolift-tiles " << kOroliftVersion << " (GDAL " << GDALVersionInfo("RELEASE_NAME") << ")\n";
    return 0;
  }
  if (options.CheckFolder) return CheckTiles(*options.CheckFolder, out, err);

  const auto start = std::chrono::steady_clock::now();
  // The tiles asked for: those of the sources, then those named.
  std::vector<TileCorner> tiles;
  for (const std::string& source : options.Sources) {
    SourceTiles found = TilesForSource(source);
    if (!found.Error.empty()) {
      err << "orolift-tiles: " << found.Error << "\n";
      return 1;
    }
    std::string names;
    for (TileCorner tile : found.Tiles) {
      if (!names.empty()) names += ", ";
      names += TileFileName(tile);
      AddTile(tiles, tile);
    }
    if (found.CellFound)
      out << source << ": cell " << CellText({found.XCell, found.YCell})
          << " needs " << names << "\n";
    else
      out << source << ": no usable cell line, so the converter takes the corner at 0, 0 and "
          << "needs " << names << "\n";
  }
  for (TileCorner tile : options.Tiles) AddTile(tiles, tile);

  if (std::string problem = PrepareFolder(options.OutFolder); !problem.empty()) {
    err << "orolift-tiles: " << problem << "\n";
    return 1;
  }

  InputSet inputs = OpenInputs(options.Inputs);
  for (const std::string& problem : inputs.Problems) err << "orolift-tiles: " << problem << "\n";
  if (!inputs.Problems.empty()) {
    err << "orolift-tiles: no tiles made\n";
    return 1;
  }
  if (inputs.Skipped > 0)
    out << "passed over " << inputs.Skipped << (inputs.Skipped == 1 ? " file" : " files")
        << " of the folders that " << (inputs.Skipped == 1 ? "is" : "are")
        << " no elevation raster\n";
  if (inputs.Inputs.empty()) {
    err << "orolift-tiles: the inputs hold no elevation raster\n";
    return 1;
  }
  const bool of_inputs = options.Sources.empty() && options.Tiles.empty();
  if (of_inputs) {
    tiles = TilesOfInputs(inputs.Inputs);
    if (tiles.empty()) {
      err << "orolift-tiles: the inputs reach into no tile\n";
      return 1;
    }
  }

  int made = 0, kept = 0, failed = 0, partial = 0;
  for (TileCorner tile : tiles) {
    // Of the tiles the inputs reach into, those they cover wholly.
    TileOutcome outcome = MakeTile(inputs.Inputs, tile, options, of_inputs);
    switch (outcome.Result) {
      case TileOutcome::Made:
        ++made;
        out << outcome.Line << "\n";
        break;
      case TileOutcome::Kept:
        ++kept;
        out << outcome.Line << "\n";
        break;
      case TileOutcome::Failed:
        ++failed;
        err << outcome.Line << "\n";
        break;
      case TileOutcome::Partial:
        ++partial;
        out << outcome.Line << "\n";
        break;
    }
    if (!outcome.Warning.empty()) err << "warning: " << outcome.Warning << "\n";
    out.flush();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  out << made << (made == 1 ? " tile" : " tiles") << " made in " << options.OutFolder << ", "
      << kept << " kept, " << failed << " failed";
  if (partial > 0) out << ", " << partial << " covered only in part passed over";
  out << ", " << time << "\n";
  if (of_inputs && made + kept + failed == 0) {
    err << "orolift-tiles: the inputs cover no tile wholly\n";
    return 1;
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace tiles
