#include "batch/programs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "companion/file_names.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

std::string Absolute(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return companion::NameOf((error ? path : absolute).lexically_normal());
}

}  // namespace

std::string FindProgram(const std::optional<std::string>& named, const char* variable,
                        const std::string& name, std::string& tried) {
  auto checked = [&](const fs::path& path) {
    if (!tried.empty()) tried += ", ";
    tried += companion::NameOf(path);
    return Runnable(companion::NameOf(path));
  };
  const std::string file = ProgramFile(name);
  if (named) return checked(companion::PathOf(*named)) ? Absolute(companion::PathOf(*named)) : "";
  if (const char* value = std::getenv(variable); value && *value)
    return checked(companion::PathOf(value)) ? Absolute(companion::PathOf(value)) : "";
  if (std::string own = OwnFolder(); !own.empty() && checked(companion::PathOf(own) / file))
    return Absolute(companion::PathOf(own) / file);
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(PathListSeparator(), start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    fs::path candidate = companion::PathOf(folder.empty() ? "." : folder) / file;
    if (Runnable(companion::NameOf(candidate))) return Absolute(candidate);
    start = end + 1;
  }
  if (!tried.empty()) tried += ", ";
  tried += "the PATH";
  return "";
}

}  // namespace batch
