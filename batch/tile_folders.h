#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/source_cell.h"
#include "batch/tile_making.h"

namespace batch {

/// The folder in which the batch keeps the tiles it makes from the elevation data `inputs` when
/// no tile folder is named: one folder for every set of inputs, named after their paths, sizes
/// and times, under $XDG_CACHE_HOME or ~/.cache. "" when neither is set.
std::string CacheFolder(const std::vector<std::string>& inputs);

/// The folder of the converter's tiles as this system names it: "/mapdata/DEMs/" for
/// "C:\mapdata\DEMs\".
std::string SystemFolder(const std::string& dos_folder);

/// The path of the entry `name` of the folder `folder` (paths of this system) as the converter
/// finds it: that name itself, else the first in byte order that differs from it only in
/// letter case; "" when there is none.
std::string FindInFolder(const std::string& folder, const std::string& name);

/// Proves, before a conversion starts, that the converter will read every tile of a cell from
/// the folder meant: the tile folder named, or without one the converter's built-in folder.
/// The converter looks in its built-in folder first: a tile folder of one's own is only used
/// when the primary tile is not there, or when the tiles there are the same bytes.
class TileCheck {
 public:
  /// `folder` is the tile folder (a path of this system) and `shown` the same as the user named
  /// it, both "" for none; `made` tells, when the tile maker was just asked for the missing
  /// tiles, why it did not make some.
  TileCheck(std::string folder, std::string shown, std::optional<TileReasons> made)
      : folder_(std::move(folder)), shown_(std::move(shown)), made_(std::move(made)) {}

  /// "" when the tiles of `cell` are all there, else what is wrong.
  std::string Check(const SourceCell& cell);

 private:
  // The path of this system of the tile `dos_name` in the converter's built-in folder, or of
  // the tile `file_name` in the tile folder; "" when no file is there.
  std::string InBuiltIn(const std::string& dos_name);
  std::string InFolder(const std::string& file_name);
  std::string Missing(const std::string& tile, const std::string& folder) const;
  bool Same(const std::string& a, const std::string& b);

  std::string folder_, shown_;
  std::optional<TileReasons> made_;
  std::map<std::string, std::string> found_;
  std::map<std::pair<std::string, std::string>, bool> same_;
};

}  // namespace batch
