#pragma once

#include <string>
#include <vector>

namespace companion {

/// The arguments after the program's name, in UTF-8: on Windows read from the command line in
/// UTF-16, since `argv` there holds only what the ANSI code page can write; elsewhere `argv`'s
/// own.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace companion
