#pragma once

// What the fuzz targets share: reporting a finding, and the files of their runs, which lie in
// memory (host/files_memory.h).

#include <string>
#include <string_view>

/// Stops the fuzzer with `what` and `detail` on standard error: a property of the program did
/// not hold. The fuzzer keeps the input that led here as a crash.
[[noreturn]] void Finding(std::string_view what, std::string_view detail = {});

#define FUZZ_CHECK(condition, detail)                \
  do {                                               \
    if (!(condition)) Finding(#condition, (detail)); \
  } while (0)

/// The bytes of `bytes` with every byte outside the printable ASCII range written as \xNN, cut
/// after `limit` bytes, for messages.
std::string Escaped(std::string_view bytes, std::size_t limit = 300);

/// Writes `bytes` to the file `name` in memory, replacing it.
void PutFile(const std::string& name, std::string_view bytes);

/// The bytes of the file `name` in memory; `found` tells whether it is there.
std::string GetFile(const std::string& name, bool& found);
