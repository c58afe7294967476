#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace companion {

// The companions hold the names of files as UTF-8 text, as GDAL takes them. A path built from
// a plain string would read its bytes in the system's narrow code page on Windows instead.

/// The path of the file named `name` (UTF-8).
std::filesystem::path PathOf(std::string_view name);

/// The name (UTF-8) of the file at `path`.
std::string NameOf(const std::filesystem::path& path);

/// Whether the names `a` and `b` (UTF-8) name one file: the same text, or two names of one
/// file that is there. A name of GDAL's own (/vsizip/...) is the same only as the same text.
bool SameFile(std::string_view a, std::string_view b);

/// Opens the file at `path` as std::fopen does with `mode` ("rb", "wb"), by its name in UTF-16
/// on Windows; errno tells why when it cannot.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace companion
