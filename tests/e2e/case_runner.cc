/*
 * Runs the program on a recorded case folder and reports as text what differs from the expected
 * outcome. RunCase fills a scratch folder with inputs and generated tiles, takes a snapshot, runs
 * the command there, then compares console, exit status and files. An empty report means success,
 * and the scratch folder is then deleted. The snapshot has to come after the preparations, or the
 * runner's own removals and renames would be blamed on the program. Environment variables switch
 * the command, the treatment of line ends and the encoding of file names.
 */
#include "tests/e2e/case_runner.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tools/tile_writer.h"

namespace e2e {

std::string ReadFile(const fs::path& path) {
  return ReadFileBytes(path);
}

// The variable is split at blanks, so it can carry a wrapper with its arguments but no path that
// contains a blank; quotes have no meaning here. Unset or empty, it gives way to the built binary.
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

static ProgramRun RunWith(const fs::path& folder, const std::vector<std::string>& arguments,
                          const std::string& answers, long file_size_limit) {
  std::vector<std::string> command = Command();
  command.insert(command.end(), arguments.begin(), arguments.end());
  CommandRun ran = RunCommandIn(folder, command, answers, file_size_limit);
  ProgramRun run;
  run.Console = ran.Out;
  run.Status = ran.Status;
  if (std::getenv("OROLIFT_CONSOLE_CRLF")) {
    std::string plain;
    // Drops a carriage return only when a line feed follows, so a lone one stays and still shows
    // up as a difference.
    for (std::size_t i = 0; i < run.Console.size(); ++i)
      if (!(run.Console[i] == '\r' && i + 1 < run.Console.size() && run.Console[i + 1] == '\n'))
        plain += run.Console[i];
    run.Console = plain;
  }
  return run;
}

ProgramRun RunProgramIn(const fs::path& folder, const std::string& answers, long file_size_limit) {
  return RunWith(folder, {}, answers, file_size_limit);
}

ProgramRun RunProgramWith(const fs::path& folder, const std::vector<std::string>& arguments,
                          const std::string& answers) {
  return RunWith(folder, arguments, answers, -1);
}

Snapshot TakeSnapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Links need their own test because is_regular_file follows them, and the target's bytes would
    // otherwise be recorded under the link's name.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
  }
  return files;
}

// Looks only at names known before the run, so a new file that must not appear has to be listed in
// the case's absent file. RunCase passes the expected outputs as may_change because it has already
// compared their bytes.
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

// Each line holds a path, a generator, the generator's own numbers, then optional set and size
// words. For example, "a.DEM const 5 set 0 1 9" fills the tile with 5 and puts 9 at column 0, row
// 1. Blank lines, lines starting with # and lines without a generator are skipped.
void MakeTiles(const fs::path& folder, const std::string& layout) {
  std::istringstream lines(layout);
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
    // The tile is written in full first and then cut or extended, so a case can have a truncated
    // or overlong file whose leading samples are still right.
    if (size != kTileBytes) fs::resize_file(target, static_cast<std::uintmax_t>(size));
  }
}

// The posix_only marker counts only when the environment names a command; an empty variable is
// treated as unset, as in Command.
bool SkippedHere(const fs::path& case_dir) {
  const char* command = std::getenv("OROLIFT_COMMAND");
  return command && *command && fs::exists(case_dir / "posix_only");
}

// Reads each byte as code page 437 and returns UTF-8 when the variable is set, else the name
// unchanged. Bytes below 128 are copied as they are, so plain ASCII names come out the same either
// way.
std::string HostName(const std::string& name) {
  static const char16_t kCodePage437[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
  };
  if (!std::getenv("OROLIFT_NAMES_CP437")) return name;
  std::string utf8;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 128) {
      utf8 += c;
      continue;
    }
    char16_t u = kCodePage437[byte - 128];
    // U+00FC lies below 0x800 and takes two bytes, C3 BC; U+2591 takes three, E2 96 91. A char16_t
    // entry cannot need a fourth.
    if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | u >> 6);
    } else {
      utf8 += static_cast<char>(0xE0 | u >> 12);
      utf8 += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (u & 0x3F));
  }
  return utf8;
}

