/*
 * Prints a failed check and aborts, makes raw bytes readable for such messages, and hands file
 * access on to the in-memory host files.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "host/files_memory.h"

void Finding(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n== OROLIFT fuzz finding: %.*s\n", static_cast<int>(what.size()),
               what.data());
  if (!detail.empty())
    std::fprintf(stderr, "== %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
  std::abort();
}

std::string Escaped(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    // Where char is signed, 0xE9 would otherwise reach %02X as FFFFFFE9.
    auto c = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped too, as \x5C, so input text can't pass for an escape.
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  // The limit counts input bytes; escapes can make the text four times longer.
  if (bytes.size() > limit) out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

void PutFile(const std::string& name, std::string_view bytes) {
  host::memory::PutFile(name, bytes);
}

std::string GetFile(const std::string& name, bool& found) {
  std::string bytes;
  found = host::memory::GetFile(name, bytes);
  return bytes;
}
