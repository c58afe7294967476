/*
 * Converts names between UTF-8 and the OEM code page, by way of the UTF-16 that Windows paths
 * hold. HostName tries the full name first and then the short name, both through InCodePage, which
 * refuses a name rather than change a character of it.
 */
#include <windows.h>

#include <filesystem>

#include "companion/file_names.h"
#include "companion/host_names.h"

namespace companion {

namespace {

// `wide` in the DOS code page; none when the code page lacks one of its characters.
std::optional<std::string> InCodePage(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // WC_NO_BEST_FIT_CHARS keeps Windows from putting a similar character in place of one the code
  // page lacks; lacking is set instead.
  BOOL lacking = FALSE;
  int size = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                 static_cast<int>(wide.size()), nullptr, 0, nullptr, &lacking);
  if (size <= 0 || lacking) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      bytes.data(), size, nullptr, &lacking);
  return bytes;
}

}  // namespace

std::optional<std::string> HostName(std::string_view name) {
  const std::wstring wide = PathOf(name).native();
  if (std::optional<std::string> bytes = InCodePage(wide)) return bytes;
  // Its short name, when the file system keeps one: ASCII.
  DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring short_name(size, L'\0');
  size = GetShortPathNameW(wide.c_str(), short_name.data(), size);
  // The first call's size counts the closing null, while a successful second call's does not; a
  // size that is not smaller means the buffer no longer suffices.
  if (size == 0 || size >= short_name.size()) return std::nullopt;
  short_name.resize(size);
  return InCodePage(short_name);
}

std::filesystem::path PathOfHostName(std::string_view host_name) {
  if (host_name.empty()) return {};
  int size = MultiByteToWideChar(CP_OEMCP, 0, host_name.data(), static_cast<int>(host_name.size()),
                                 nullptr, 0);
  // Bytes that cannot be converted are read as UTF-8 instead.
  if (size <= 0) return PathOf(host_name);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, host_name.data(), static_cast<int>(host_name.size()),
                      wide.data(), size);
  return std::filesystem::path(wide);
}

}  // namespace companion
