#pragma once

#include <string_view>

/// The text that `orolift --help` shows, in the sections a manual page is made from: the usage
/// line, the description, the options and the exit statuses.
std::string_view UsageText();

/// Answers a command line of `--help` or `--version` alone on standard output and returns true:
/// the program then ends with status 0, without a run. Any other command line, with or without
/// arguments, returns false: the run starts at the menu, as ever.
bool AnswerCommandLine(int argc, const char* const* argv);
