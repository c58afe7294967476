#pragma once

#include <map>
#include <string>
#include <vector>

#include "batch/source_cell.h"

namespace batch {

/// The folder in which the batch keeps the tiles it makes from the elevation data `inputs` when
/// no tile folder is named: one folder for every set of inputs, named after their paths, sizes
/// and times, under $XDG_CACHE_HOME or ~/.cache. "" when neither is set.
std::string CacheFolder(const std::vector<std::string>& inputs);

/// The folder of the converter's tiles as this system names it: "/mapdata/DEMs/" for
/// "C:\mapdata\DEMs\".
std::string SystemFolder(const std::string& dos_folder);

/// Proves, before a conversion starts, that the converter will read every tile of a cell from
/// the folder meant: the tile folder named (`link` is the DOS-form name of a link to it, which
/// answers the tile-folder prompt), or without one the converter's built-in folder. The
/// converter looks in its built-in folder first: a tile folder of one's own is only used when
/// the primary tile is not there, or when the tiles there are the same bytes.
class TileCheck {
 public:
  /// `shown` is the tile folder as the user named it, "" for none; `made` tells that the tiles
  /// there were made by the tile maker just before.
  TileCheck(std::string link, std::string shown, bool made)
      : link_(std::move(link)), shown_(std::move(shown)), made_(made) {}

  /// "" when the tiles of `cell` are all there, else what is wrong.
  std::string Check(const SourceCell& cell);

 private:
  // The path of this system of the tile `dos_name`, or "" when there is none.
  std::string Found(const std::string& dos_name);
  bool Same(const std::string& a, const std::string& b);

  std::string link_, shown_;
  bool made_;
  std::map<std::string, std::string> found_;
  std::map<std::pair<std::string, std::string>, bool> same_;
};

}  // namespace batch
