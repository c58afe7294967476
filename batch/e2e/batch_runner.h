#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace batch_e2e {

namespace fs = std::filesystem;

/// What one run of orolift-batch showed.
struct BatchRun {
  std::string Out;  ///< its standard output
  std::string Err;  ///< its standard error
  int Status = -1;  ///< its exit status, or 128 and the signal that ended it
};

/// A run of orolift-batch in the background. One that is not waited for (a test that stops
/// early) is killed and cleared away when this goes.
struct Running {
  pid_t Pid = 0;
  fs::path Io;  ///< the folder of its console files

  Running() = default;
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running();
};

/// Starts the freshly built orolift-batch in `folder` with `args`. The variables that the batch
/// reads (OROLIFT_CONVERTER, OROLIFT_TILES, XDG_CACHE_HOME, TERM) are cleared first, then
/// `env` ("NAME=value") is set, so that a test sees the batch find its programs by itself.
void StartBatch(Running& running, const fs::path& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {});

/// Waits for the run and collects what it showed.
BatchRun WaitBatch(Running& running);

/// Runs orolift-batch to its end.
BatchRun RunBatch(const fs::path& folder, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {});

/// Runs orolift-batch on a terminal of its own (a pseudo terminal) and returns what the
/// terminal showed, standard output and error together, with the exit status. With `ready`,
/// Ctrl-C is typed at the terminal as soon as `ready` says so.
BatchRun RunBatchOnTerminal(const fs::path& folder, const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {},
                            const std::function<bool()>& ready = {});

/// An LWM2 source of the cell `column`/`row`: lakes spread over `areas` areas of the cell, in
/// the corners and the middle of the cell so that their points reach every tile it touches,
/// each lake a ring of `points` points. The same arguments give the same bytes.
std::string SourceOfCell(int column, int row, int areas = 5, int points = 24);

/// The bytes of the file `path`, or "" when it cannot be read.
std::string Bytes(const fs::path& path);

/// Writes `bytes` to the file `path`, making its folder.
void Put(const fs::path& path, const std::string& bytes);

/// The lines of `text`.
std::vector<std::string> LinesOf(const std::string& text);

/// The names of the entries of `folder`, sorted.
std::vector<std::string> Entries(const fs::path& folder);

}  // namespace batch_e2e
