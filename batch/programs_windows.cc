/*
 * Answers for Windows what differs between systems: where the batch's own program lies, how a
 * program's file is named, what can be run and what separates the folders of a list.
 */
#include <filesystem>
#include <system_error>

#include "batch/programs.h"
#include "companion/file_names.h"
#include "companion/program_folder.h"

namespace batch {

void NoteProgramName(const char*) {
  // Windows tells a process where its program is.
}

std::string OwnFolder() {
  return companion::NameOf(companion::ProgramFolder());
}

std::string ProgramFile(const std::string& name) {
  return name + ".exe";
}

bool Runnable(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(companion::PathOf(path), error);
}

char PathListSeparator() {
  return ';';
}

}  // namespace batch
