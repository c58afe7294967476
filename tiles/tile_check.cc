#include "tiles/tile_check.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tiles/grouped_number.h"
#include "tiles/tile_header.h"
#include "tiles/tile_layout.h"

namespace tiles {

namespace {

namespace fs = std::filesystem;

bool IsTileFile(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return extension == ".DEM";
}

}  // namespace

int CheckTiles(const std::string& folder, std::ostream& out, std::ostream& err) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    err << "orolift-tiles: " << folder << ": no such folder\n";
    return 1;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && IsTileFile(entry.path())) files.push_back(entry.path());
  if (error) {
    err << "orolift-tiles: " << folder << ": the folder cannot be read: " << error.message()
        << "\n";
    return 1;
  }
  if (files.empty()) {
    err << "orolift-tiles: " << folder << " holds no tiles (*.DEM)\n";
    return 1;
  }
  std::sort(files.begin(), files.end());

  int whole = 0, short_or_long = 0, with_voids = 0, unreadable = 0;
  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(fs::file_size(file, error));
    if (!error && in)
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (error || !in || in.gcount() != static_cast<long>(bytes.size())) {
      err << name << ": cannot be read\n";
      ++unreadable;
      continue;
    }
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
    for (long at = kHeaderBytes; at + 1 < size && samples < kTileSamples; at += 2, ++samples) {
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
    if (samples > voids)
      line += ", lowest " + std::to_string(lowest) + ", highest " + std::to_string(highest);
    line += IsOwnHeader(bytes) ? ", made by orolift-tiles" : ", made by another tool";
    out << line << "\n";
  }
  out << files.size() << (files.size() == 1 ? " tile" : " tiles") << " checked: " << whole
      << " whole, " << short_or_long << " of another size, " << with_voids << " with voids";
  if (unreadable > 0) out << ", " << unreadable << " unreadable";
  out << "\n";
  return short_or_long + with_voids + unreadable == 0 ? 0 : 1;
}

}  // namespace tiles
