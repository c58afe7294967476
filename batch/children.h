#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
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
  /// When given, takes what the child writes into the pipe of Capture piece by piece as it
  /// comes, instead of ChildEnd::Console; when it returns false, the child is stopped.
  std::function<bool(std::string_view)> Take = {};
  /// When above 0, with a pipe of Capture, the child is stopped after so many seconds.
  double TimeLimit = 0;
  /// Whether the batch may end the child at once at an interrupt, all it leaves being the
  /// batch's own to remove (a conversion in its scratch folder, a check). On Windows such a
  /// child runs apart from the console's Ctrl-C, which the batch takes for it; on POSIX the
  /// interrupt reaches it as it reaches every child.
  bool EndAtInterrupt = false;
};

/// How a child ended.
struct ChildEnd {
  bool Started = false;   ///< false when it could not be started, or an interrupt came first
  std::string Error;      ///< why it could not be started, or its console not be read
  int Status = 0;         ///< its exit status, or 128 and the number of the signal that ended it
  int Signal = 0;         ///< the signal that ended it (on Windows the code of its crash), or 0
  bool Stopped = false;   ///< the batch stopped it: Take wanted no more
  bool TimedOut = false;  ///< the batch stopped it: it ran past its TimeLimit
  std::string Console;    ///< what it wrote into the pipe of Capture
  double Seconds = 0;     ///< from its start to its end
};

/// What ended a child that did not exit by itself, as `signal` (ChildEnd::Signal) tells:
/// "signal 11 (Segmentation fault)", on Windows "exception 0xC0000005 (access violation)".
std::string SignalText(int signal);

/// The children of the batch. Each is started and waited for on the thread that runs it, so
/// that many start side by side; the batch's own thread reaches every one that runs with an
/// interrupt. On Windows every child runs in a job object of the batch's, so that none outlives
/// the batch, even one that is ended by the system.
class Children {
 public:
  Children();
  ~Children();
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;

  /// Runs `command` to its end: starts it, reads what it writes, waits for it. Safe on any thread.
  /// Starts nothing once Interrupt was called. A child that can be stopped (by Take or its
  /// TimeLimit) runs with its own children as one group (on Windows in a job of its own), and
  /// is stopped with them all.
  ChildEnd Run(const ChildCommand& command);

  /// How many children run now.
  std::size_t Running() const;

  /// Sends `signal_number` to every child that runs, and to one that starts from now on; no
  /// child is started after it. On Windows, whose console hands Ctrl-C to the children that
  /// share it, Ctrl-C ends those of EndAtInterrupt at once (the console does not reach them),
  /// and an interrupt of another kind (a closed console: SIGTERM) ends every child at once;
  /// there no child starts once the batch's control handler has taken an interrupt, even
  /// before this is called.
  void Interrupt(int signal_number);

  /// Ends every child that runs at once (SIGKILL; on Windows each is terminated), and one that
  /// starts from now on.
  void Kill();

 private:
  // Notes `child` (its process id) as running; POSIX only (on Windows Run notes its process
  // handle while the child is held before it runs).
  void Note(std::intptr_t child);
  void Forget(std::intptr_t child);

  mutable std::mutex mutex_;
  std::set<std::intptr_t> running_;
  std::set<std::intptr_t> apart_;  ///< on Windows the running children of EndAtInterrupt
  int interrupt_ = 0;
  std::intptr_t job_ = 0;  ///< on Windows the job object the children run in
};

/// Makes a pipe whose ends stay out of every child but the one they are handed to: children
/// start from several threads at once, and a console pipe must end when its own child does.
/// False, with errno telling why, when the system refuses. POSIX only.
bool MakePipe(int (&fds)[2]);

}  // namespace batch
