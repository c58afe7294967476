#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace companion {

/// The name (UTF-8) of an existing file or folder as the converter's host layer takes a name:
/// as it is on POSIX; in the DOS (OEM) code page on Windows, where the converter reads names in
/// the code page of its console, or as Windows' short name in ASCII when the code page lacks a
/// character of the name. None when it cannot be given in that form.
std::optional<std::string> HostName(std::string_view name);

/// The path of the file whose name in the form of the converter's host layer is `host_name`
/// (one that HostName gave, or the host layer found): the inverse of HostName.
std::filesystem::path PathOfHostName(std::string_view host_name);

}  // namespace companion
