/*
 * Looks for an executable in a fixed order of places and returns its normalized absolute path.
 * FindProgram goes through them, and OwnFolder supplies the folder of the running program: from
 * /proc/self/exe, or else from the name that NoteProgramName stored. Without /proc,
 * NoteProgramName therefore has to run first, while the folder that a relative name refers to is
 * still the current one.
 */
#include "batch/programs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace batch {

namespace fs = std::filesystem;

namespace {

bool Runnable(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::string Absolute(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal().string();
}

std::string program_name;

}  // namespace

void NoteProgramName(const char* argv0) {
  program_name = argv0 ? argv0 : "";
}

std::string OwnFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path().string();
  // Without /proc: the name it was started by, when that names a path rather than the PATH.
  if (program_name.find('/') == std::string::npos) return "";
  return fs::path(Absolute(program_name)).parent_path().string();
}

std::string FindProgram(const std::optional<std::string>& named, const char* variable,
                        const std::string& name, std::string& tried) {
  auto checked = [&](const fs::path& path) {
    if (!tried.empty()) tried += ", ";
    tried += path.string();
    return Runnable(path);
  };
  // A program named here or by the variable settles the search: when it cannot be run the result
  // is "", not a program from a later place.
  if (named) return checked(*named) ? Absolute(*named) : "";
  if (const char* value = std::getenv(variable); value && *value)
    return checked(value) ? Absolute(value) : "";
  if (std::string own = OwnFolder(); !own.empty() && checked(fs::path(own) / name))
    return Absolute(fs::path(own) / name);
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  // An empty last entry still gets its turn: for "/bin:", of size 5, start reaches 5 and "." is
  // tried; then start is 6 and the loop ends.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (Runnable(candidate)) return Absolute(candidate);
    start = end + 1;
  }
  if (!tried.empty()) tried += ", ";
  tried += "the PATH";
  return "";
}

}  // namespace batch
