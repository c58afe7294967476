/*
 * Audits a folder of terrain tiles and turns the findings into a printed report and an exit
 * status. File names are gathered by extension and sorted, then each file is read whole into
 * memory, measured against the fixed tile size and scanned sample by sample. The header functions
 * tell whether this tool made the tile and what it invented there. Each file adds to tallies that
 * feed the closing summary, and some of them decide the status.
 */
#include "tiles/tile_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "companion/file_names.h"
#include "companion/problem.h"
#include "companion/whole_files.h"
#include "tiles/number_texts.h"
#include "tiles/program_name.h"
#include "tiles/tile_header.h"
#include "tiles/tile_layout.h"

namespace tiles {

namespace {

namespace fs = std::filesystem;

bool IsTileFile(const fs::path& path) {
  std::string extension = path.extension().string();
  // Folds ASCII letters only, whatever the locale, so ".dem" and ".Dem" match as well.
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return extension == ".DEM";
}

}  // namespace

int CheckTiles(const std::string& folder) {
  std::error_code error;
  const fs::path path = companion::PathOf(folder);
  if (!fs::is_directory(path, error)) companion::Fail(folder + ": no such folder");
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
    if (entry.is_regular_file(error) && IsTileFile(entry.path())) files.push_back(entry.path());
  if (error) companion::Fail(folder + ": the folder cannot be read: " + error.message());
  if (files.empty()) companion::Fail(folder + " holds no tiles (*.DEM)");
  // Directory iteration has no set order; sorting keeps reports comparable between runs.
  std::sort(files.begin(), files.end());

  int whole = 0, short_or_long = 0, with_voids = 0, unreadable = 0, invented = 0;
  for (const fs::path& file : files) {
    std::string name = companion::NameOf(file.filename());
    std::string read, why;
    if (!companion::ReadWholeFile(file, read, why)) {
      companion::Complain(kProgram, why);
      // Counted apart from the sizes, so whole, short_or_long and unreadable add up to the number
      // of files.
      ++unreadable;
      continue;
    }
    // Unsigned bytes keep values above 127 from sign-extending when two are joined into a sample.
    std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(read.data()),
                                         read.size());
    const long long size = static_cast<long long>(bytes.size());
    std::string line = name + ": " + Grouped(size) + " bytes";
    if (size == kTileFileBytes) {
      ++whole;
    } else {
      ++short_or_long;
      line += size < kTileFileBytes ? ", short by " + Grouped(kTileFileBytes - size)
                                    : ", " + Grouped(size - kTileFileBytes) + " too many";
    }
    // The whole samples that are there.
    long long voids = 0, samples = 0;
    int lowest = 32767, highest = -32768;
    // Needs both bytes of a sample and stops at a full tile, so a stray last byte or surplus data
    // is ignored: 197 bytes with a 192-byte header give two samples.
    for (long at = kHeaderBytes; at + 1 < size && samples < kTileSamples; at += 2, ++samples) {
      // Low byte first: FE FF becomes 0xFFFE, which is -2.
      auto value = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
      if (value == kVoidSample) {
        ++voids;
        continue;
      }
      lowest = std::min<int>(lowest, value);
      highest = std::max<int>(highest, value);
    }
    if (samples < kTileSamples) line += " (" + Grouped(samples) + " samples)";
    line += voids == 0 ? ", no voids" : ", " + Grouped(voids) + (voids == 1 ? " void" : " voids");
    if (voids > 0) ++with_voids;
    if (std::optional<InventedCounts> counts = RecordedInvented(bytes)) {
      if (*counts == InventedCounts{}) {
        line += ", none invented";
      } else {
        // Reported in the summary, but without effect on the exit status.
        ++invented;
        if (counts->Filled > 0)
          line += ", " + Grouped(counts->Filled) + " filled (" +
                  Percent(counts->Filled, kTileSamples) + ")";
        if (counts->Outside > 0)
          line += ", " + Grouped(counts->Outside) + " set by --outside (" +
                  Percent(counts->Outside, kTileSamples) + ")";
      }
    } else if (IsOwnHeader(bytes)) {
      line += ", invented samples not recorded";
    }
    // With nothing but voids, lowest and highest still hold their starting extremes.
    if (samples > voids)
      line += ", lowest " + std::to_string(lowest) + ", highest " + std::to_string(highest);
    line += IsOwnHeader(bytes) ? ", made by orolift-tiles" : ", made by another tool";
    std::printf("%s\n", line.c_str());
  }
  std::printf("%zu %s checked: %d whole, %d of another size, %d with voids", files.size(),
              files.size() == 1 ? "tile" : "tiles", whole, short_or_long, with_voids);
  if (invented > 0) std::printf(", %d with invented samples", invented);
  if (unreadable > 0) std::printf(", %d unreadable", unreadable);
  std::printf("\n");
  // A short tile with voids counts twice here, which is harmless as only zero matters.
  return short_or_long + with_voids + unreadable == 0 ? companion::kSucceeded : companion::kFailed;
}

}  // namespace tiles
