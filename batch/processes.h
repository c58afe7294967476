#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace batch {

// The batch waits for its children, their consoles and interrupts in one place: a signal
// handler only notes what came and wakes the waiting loop through a pipe to itself.

/// Catches the end of children and the interrupts (Ctrl-C, a kill, a closed terminal). An
/// interrupt that the caller has the batch ignore stays ignored, for the children too.
void CatchSignals();

/// The first interrupt that came (SIGINT, SIGTERM or SIGHUP), or 0.
int Interrupt();

/// Waits until a child has ended, an interrupt has come, WakeUp was called, or `milliseconds`
/// have passed.
void WaitForEvents(int milliseconds);

/// Wakes the waiting loop, from any thread.
void WakeUp();

/// Reads the console `fd` of a child into `text` until the child has closed it, then closes it.
void WaitForConsole(int fd, std::string& text);

/// One ended child.
struct Ended {
  pid_t Pid = 0;
  int Status = 0;  ///< its exit status, or 128 and the number of the signal that ended it
};

/// The children that have ended since the last call, without waiting.
std::vector<Ended> ReapChildren();

/// A child started.
struct Child {
  pid_t Pid = 0;     ///< 0 when it could not be started
  int Console = -1;  ///< what it writes to its standard output and error, to be read
};

/// Starts `program` with the arguments `args` (its name first) in the folder `folder`, the
/// bytes `input` piped to its standard input. With `capture` its standard output and error go
/// to a pipe whose end is the child's Console; otherwise to those of the batch. Says what went
/// wrong in `error` when it cannot be started.
Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::string& folder, const std::string& input, bool capture,
                 std::string& error);

/// The number of cores this process may run on.
int CoreCount();

}  // namespace batch
