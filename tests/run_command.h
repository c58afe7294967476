#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

/// What a program run as a child process showed.
struct CommandRun {
  int Status = -1;  ///< the exit status, or 128 and the signal that ended it
  std::string Out;  ///< its standard output (on a terminal: all the terminal showed)
  std::string Err;  ///< its standard error
};

/// How a program is started, beyond its folder and its arguments.
struct CommandSetup {
  std::string Input;               ///< the bytes on its standard input
  long FileSizeLimit = -1;         ///< 0 or more caps the size of every file it writes
  std::vector<std::string> Unset;  ///< environment variables it starts without
  std::vector<std::string> Set;    ///< then these are set for it ("NAME=value")
};

/// Runs `argv` (the program first, looked up on the PATH when it has no folder) in `folder`
/// with the bytes of `input` on its standard input, and waits for it. A `file_size_limit` of 0
/// or more caps the size of every file it writes (its output files included), as a full disk
/// would. The one way the end-to-end tests start the programs.
CommandRun RunCommandIn(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                        const std::string& input = "", long file_size_limit = -1);

/// RunCommandIn, the program started as `setup` says.
CommandRun RunCommandIn(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                        const CommandSetup& setup);

/// A program started as RunCommandIn starts it, which runs in the background until it is
/// waited for. One that is not waited for (a test that stops early) is killed and cleared away
/// when this goes.
class BackgroundCommand {
 public:
  BackgroundCommand(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                    const CommandSetup& setup = {});
  ~BackgroundCommand();
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;

  /// Sends it the signal `signal_number`, as a kill from a script does.
  void Signal(int signal_number) const;

  /// Waits for it to end and takes what it showed.
  CommandRun Wait();

 private:
  pid_t pid_ = 0;
  std::filesystem::path io_;  // the files of its standard input, output and error
};

/// Runs `argv` in `folder` on a terminal of its own (a pseudo terminal that passes its lines as
/// they are written) and returns what the terminal showed in Out, standard output and error
/// together, with the exit status. With `ready`, Ctrl-C is typed at the terminal as soon as
/// `ready` says so: the terminal interrupts the program and every child it started.
CommandRun RunCommandOnTerminal(const std::filesystem::path& folder,
                                const std::vector<std::string>& argv,
                                const CommandSetup& setup = {},
                                const std::function<bool()>& ready = {});
