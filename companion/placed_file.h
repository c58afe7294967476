#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

/// How writing a file in its place went.
enum class Placing { Placed, Existed, Failed };

/// Writes the bytes of `parts`, one after another, as the file `path`, whole or not at all:
/// into a new file of a name of its own in the same folder (made afresh, never an existing file
/// nor one a link points to), flushed to the disk, then renamed to `path`. A file of that name is
/// replaced only when `replace` is set; otherwise it stays as it is and Existed comes back. While
/// it is written the file is unfinished (companion/unfinished_files.h): an interrupt removes it.
/// On failure `error` says why ("cannot write sources/C397114.LWM: No space left on device") and
/// nothing is left behind.
Placing PlaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> parts,
                  bool replace, std::string& error);

/// A file that a library writes by its name (GDAL's drivers), placed as PlaceFile places bytes:
/// written meanwhile in a folder of its own beside its path, then synced and renamed.
struct AsideFile {
  std::filesystem::path Path;    ///< where it goes
  std::filesystem::path Folder;  ///< the folder made for it, in the same folder as Path
  std::filesystem::path Aside;   ///< where it is written meanwhile: its name in Folder
};

/// Makes the folder aside for a file to go to `path`: a new folder in the same folder
/// (".lakes.gpkg.XXXXXX", made afresh, never one that was there nor one a link points to), in
/// which the library makes the file under its own name, with any files of its own beside it (a
/// database's journal). The folder is unfinished until PlaceAside or DropAside: an interrupt
/// removes it. False, with why in `error`, when it cannot be made.
bool MakeAside(const std::filesystem::path& path, AsideFile& file, std::string& error);

/// Flushes the file aside to the disk and renames it to its path: replacing a file there only
/// when `replace` is set, else Existed comes back and the file there stays. On failure `error`
/// says why. Either way the folder aside is gone afterwards, with what else is in it.
Placing PlaceAside(AsideFile& file, bool replace, std::string& error);

/// Removes the folder aside and what is in it.
void DropAside(AsideFile& file);

}  // namespace companion
