#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace companion {

// An interrupt (Ctrl-C, a kill from a script, a closed console window) ends a companion at once,
// wherever its threads stand. The files it is still writing are known here, so that none of them
// is left behind: each is registered while it is unfinished, and the interrupt removes them all
// before the program ends. A finished file is never among them.

/// The files being written, which an interrupt removes. Changed only under `Lock`.
struct UnfinishedFiles {
  std::mutex Lock;
  std::set<std::filesystem::path> Paths;
};

/// The program's one set of unfinished files.
UnfinishedFiles& Unfinished();

/// Removes every unfinished file and keeps the lock, so that no file is begun or put in place any
/// more: the program ends. Returns the line that says so ("\n`program`: interrupted; 2 unfinished
/// files removed\n").
std::string RemoveUnfinishedFiles(std::string_view program);

/// From now on an interrupt removes the unfinished files, says so on standard error
/// ("`program`: interrupted; 2 unfinished files removed") and ends the program as the signal
/// does (status 130 for Ctrl-C, 143 for a kill; on Windows STATUS_CONTROL_C_EXIT). An interrupt
/// that the caller has the program ignore stays ignored. Called once by `main`, before any thread
/// of the program starts (the threads inherit that the interrupts are held back for the one
/// thread that waits for them).
void EndAtInterrupts(const char* program);

}  // namespace companion
