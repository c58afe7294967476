#pragma once

#include "base/run.h"

/// Exit statuses of the process: done or quit; ended because a needed tile other than the
/// primary one is missing (no output is written then); ended with a failure.
constexpr int kNormalEnd = 0;
constexpr int kMissingTileEnd = 1;
constexpr int kFailedEnd = 255;

/// Runs the whole conversion from the banner to the closing message and returns the exit
/// status. A failure that nothing expects ends here with its message; nothing exits on its own.
int RunProgram(Run& run);

/// The message of a failure that ended the run: its text, " in " and where it happened.
std::string UnhandledMessage(const Run& run, int number);
