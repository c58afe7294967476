#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "batch/children.h"
#include "host/descriptors.h"

// glibc from 2.29 on changes the child's folder in posix_spawn, which shares the memory of the
// batch rather than copying its page tables as fork does: cheaper for many short children.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
#define OROLIFT_SPAWN_IN_FOLDER 1
#endif

extern char** environ;

namespace batch {

namespace {

using Clock = std::chrono::steady_clock;

#ifndef __linux__
// Without pipe2, a pipe's ends are closed on exec only a moment after they exist: no child may
// start from another thread in that moment.
std::mutex starting;
#endif

// The batch's end of a pipe, closed when it goes. What the batch wrote through it is written
// already, so a failure of the close loses nothing.
struct PipeEnd {
  int Fd = -1;
  PipeEnd() = default;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd() { Close(); }
  void Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }
};

// The descriptors a child starts with: its standard input, and where its standard output and
// error go (-1 for those of the batch).
struct Streams {
  int In = -1;
  int Out = -1;
  int Err = -1;
};

std::string Why(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

std::vector<char*> ArgumentList(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

#ifdef OROLIFT_SPAWN_IN_FOLDER
// The child's folder and streams; 0 or the error of the system.
int Arrange(posix_spawn_file_actions_t& actions, const std::string& folder, Streams streams) {
  int error = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, streams.In, 0);
  if (error == 0 && streams.Out >= 0)
    error = posix_spawn_file_actions_adddup2(&actions, streams.Out, 1);
  if (error == 0 && streams.Err >= 0)
    error = posix_spawn_file_actions_adddup2(&actions, streams.Err, 2);
  return error;
}

// The child starts with no signal held back, and with the broken pipe ending it as usual; with
// `group`, as the first of a process group of its own.
int Prepare(posix_spawnattr_t& attributes, bool group) {
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  int error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  if (error == 0 && group) error = posix_spawnattr_setpgroup(&attributes, 0);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (group) flags |= POSIX_SPAWN_SETPGROUP;
  if (error == 0) error = posix_spawnattr_setflags(&attributes, flags);
  return error;
}

// Whether `command` can be stopped by the batch, so that it runs in a process group of its own.
bool Stoppable(const ChildCommand& command) {
  return command.Console != Capture::None && (command.Take || command.TimeLimit > 0);
}

// Starts the child; its process id, or 0 with the system's error in `error`.
pid_t Spawn(const ChildCommand& command, Streams streams, int& error) {
  std::vector<char*> argv = ArgumentList(command.Args);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  error = posix_spawn_file_actions_init(&actions);
  if (error != 0) return 0;
  error = posix_spawnattr_init(&attributes);
  if (error != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return 0;
  }
  error = Arrange(actions, command.Folder, streams);
  if (error == 0) error = Prepare(attributes, Stoppable(command));
  pid_t pid = 0;
  if (error == 0)
    error = posix_spawn(&pid, command.Program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : 0;
}
#else
pid_t Spawn(const ChildCommand& command, Streams streams, int& error) {
  std::vector<char*> argv = ArgumentList(command.Args);
  const bool group = Stoppable(command);
  std::lock_guard<std::mutex> lock(starting);
  pid_t pid = fork();
  if (pid == 0) {
    // The child: only calls that are safe after a fork until the program runs.
    if (group) setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(command.Folder.c_str()) != 0 || dup2(streams.In, 0) < 0) _exit(127);
    if (streams.Out >= 0 && dup2(streams.Out, 1) < 0) _exit(127);
    if (streams.Err >= 0 && dup2(streams.Err, 2) < 0) _exit(127);
    execv(command.Program.c_str(), argv.data());
    _exit(127);
  }
  error = pid < 0 ? errno : 0;
  if (pid > 0 && group) setpgid(pid, pid);  // before the batch may signal the group
  return pid < 0 ? 0 : pid;
}
#endif

// A child started: its process id (0 when it could not be started) and the end of its console
// pipe.
struct Started {
  pid_t Pid = 0;
  PipeEnd Console;
};

// Starts `command` with its input waiting in a pipe; says what went wrong in `error`.
void Start(const ChildCommand& command, Started& child, std::string& error) {
  int in[2], out[2];
  if (!MakePipe(in)) {
    error = Why("no pipe for the input", errno);
    return;
  }
  PipeEnd in_read, in_write, out_write;
  in_read.Fd = in[0];
  in_write.Fd = in[1];
  // The input waits in the pipe before the child starts; it is far less than a pipe holds.
  if (!host::WriteAll(in_write.Fd, command.Input)) {
    error = Why("the input cannot be piped", errno);
    return;
  }
  in_write.Close();
  Streams streams{in_read.Fd};
  if (command.Console != Capture::None) {
    if (!MakePipe(out)) {
      error = Why("no pipe for the console", errno);
      return;
    }
    child.Console.Fd = out[0];
    out_write.Fd = out[1];
    streams.Err = out_write.Fd;
    if (command.Console == Capture::All) streams.Out = out_write.Fd;
  }
  int spawn_error = 0;
  child.Pid = Spawn(command, streams, spawn_error);
  if (child.Pid == 0) {
    child.Console.Close();
    error = Why("cannot start " + command.Program, spawn_error);
  }
}

// Waits for the child `pid` to end; notes its exit status, or 128 and its signal, in `end`.
void WaitFor(pid_t pid, ChildEnd& end) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // Only an interrupted wait can fail here: the child is this thread's own.
    if (errno != EINTR) {
      end.Signal = SIGKILL;
      end.Status = 128 + SIGKILL;
      return;
    }
  }
  end.Signal = WIFEXITED(status) ? 0 : WTERMSIG(status);
  end.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + end.Signal;
}

