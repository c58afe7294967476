#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace companion {

/// The bytes of the file `path`. Returns false, with why in `error` ("LAKES.LWM: no such
/// file"), when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

/// The bytes of the file `path`; a file that cannot be read ends the program (a Problem).
std::string ReadWholeFile(const std::filesystem::path& path);

/// Writes `bytes` as the file `path`, whole or not at all (PlaceFile); an older file of that name
/// is replaced. Returns false, with why in `error`, when it cannot be written; nothing is left
/// behind then.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

/// WriteWholeFile; a file that cannot be written ends the program (a Problem).
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace companion
