#pragma once

#include <sys/types.h>

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace batch {

/// Where a child's standard output and error go.
enum class Capture {
  None,    ///< to those of the batch
  All,     ///< both into one pipe, which the batch reads
  Errors,  ///< the standard error into a pipe, the standard output to the batch's
};

/// A program to run as a child process.
struct ChildCommand {
  std::string Program;            ///< its path
  std::vector<std::string> Args;  ///< its arguments, its name first
  std::string Folder;             ///< the folder it runs in
  std::string Input;              ///< the bytes on its standard input (they fit in a pipe)
  Capture Console = Capture::None;
};

/// How a child ended.
struct ChildEnd {
  bool Started = false;  ///< false when it could not be started, or an interrupt came first
  std::string Error;     ///< why it could not be started, or its console not be read
  int Status = 0;        ///< its exit status, or 128 and the number of the signal that ended it
  std::string Console;   ///< what it wrote into the pipe of Capture
  double Seconds = 0;    ///< from its start to its end
};

/// The children of the batch. Each is started and waited for, by its process id, on the thread
/// that runs it, so that many start side by side; the batch's own thread reaches every one that
/// runs with an interrupt.
class Children {
 public:
  /// Runs `command` to its end: starts it, reads what it writes, waits for it. Safe on any thread.
  /// Starts nothing once Interrupt was called.
  ChildEnd Run(const ChildCommand& command);

  /// How many children run now.
  std::size_t Running() const;

  /// Sends `signal_number` to every child that runs, and to one that starts from now on; no
  /// child is started after it.
  void Interrupt(int signal_number);

 private:
  // Notes `pid` as running.
  void Note(pid_t pid);
  void Forget(pid_t pid);

  mutable std::mutex mutex_;
  std::set<pid_t> running_;
  int interrupt_ = 0;
};

/// Makes a pipe whose ends stay out of every child but the one they are handed to: children
/// start from several threads at once, and a console pipe must end when its own child does.
/// False, with errno telling why, when the system refuses.
bool MakePipe(int (&fds)[2]);

}  // namespace batch