// Reads the console pipe `fd` of `command`'s child to its end: into end.Console, or piece by
// piece through Take. The child is stopped with its group `group` when Take wants no more or
// its TimeLimit from `start` is up; what it wrote after is not read. False when a read fails.
bool ReadConsole(int fd, const ChildCommand& command, pid_t group, Clock::time_point start,
                 ChildEnd& end) {
  char buffer[1 << 16];
  const auto deadline =
      start + std::chrono::duration_cast<Clock::duration>(
                  std::chrono::duration<double>(command.TimeLimit > 0 ? command.TimeLimit : 0));
  for (;;) {
    if (command.TimeLimit > 0) {
      const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      if (left <= 0) {
        end.TimedOut = true;
        kill(-group, SIGKILL);
        return true;
      }
      pollfd ready{fd, POLLIN, 0};
      const int waited = poll(&ready, 1, static_cast<int>(std::min(std::ceil(left * 1000), 1e9)));
      if (waited < 0 && errno != EINTR) return false;
      if (waited <= 0) continue;
    }
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    const std::string_view piece(buffer, static_cast<std::size_t>(got));
    if (!command.Take) {
      end.Console += piece;
    } else if (!command.Take(piece)) {
      end.Stopped = true;
      kill(-group, SIGKILL);
      return true;
    }
  }
}

}  // namespace

std::string SignalText(int signal_number) {
  const char* name = strsignal(signal_number);
  return "signal " + std::to_string(signal_number) + (name ? std::string(" (") + name + ")" : "");
}

bool MakePipe(int (&fds)[2]) {
#ifdef __linux__
  return pipe2(fds, O_CLOEXEC) == 0;
#else
  std::lock_guard<std::mutex> lock(starting);
  if (pipe(fds) != 0) return false;
  if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0)
    return true;
  int why = errno;
  close(fds[0]);
  close(fds[1]);
  errno = why;
  return false;
#endif
}

Children::Children() = default;

Children::~Children() = default;

ChildEnd Children::Run(const ChildCommand& command) {
  ChildEnd end;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (interrupt_ != 0) return end;
  }
  const auto start = std::chrono::steady_clock::now();
  Started child;
  Start(command, child, end.Error);
  if (child.Pid == 0) return end;
  end.Started = true;
  // A child of a group of its own is reached through its group, with the children it starts.
  const std::intptr_t reached = Stoppable(command) ? -child.Pid : child.Pid;
  Note(reached);
  if (child.Console.Fd >= 0 && !ReadConsole(child.Console.Fd, command, child.Pid, start, end))
    end.Error = Why("the console of " + command.Program + " cannot be read", errno);
  child.Console.Close();
  WaitFor(child.Pid, end);
  Forget(reached);
  end.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return end;
}

// A negative `pid` names a process group (kill's own convention).
void Children::Note(std::intptr_t pid) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.insert(pid);
  // An interrupt that came while it started reaches it too.
  if (interrupt_ != 0) kill(static_cast<pid_t>(pid), interrupt_);
}

void Children::Interrupt(int signal_number) {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupt_ = signal_number;
  // A child that has ended but is not waited for yet takes no signal and loses nothing.
  for (std::intptr_t pid : running_) kill(static_cast<pid_t>(pid), signal_number);
}

void Children::Kill() {
  Interrupt(SIGKILL);
}

}  // namespace batch
