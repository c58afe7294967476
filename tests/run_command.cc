#include "tests/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/descriptors.h"
#include "tests/scratch_folder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int StatusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The environment of the test with the changes of `setup`, "NAME=value" each.
std::vector<std::string> Environment(const CommandSetup& setup) {
  auto named = [](const std::string& setting, const std::string& name) {
    return setting.size() > name.size() && setting.compare(0, name.size(), name) == 0 &&
           setting[name.size()] == '=';
  };
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    std::string setting = *variable;
    bool dropped = false;
    for (const std::string& name : setup.Unset) dropped = dropped || named(setting, name);
    for (const std::string& set : setup.Set)
      dropped = dropped || named(setting, set.substr(0, set.find('=')));
    if (!dropped) variables.push_back(setting);
  }
  variables.insert(variables.end(), setup.Set.begin(), setup.Set.end());
  return variables;
}

// The words of `words` as the exec calls take them.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A program ready to start: everything it needs is made before the fork, so that the child
// calls only what is safe after a fork.
struct Prepared {
  std::vector<std::string> Words, Variables;
  std::vector<char*> Argv, Envp;
  std::string Folder;
  long FileSizeLimit;

  Prepared(const fs::path& folder, const std::vector<std::string>& argv, const CommandSetup& setup)
      : Words(argv),
        Variables(Environment(setup)),
        Folder(folder.string()),
        FileSizeLimit(setup.FileSizeLimit) {
    Argv = Pointers(Words);
    Envp = Pointers(Variables);
  }

  // In the child, its streams set up: the folder, the limit, then the program.
  [[noreturn]] void Exec() {
    if (chdir(Folder.c_str()) != 0) _exit(127);
    if (FileSizeLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(FileSizeLimit), static_cast<rlim_t>(FileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    environ = Envp.data();
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
};

}  // namespace

BackgroundCommand::BackgroundCommand(const fs::path& folder, const std::vector<std::string>& argv,
                                     const CommandSetup& setup)
    : io_(MakeScratchFolder("io")) {
  std::ofstream(io_ / "in", std::ios::binary) << setup.Input;
  Prepared program(folder, argv, setup);
  const std::string in = (io_ / "in").string(), out = (io_ / "out").string(),
                    err = (io_ / "err").string();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    int in_fd = open(in.c_str(), O_RDONLY);
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(127);
    if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(127);
    program.Exec();
  }
}

BackgroundCommand::~BackgroundCommand() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(io_, ignored);
}

void BackgroundCommand::Signal(int signal_number) const {
  if (pid_ > 0) kill(pid_, signal_number);
}

CommandRun BackgroundCommand::Wait() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
  CommandRun run;
  run.Status = StatusOf(status);
  run.Out = Bytes(io_ / "out");
  run.Err = Bytes(io_ / "err");
  return run;
}

CommandRun RunCommandIn(const fs::path& folder, const std::vector<std::string>& argv,
                        const CommandSetup& setup) {
  BackgroundCommand command(folder, argv, setup);
  return command.Wait();
}

CommandRun RunCommandIn(const fs::path& folder, const std::vector<std::string>& argv,
                        const std::string& input, long file_size_limit) {
  CommandSetup setup;
  setup.Input = input;
  setup.FileSizeLimit = file_size_limit;
  return RunCommandIn(folder, argv, setup);
}

CommandRun RunCommandOnTerminal(const fs::path& folder, const std::vector<std::string>& argv,
                                const CommandSetup& setup, const std::function<bool()>& ready) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    throw std::runtime_error("no pseudo terminal");
  const std::string slave = ptsname(master);
  Prepared program(folder, argv, setup);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
  if (child == 0) {
    setsid();
    int terminal = open(slave.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
    termios settings;
    if (tcgetattr(terminal, &settings) == 0) {
      settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);  // the lines as the program writes them
      tcsetattr(terminal, TCSANOW, &settings);
    }
    if (dup2(terminal, 0) < 0 || dup2(terminal, 1) < 0 || dup2(terminal, 2) < 0) _exit(126);
    close(master);
    program.Exec();
  }
  CommandRun run;
  // Until `ready` says so, what the terminal shows is read as it comes; then Ctrl-C is typed.
  for (bool typed = !ready; !typed;) {
    pollfd screen{master, POLLIN, 0};
    if (poll(&screen, 1, 10) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the terminal's last user has gone
      run.Out.append(buffer, static_cast<std::size_t>(got));
    } else if (ready()) {
      // The terminal's interrupt character: the terminal sends SIGINT to the program and to
      // every child it started.
      const char ctrl_c = 3;
      typed = write(master, &ctrl_c, 1) == 1;
    }
  }
  // The rest, to the end: a terminal whose last user has gone reads as EIO, not as an end.
  if (!host::ReadAll(master, run.Out) && errno != EIO)
    throw std::runtime_error(std::string("the terminal cannot be read: ") + std::strerror(errno));
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  close(master);
  run.Status = StatusOf(status);
  return run;
}