// Gives the entries under `folder` their host names, the deepest first.
static void UseHostNames(const fs::path& folder) {
  if (!std::getenv("OROLIFT_NAMES_CP437")) return;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    entries.push_back(entry.path());
  // A path is longer than that of its parent folder, so this order renames contents before their
  // folder. The other way round, the stored paths below a renamed folder would no longer exist.
  std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
    return a.native().size() > b.native().size();
  });
  for (const fs::path& entry : entries) {
    std::string name = entry.filename().native();
    if (std::string host = HostName(name); host != name)
      fs::rename(entry, entry.parent_path() / host);
  }
}

// Where two texts part, shown with the lines around it.
static std::string Difference(const std::string& what, const std::string& want,
                              const std::string& got) {
  // If one text is the start of the other, the scan stops at the shorter one's end and reports
  // that position.
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  std::size_t line =
      1 + static_cast<std::size_t>(std::count(want.begin(), want.begin() + at, '\n'));
  auto around = [at](const std::string& text) {
    // Shows up to 160 bytes, at most 80 of them before the difference. The start cannot lie past
    // the end of either text, so substr does not throw.
    std::size_t from = at > 80 ? at - 80 : 0;
    std::string piece = text.substr(from, 160);
    std::string shown;
    for (char c : piece) {
      if (c == '\r')
        shown += "\\r";
      else if (c == '\n')
        shown += "\\n\n";
      else
        shown += c;
    }
    return shown;
  };
  return what + " differs at byte " + std::to_string(at) + " (line " + std::to_string(line) +
         ")\n--- expected:\n" + around(want) + "\n--- got:\n" + around(got) + "\n";
}

std::string RunCase(const fs::path& case_dir) {
  // A missing file reads as "", so a lost console file would otherwise expect a silent run.
  if (!fs::is_regular_file(case_dir / "console"))
    return "case " + case_dir.filename().string() + " has no console file\n";
  fs::path scratch = MakeScratchFolder(case_dir.filename().string());
  if (fs::exists(case_dir / "in"))
    fs::copy(case_dir / "in", scratch,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  if (fs::exists(case_dir / "tiles")) MakeTiles(scratch, ReadFile(case_dir / "tiles"));
  // Placeholder files of folders that git would not keep otherwise.
  for (const auto& entry : fs::recursive_directory_iterator(scratch))
    if (entry.path().filename() == ".keep") fs::remove(entry.path());
  UseHostNames(scratch);

  Snapshot before = TakeSnapshot(scratch);
  long file_size_limit =
      fs::exists(case_dir / "fsize") ? std::stol(ReadFile(case_dir / "fsize")) : -1;
  ProgramRun run = RunProgramIn(scratch, ReadFile(case_dir / "answers"), file_size_limit);

  // A mismatch does not end the check: the report gathers console, status and file differences, so
  // one run shows them together.
  std::string report;
  std::string want_console = ReadFile(case_dir / "console");
  if (run.Console != want_console) report += Difference("console", want_console, run.Console);
  int want_status = fs::exists(case_dir / "status") ? std::stoi(ReadFile(case_dir / "status")) : 0;
  if (run.Status != want_status)
    report += "exit status " + std::to_string(run.Status) + ", expected " +
              std::to_string(want_status) + "\n";

  std::set<std::string> expected;
  if (fs::exists(case_dir / "out")) {
    for (const auto& entry : fs::recursive_directory_iterator(case_dir / "out")) {
      if (!entry.is_regular_file()) continue;
      std::string name = fs::relative(entry.path(), case_dir / "out").generic_string();
      // The scratch entries carry host names after UseHostNames, so a name from the case folder
      // must be converted before it is looked up or put in the set.
      expected.insert(HostName(name));
      if (!fs::exists(scratch / HostName(name)))
        report += "file " + name + " was not written\n";
      else if (std::string got = ReadFile(scratch / HostName(name)), want = ReadFile(entry.path());
               got != want)
        report += Difference("file " + name, want, got);
    }
  }
  if (fs::exists(case_dir / "absent")) {
    std::istringstream names(ReadFile(case_dir / "absent"));
    // symlink_status does not follow a link, so a dangling one counts as existing too, which
    // fs::exists on the path alone would miss.
    for (std::string name; std::getline(names, name);)
      if (!name.empty() && fs::exists(fs::symlink_status(scratch / HostName(name))))
        report += "file " + name + " exists, though the run must not write it\n";
  }
  report += ChangedFiles(before, scratch, expected);

  if (report.empty()) {
    // The error code keeps a failed removal from throwing and turning a passed case into a
    // failure.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  } else {
    report += "the run is kept in " + scratch.string() + "\n";
  }
  return report;
}

}  // namespace e2e
