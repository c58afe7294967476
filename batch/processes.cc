#include "batch/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

// glibc from 2.29 on changes the child's folder in posix_spawn, which shares the memory of the
// batch rather than copying its page tables as fork does: cheaper for many short children.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
#define OROLIFT_SPAWN_IN_FOLDER 1
#endif

extern char** environ;

namespace batch {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

int wake_read = -1, wake_write = -1;
volatile sig_atomic_t interrupt = 0;

extern "C" void OnSignal(int number) {
  int saved = errno;
  if (number != SIGCHLD && interrupt == 0) interrupt = number;
  char byte = 0;
  // A full pipe has a wake-up waiting already.
  [[maybe_unused]] ssize_t put = write(wake_write, &byte, 1);
  errno = saved;
}

bool NonBlocking(int fd) {
  return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

#ifndef __linux__
// Without pipe2, a pipe's ends are closed on exec only a moment after they exist: no child may
// start from another thread in that moment.
std::mutex starting;

// Every file the batch opens stays out of its children, so that a console pipe ends when its
// own child does.
bool CloseOnExec(int fd) {
  return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}
#endif

// A pipe whose ends stay out of every child but the one they are handed to. Children start
// from several threads at once: the ends must be closed on exec from the moment they exist.
bool Pipe(int (&fds)[2]) {
#ifdef __linux__
  return pipe2(fds, O_CLOEXEC) == 0;
#else
  std::lock_guard<std::mutex> lock(starting);
  if (pipe(fds) != 0) return false;
  if (CloseOnExec(fds[0]) && CloseOnExec(fds[1])) return true;
  close(fds[0]);
  close(fds[1]);
  return false;
#endif
}

void Catch(int number) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | (number == SIGCHLD ? SA_NOCLDSTOP : 0);
  sigaction(number, &action, nullptr);
}

// Writes all of `bytes` to `fd`; false when the system refuses.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Starts the child with standard input `in` and, when `out` is not -1, standard output and
// error `out`; returns its process id, or 0 with the system's error in `error`.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& folder, int in, int out, int& error) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
#ifndef __linux__
  std::lock_guard<std::mutex> lock(starting);
#endif
#ifdef OROLIFT_SPAWN_IN_FOLDER
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
  }
  // The child starts with no signal held back, and with the broken pipe ending it as usual.
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : 0;
#else
  pid_t pid = fork();
  if (pid == 0) {
    // The child: only calls that are safe after a fork until the program runs.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(folder.c_str()) != 0 || dup2(in, 0) < 0) _exit(127);
    if (out >= 0 && (dup2(out, 1) < 0 || dup2(out, 2) < 0)) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  error = pid < 0 ? errno : 0;
  return pid < 0 ? 0 : pid;
#endif
}

}  // namespace

void CatchSignals() {
  int fds[2];
  if (Pipe(fds) && NonBlocking(fds[0]) && NonBlocking(fds[1])) {
    wake_read = fds[0];
    wake_write = fds[1];
  }
  // A closed reader of the console must not end the batch before it has cleaned up.
  signal(SIGPIPE, SIG_IGN);
  Catch(SIGCHLD);
  for (int number : kInterrupts) {
    struct sigaction before;
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    Catch(number);
  }
}

int Interrupt() {
  return interrupt;
}

void WaitForEvents(int milliseconds) {
  pollfd wake{wake_read, POLLIN, 0};
  if (poll(&wake, 1, milliseconds) > 0) {
    char bytes[256];
    while (read(wake_read, bytes, sizeof bytes) > 0) {
    }
  }
}

void WakeUp() {
  char byte = 0;
  // A full pipe has a wake-up waiting already.
  [[maybe_unused]] ssize_t put = write(wake_write, &byte, 1);
}

void WaitForConsole(int fd, std::string& text) {
  if (fd < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  close(fd);
}

std::vector<Ended> ReapChildren() {
  std::vector<Ended> ended;
  for (;;) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid < 0 && errno == EINTR) continue;
    if (pid <= 0) break;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ended.push_back({pid, code});
  }
  return ended;
}

Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::string& folder, const std::string& input, bool capture,
                 std::string& error) {
  Child child;
  // The answers wait in the pipe before the child starts; they are far less than a pipe holds.
  int in[2], out[2] = {-1, -1};
  if (!Pipe(in)) {
    error = std::string("no pipe for the answers: ") + std::strerror(errno);
    return child;
  }
  bool written = WriteAll(in[1], input);
  int why = errno;
  close(in[1]);
  if (!written) {
    close(in[0]);
    error = std::string("the answers cannot be piped: ") + std::strerror(why);
    return child;
  }
  if (capture && !Pipe(out)) {
    why = errno;
    close(in[0]);
    if (out[0] >= 0) close(out[0]), close(out[1]);
    error = std::string("no pipe for the console: ") + std::strerror(why);
    return child;
  }
  int spawn_error = 0;
  child.Pid = Spawn(program, args, folder, in[0], capture ? out[1] : -1, spawn_error);
  close(in[0]);
  if (capture) close(out[1]);
  if (child.Pid == 0) {
    if (capture) close(out[0]);
    error = "cannot start " + program + ": " + std::strerror(spawn_error);
    return child;
  }
  child.Console = capture ? out[0] : -1;
  return child;
}

int CoreCount() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace batch
