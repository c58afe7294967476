#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

/// What one run of the program showed.
struct ProgramRun {
  std::string Console;
  int Status = -1;
};

/// Runs the real program in `folder` with `answers` as its standard input. The program is
/// OROLIFT_COMMAND from the environment when set (for instance "wine64 orolift.exe"), else the
/// freshly built one. With OROLIFT_CONSOLE_CRLF set, the console's CR LF line ends are read as LF.
/// A `file_size_limit` of 0 or more caps the size of every file the program writes (the console
/// file included), as a full disk would: the write that passes it fails.
ProgramRun RunProgramIn(const fs::path& folder, const std::string& answers,
                        long file_size_limit = -1);

/// RunProgramIn with `arguments` after the program on its command line.
ProgramRun RunProgramWith(const fs::path& folder, const std::vector<std::string>& arguments,
                          const std::string& answers);

/// The bytes of every regular file under `folder`, by path relative to it.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const fs::path& folder);

/// The invariant of every run: the files that were there before (the source, earlier outputs)
/// keep their bytes, except those in `may_change`. Returns a report of the others, or "".
std::string ChangedFiles(const Snapshot& before, const fs::path& folder,
                         const std::set<std::string>& may_change);

/// Lays out elevation tiles in `folder` from `layout`, one tile a line:
///   PATH GENERATOR [ARGS] [set COLUMN ROW VALUE]... [size BYTES]
/// with the generators `place` (the sample names its column and row), `const VALUE` and
/// `smooth LON LAT` (the synthetic terrain); `set` overrides single samples and `size` cuts the
/// file short. Empty lines and lines starting with "#" are ignored.
void MakeTiles(const fs::path& folder, const std::string& layout);

/// True when the case in `case_dir` holds a file `posix_only` (a symlink to a device, a file
/// size limit) and the program is another system's, run through OROLIFT_COMMAND.
bool SkippedHere(const fs::path& case_dir);

/// The name under which the file `name` of a case lies in the scratch folder. With
/// OROLIFT_NAMES_CP437 set, the program names files in the DOS code page and its host (wine)
/// keeps them here as UTF-8, so the bytes 128 to 255 become the UTF-8 of their characters.
std::string HostName(const std::string& name);

/// Runs the case in folder `case_dir` (see cases/README.md) and returns "" when everything
/// matched, else a report; the scratch folder of a failed case is kept and named in the report.
/// A folder without a `console` file is reported as such and not run.
std::string RunCase(const fs::path& case_dir);

/// The bytes of file `path`, or "" when it cannot be read.
std::string ReadFile(const fs::path& path);

}  // namespace e2e
