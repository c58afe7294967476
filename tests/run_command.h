#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// What a program run as a child process showed.
struct CommandRun {
  int Status = -1;  ///< the exit status, or 128 and the signal that ended it
  std::string Out;  ///< its standard output
  std::string Err;  ///< its standard error
};

/// Runs `argv` (the program first, looked up on the PATH when it has no folder) in `folder`
/// with the bytes of `input` on its standard input, and waits for it. A `file_size_limit` of 0
/// or more caps the size of every file it writes (its output files included), as a full disk
/// would. The one way the end-to-end tests start the programs.
CommandRun RunCommandIn(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                        const std::string& input = "", long file_size_limit = -1);
