#include "tests/e2e/case_runner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/tile_writer.h"

namespace e2e {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

static void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

static fs::path MakeScratch(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string("orolift-") + tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  return pattern;
}

static std::vector<std::string> Command() {
  std::vector<std::string> words;
  if (const char* command = std::getenv("OROLIFT_COMMAND"); command && *command) {
    std::istringstream split(command);
    for (std::string word; split >> word;) words.push_back(word);
  } else {
    words.push_back(OROLIFT_BINARY);
  }
  return words;
}

ProgramRun RunProgramIn(const fs::path& folder, const std::string& answers, long file_size_limit) {
  fs::path io = MakeScratch("io");
  WriteFile(io / "answers", answers);
  std::vector<std::string> words = Command();
  pid_t child = fork();
  if (child == 0) {
    int in = open((io / "answers").c_str(), O_RDONLY);
    int out = open((io / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    if (file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  run.Console = ReadFile(io / "console");
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (std::getenv("OROLIFT_CONSOLE_CRLF")) {
    std::string plain;
    for (std::size_t i = 0; i < run.Console.size(); ++i)
      if (!(run.Console[i] == '\r' && i + 1 < run.Console.size() && run.Console[i + 1] == '\n'))
        plain += run.Console[i];
    run.Console = plain;
  }
  std::error_code ignored;
  fs::remove_all(io, ignored);
  return run;
}

Snapshot TakeSnapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
  }
  return files;
}

std::string ChangedFiles(const Snapshot& before, const fs::path& folder,
                         const std::set<std::string>& may_change) {
  std::string report;
  for (const auto& [name, bytes] : before) {
    if (may_change.count(name)) continue;
    if (!fs::exists(folder / name))
      report += "file " + name + " vanished\n";
    else if (ReadFile(folder / name) != bytes)
      report += "file " + name + " changed, though it must keep its bytes\n";
  }
  return report;
}

void MakeTiles(const fs::path& folder, const std::string& spec) {
  std::istringstream lines(spec);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string path, generator;
    if (!(words >> path) || path[0] == '#' || !(words >> generator)) continue;
    TileFunction sample;
    if (generator == "place") {
      sample = PlaceSample;
    } else if (generator == "const") {
      int value = 0;
      words >> value;
      sample = [value](int, int) { return static_cast<std::int16_t>(value); };
    } else if (generator == "smooth") {
      int lon = 0, lat = 0;
      words >> lon >> lat;
      sample = [lon, lat](int c, int r) { return SmoothTerrain(lon, lat, c, r); };
    } else {
      throw std::runtime_error("unknown tile generator " + generator);
    }
    std::map<std::pair<int, int>, int> overrides;
    long size = kTileBytes;
    for (std::string word; words >> word;) {
      if (word == "set") {
        int column, row, value;
        words >> column >> row >> value;
        overrides[{column, row}] = value;
      } else if (word == "size") {
        words >> size;
      }
    }
    fs::path target = folder / path;
    fs::create_directories(target.parent_path());
    bool written = WriteTile(target.string(), [&](int c, int r) {
      auto found = overrides.find({c, r});
      return found != overrides.end() ? static_cast<std::int16_t>(found->second) : sample(c, r);
    });
    if (!written) throw std::runtime_error("cannot write tile " + target.string());
    if (size != kTileBytes) fs::resize_file(target, static_cast<std::uintmax_t>(size));
  }
}

// Where two texts part, shown with the lines around it.
static std::string Difference(const std::string& what, const std::string& want,
                              const std::string& got) {
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  std::size_t line = 1 + static_cast<std::size_t>(std::count(want.begin(), want.begin() + at, '\n'));
  auto around = [at](const std::string& text) {
    std::size_t from = at > 80 ? at - 80 : 0;
    std::string piece = text.substr(from, 160);
    std::string shown;
    for (char c : piece) {
      if (c == '\r') shown += "\\r";
      else if (c == '\n') shown += "\\n\n";
      else shown += c;
    }
    return shown;
  };
  return what + " differs at byte " + std::to_string(at) + " (line " + std::to_string(line) +
         ")\n--- expected:\n" + around(want) + "\n--- got:\n" + around(got) + "\n";
}

std::string RunCase(const fs::path& case_dir) {
  fs::path scratch = MakeScratch(case_dir.filename().c_str());
  if (fs::exists(case_dir / "in"))
    fs::copy(case_dir / "in", scratch, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  if (fs::exists(case_dir / "tiles")) MakeTiles(scratch, ReadFile(case_dir / "tiles"));
  // Placeholder files of folders that git would not keep otherwise.
  for (const auto& entry : fs::recursive_directory_iterator(scratch))
    if (entry.path().filename() == ".keep") fs::remove(entry.path());

  Snapshot before = TakeSnapshot(scratch);
  long file_size_limit =
      fs::exists(case_dir / "fsize") ? std::stol(ReadFile(case_dir / "fsize")) : -1;
  ProgramRun run = RunProgramIn(scratch, ReadFile(case_dir / "answers"), file_size_limit);

  std::string report;
  std::string want_console = ReadFile(case_dir / "console");
  if (run.Console != want_console) report += Difference("console", want_console, run.Console);
  int want_status = fs::exists(case_dir / "status") ? std::stoi(ReadFile(case_dir / "status")) : 0;
  if (run.Status != want_status)
    report += "exit status " + std::to_string(run.Status) + ", expected " + std::to_string(want_status) + "\n";

  std::set<std::string> expected;
  if (fs::exists(case_dir / "out")) {
    for (const auto& entry : fs::recursive_directory_iterator(case_dir / "out")) {
      if (!entry.is_regular_file()) continue;
      std::string name = fs::relative(entry.path(), case_dir / "out").generic_string();
      expected.insert(name);
      if (!fs::exists(scratch / name))
        report += "file " + name + " was not written\n";
      else if (std::string got = ReadFile(scratch / name), want = ReadFile(entry.path()); got != want)
        report += Difference("file " + name, want, got);
    }
  }
  if (fs::exists(case_dir / "absent")) {
    std::istringstream names(ReadFile(case_dir / "absent"));
    for (std::string name; std::getline(names, name);)
      if (!name.empty() && fs::exists(fs::symlink_status(scratch / name)))
        report += "file " + name + " exists, though the run must not write it\n";
  }
  report += ChangedFiles(before, scratch, expected);

  if (report.empty()) {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  } else {
    report += "the run is kept in " + scratch.string() + "\n";
  }
  return report;
}

}  // namespace e2e
