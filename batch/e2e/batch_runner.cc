#include "batch/e2e/batch_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace batch_e2e {

namespace {

fs::path IoFolder() {
  static std::mt19937_64 numbers{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() / ("orolift-batch-io-" + std::to_string(numbers()));
    if (fs::create_directory(candidate)) return candidate;
  }
  throw std::runtime_error("no folder for the console files");
}

// In the child: the environment of the test, the folder, then the batch.
[[noreturn]] void ExecBatch(const fs::path& folder, const std::vector<std::string>& args,
                            const std::vector<std::string>& env) {
  for (const char* name : {"OROLIFT_CONVERTER", "OROLIFT_TILES", "XDG_CACHE_HOME", "TERM"})
    unsetenv(name);
  for (const std::string& setting : env) {
    std::size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  if (chdir(folder.c_str()) != 0) _exit(126);
  std::vector<std::string> words = {OROLIFT_BATCH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int StatusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Running::~Running() {
  if (Pid != 0) {
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  std::error_code ignored;
  if (!Io.empty()) fs::remove_all(Io, ignored);
}

void StartBatch(Running& running, const fs::path& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
  running.Io = IoFolder();
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open((running.Io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((running.Io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    ExecBatch(folder, args, env);
  }
  running.Pid = child;
}

BatchRun WaitBatch(Running& running) {
  int status = 0;
  waitpid(running.Pid, &status, 0);
  running.Pid = 0;
  BatchRun run;
  run.Status = StatusOf(status);
  run.Out = Bytes(running.Io / "out");
  run.Err = Bytes(running.Io / "err");
  std::error_code ignored;
  fs::remove_all(running.Io, ignored);
  running.Io.clear();
  return run;
}

BatchRun RunBatch(const fs::path& folder, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
  Running running;
  StartBatch(running, folder, args, env);
  return WaitBatch(running);
}

BatchRun RunBatchOnTerminal(const fs::path& folder, const std::vector<std::string>& args,
                            const std::vector<std::string>& env,
                            const std::function<bool()>& ready) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    throw std::runtime_error("no pseudo terminal");
  std::string slave = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int terminal = open(slave.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
    termios settings;
    if (tcgetattr(terminal, &settings) == 0) {
      settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);  // the lines as the batch writes them
      tcsetattr(terminal, TCSANOW, &settings);
    }
    dup2(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    close(master);
    std::vector<std::string> variables = env;
    variables.push_back("TERM=xterm");
    ExecBatch(folder, args, variables);
  }
  BatchRun run;
  char buffer[4096];
  bool typed = !ready;
  for (;;) {
    if (!typed) {
      pollfd screen{master, POLLIN, 0};
      if (poll(&screen, 1, 10) == 0) {
        if (ready()) {
          // The terminal's interrupt character: the terminal sends SIGINT to the batch and to
          // every conversion it started.
          char ctrl_c = 3;
          typed = write(master, &ctrl_c, 1) == 1;
        }
        continue;
      }
    }
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.Out.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;  // EIO: the terminal's last user has gone
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  run.Status = StatusOf(status);
  return run;
}

std::string SourceOfCell(int column, int row, int areas, int points) {
  std::ostringstream source;
  source << "; lakes of cell " << column << "/" << row << "\r\n";
  source << "lwmfileheader 513, 2, 0 ; version, layers\r\n";
  source << "lwmcellid        16, " << column << ", " << row << "\r\n\r\n";
  // The corners of the cell first, then the middle and on.
  const int kAreas[][2] = {{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 16}, {8, 24}, {24, 8}};
  for (int area = 0; area < areas; ++area) {
    int xarea = kAreas[area % 7][0], yarea = kAreas[area % 7][1];
    source << "lwmdataareadrawpolygons 1, 0, 0, " << xarea << ", " << yarea << "\r\n";
    for (int lake = 0; lake < 2; ++lake) {
      source << "    lwmpoly2" << (lake ? "ex" : "") << " " << points << ", " << 1 - lake
             << ", 0, 0 ; lake " << area << "." << lake << "\r\n";
      for (int i = 0; i < points; ++i) {
        double angle = 6.283185307179586 * i / points;
        double radius = 40 + 30 * lake + 5 * ((column + row + i) % 3);
        int x = std::clamp(static_cast<int>(std::lround(128 + radius * std::cos(angle))), 0, 256);
        int y = std::clamp(static_cast<int>(std::lround(128 + radius * std::sin(angle))), 0, 256);
        source << "        lwmpoint " << x << ", " << y << "\r\n";
      }
      source << "\r\n";
    }
  }
  return source.str();
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Put(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    names.push_back(entry->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace batch_e2e
