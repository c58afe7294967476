#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/run_command.h"

namespace batch_e2e {

namespace fs = std::filesystem;

/// The freshly built orolift-batch with the arguments `args`.
std::vector<std::string> BatchCommand(const std::vector<std::string>& args);

/// How the batch is started: the variables it reads (OROLIFT_CONVERTER, OROLIFT_TILES,
/// XDG_CACHE_HOME, TERM) cleared, so that a test sees it find its programs by itself, then
/// `env` ("NAME=value") set.
CommandSetup BatchSetup(const std::vector<std::string>& env = {});

/// Runs orolift-batch in `folder` to its end.
CommandRun RunBatch(const fs::path& folder, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {});

/// Runs orolift-batch on a terminal of its own (RunCommandOnTerminal), with TERM set as a
/// terminal sets it.
CommandRun RunBatchOnTerminal(const fs::path& folder, const std::vector<std::string>& args,
                              const std::vector<std::string>& env = {},
                              const std::function<bool()>& ready = {});

/// An LWM2 source of the cell `column`/`row`: lakes spread over `areas` areas of the cell, in
/// the corners and the middle of the cell so that their points reach every tile it touches,
/// each lake a ring of `points` points. The same arguments give the same bytes.
std::string SourceOfCell(int column, int row, int areas = 5, int points = 24);

/// Writes `bytes` to the file `path`, making its folder.
void Put(const fs::path& path, const std::string& bytes);

/// The lines of `text`.
std::vector<std::string> LinesOf(const std::string& text);

/// The names of the entries of `folder`, sorted.
std::vector<std::string> Entries(const fs::path& folder);

/// What the batch wrote, its times and seconds made "T": they differ from run to run.
std::string Timeless(const std::string& text);

}  // namespace batch_e2e
