#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "batch/programs.h"
#include "companion/program_folder.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

std::string program_name;

}  // namespace

void NoteProgramName(const char* argv0) {
  program_name = argv0 ? argv0 : "";
}

std::string OwnFolder() {
  if (fs::path folder = companion::ProgramFolder(); !folder.empty()) return folder.string();
  // Without /proc: the name it was started by, when that names a path rather than the PATH.
  if (program_name.find('/') == std::string::npos) return "";
  std::error_code error;
  fs::path absolute = fs::absolute(program_name, error);
  return (error ? fs::path(program_name) : absolute).lexically_normal().parent_path().string();
}

std::string ProgramFile(const std::string& name) {
  return name;
}

bool Runnable(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

char PathListSeparator() {
  return ':';
}

}  // namespace batch
