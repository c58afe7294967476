#pragma once

#include <initializer_list>
#include <span>
#include <string>

namespace tiles {

/// How writing a tile file went.
enum class WriteResult { Written, Existed, Failed };

/// Writes the bytes of `parts`, one after another, as the file `name` in `folder`: first under
/// a temporary name in the same folder, renamed to `name` only when every byte is written, so
/// that nothing half-written ever stands under a tile's name. An existing file of that name is
/// replaced only when `overwrite` is set. On failure `error` says why and no file is left
/// behind.
WriteResult WriteTileFile(const std::string& folder, const std::string& name,
                          std::initializer_list<std::span<const unsigned char>> parts,
                          bool overwrite, std::string& error);

}  // namespace tiles
