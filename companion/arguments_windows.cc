/*
 * Takes the process's command line in UTF-16, splits it and returns the arguments as UTF-8.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <filesystem>

#include "companion/arguments.h"
#include "companion/file_names.h"

namespace companion {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(NameOf(std::filesystem::path(wide[i])));
  // One block holds the array and its strings, so it is freed after the last copy.
  LocalFree(wide);
  return arguments;
}

}  // namespace companion
