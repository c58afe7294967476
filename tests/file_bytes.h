#pragma once

#include <filesystem>
#include <string>

/// The bytes of the file `path`, or "" when it cannot be read: the one way the tests read a
/// file whole.
std::string ReadFileBytes(const std::filesystem::path& path);

/// Writes `bytes` as the file `path`, making its folders first and replacing what was there:
/// the one way the tests write a file.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
