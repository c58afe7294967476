/*
 * Names the cache folder for a set of elevation inputs and finds out, before a conversion, whether
 * the converter would read the tiles meant. CacheFolder brings the inputs into one form and order,
 * then digests their names, sizes and times; it only builds the name and creates nothing.
 * TileCheck::Check looks tiles up in the built-in folder and the user's folder and compares their
 * bytes where both matter. The lookups and comparisons are remembered for the life of the object,
 * so files put in place later need a new TileCheck.
 */
#include "batch/tile_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "companion/whole_files.h"
#include "host/files.h"
#include "host/names.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// The FNV-1a digest, which names a cache folder; no secret is kept with it.
struct Digest {
  // Another start value or multiplier would rename every cache folder, and tiles already made
  // would not be found again.
  std::uint64_t Value = 0xcbf29ce484222325ULL;
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      Value ^= c;
      Value *= 0x100000001b3ULL;
    }
    // Ends the field with a byte of its own, so that "ab" then "c" feeds other bytes than "a" then
    // "bc".
    Add0();
  }
  void Add0() {
    Value ^= 0xff;
    Value *= 0x100000001b3ULL;
  }
  // Size and time stand for the contents, which are not read.
  void Add(const struct stat& info) {
    Add(std::to_string(info.st_size));
    Add(std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec));
  }
};

// The inputs by their absolute paths, each once, in order.
std::vector<std::string> AbsoluteInputs(const std::vector<std::string>& inputs) {
  std::vector<std::string> sorted;
  for (const std::string& input : inputs) {
    std::error_code error;
    fs::path absolute = fs::absolute(input, error);
    // Normalizing works on the text alone and follows no links; if no absolute path can be had,
    // the input is used as given.
    absolute = (error ? fs::path(input) : absolute).lexically_normal();
    if (absolute.filename().empty()) absolute = absolute.parent_path();  // "data/" is "data"
    sorted.push_back(absolute.string());
  }
  // Neither the order of the inputs nor a repeated one may change the folder's name.
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

// Adds the input `input` to `digest`: its name, and the names, sizes and times of its files.
void AddInput(Digest& digest, const std::string& input) {
  digest.Add(input);
  struct stat info;
  if (stat(input.c_str(), &info) != 0) return;  // GDAL's own names, such as /vsicurl/
  if (!S_ISDIR(info.st_mode)) {
    digest.Add(info);
    return;
  }
  std::vector<std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(input, error), end; !error && entry != end;
       entry.increment(error))
    files.push_back(entry->path().lexically_relative(input).string());
  // A directory is walked in no specified order, so the digest would vary between runs without
  // this sort.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    digest.Add(file);
    if (stat((input + "/" + file).c_str(), &info) == 0) digest.Add(info);
  }
}

// The path `path` when it names a file, else "".
std::string IfFile(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : "";
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string CacheFolder(const std::vector<std::string>& inputs) {
  std::string base;
  // A variable that is set but empty counts as not set.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    base = cache;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.cache";
  else
    return "";
  Digest digest;
  for (const std::string& input : AbsoluteInputs(inputs)) AddInput(digest, input);
  char name[32];
  std::snprintf(name, sizeof name, "tiles-%016llx", static_cast<unsigned long long>(digest.Value));
  return base + "/orolift-batch/" + name;
}

std::string SystemFolder(const std::string& dos_folder) {
  std::string folder = dos_folder;
  if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

std::string FindInFolder(const std::string& folder, const std::string& name) {
  std::string exact = WithSlash(folder) + name;
  struct stat info;
  // The exact name wins before any search. lstat looks at the entry itself, so a link without a
  // target is returned too; IfFile later turns it into "".
  if (lstat(exact.c_str(), &info) == 0) return exact;
  std::string found;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string candidate = entry->path().filename().string();
    // Keeps the smallest name in byte order, so the result does not hang on the order of the
    // directory.
    if (host::SameIgnoringCase(candidate, name) && (found.empty() || candidate < found))
      found = candidate;
  }
  return found.empty() ? "" : WithSlash(folder) + found;
}

std::string TileCheck::InBuiltIn(const std::string& dos_name) {
  auto known = found_.find(dos_name);
  // A tile not found is remembered as "" and not looked for again.
  if (known != found_.end()) return known->second;
  std::string path;
  bool exists = false;
  if (host::Resolve(dos_name, path, exists) != 0 || !exists) path.clear();
  return found_[dos_name] = IfFile(path);
}

std::string TileCheck::InFolder(const std::string& file_name) {
  // A file name alone is no key of the built-in folder's tiles, which name their folder.
  auto known = found_.find(file_name);
  if (known != found_.end()) return known->second;
  return found_[file_name] = IfFile(FindInFolder(folder_, file_name));
}

bool TileCheck::Same(const std::string& a, const std::string& b) {
  auto known = same_.find({a, b});
  if (known != same_.end()) return known->second;
  std::string first, second, error;
  // A file that cannot be read counts as different, so Check reports it instead of passing it.
  bool same = companion::ReadWholeFile(a, first, error) &&
              companion::ReadWholeFile(b, second, error) && first == second;
  return same_[{a, b}] = same;
}

std::string TileCheck::Missing(const std::string& tile, const std::string& folder) const {
  // Without made_ the tile maker was not asked, so the tile is merely absent; with it, the reason
  // is added if one is known.
  if (!made_) return "tile " + tile + " is not in " + folder;
  std::string why = made_->For(tile);
  return "tile " + tile + " could not be made in " + folder + (why.empty() ? "" : ": " + why);
}

// Stops at the first tile that is wrong. Without a tile folder the built-in one must hold every
// tile. With one, every tile must be in it, and if the built-in folder holds the first tile, it
// must hold all the others with the same bytes.
std::string TileCheck::Check(const SourceCell& cell) {
  if (cell.Tiles.empty()) return "";
  const std::string system = SystemFolder(cell.DefaultFolder);
  if (shown_.empty()) {
    for (const std::string& tile : cell.Tiles)
      if (InBuiltIn(cell.DefaultFolder + tile).empty())
        return "tile " + tile + " is not in the converter's tile folder " + system +
               " (name a tile folder with --tiles, or make the tiles with --dem)";
    return "";
  }
  for (const std::string& tile : cell.Tiles)
    if (InFolder(tile).empty()) return Missing(tile, WithSlash(shown_));
  // Only the first tile decides which folder the converter uses, so the others are not looked at
  // here.
  if (InBuiltIn(cell.DefaultFolder + cell.Tiles[0]).empty()) return "";
  // The converter takes the tiles of its built-in folder; they must be the ones meant.
  for (const std::string& tile : cell.Tiles) {
    std::string there = InBuiltIn(cell.DefaultFolder + tile);
    if (there.empty())
      return "the converter reads its tiles from " + system + ", which holds " + cell.Tiles[0] +
             " but not " + tile;
    if (!Same(there, InFolder(tile)))
      return "the converter reads its tiles from " + system + ", whose " + tile +
             " differs from the one in " + WithSlash(shown_);
  }
  return "";
}

}  // namespace batch
