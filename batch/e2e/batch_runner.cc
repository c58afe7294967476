/*
 * Runs the batch program for the end-to-end tests, makes their input and prepares its output for
 * comparison. Both runners build their command line and environment through the same two helpers
 * and differ in whether the program gets a terminal. The generated sources hold no clock or random
 * value, so expected point counts and outputs can be fixed. Captured text goes through the time
 * filter before a whole-text comparison, since run times vary.
 */
#include "batch/e2e/batch_runner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/file_bytes.h"

namespace batch_e2e {

std::vector<std::string> BatchCommand(const std::vector<std::string>& args) {
  std::vector<std::string> words = {OROLIFT_BATCH};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

CommandSetup BatchSetup(const std::vector<std::string>& env) {
  CommandSetup setup;
  setup.Unset = {"OROLIFT_CONVERTER", "OROLIFT_TILES", "OROLIFT_CHECK", "XDG_CACHE_HOME", "TERM"};
  setup.Set = env;
  return setup;
}

CommandRun RunBatch(const fs::path& folder, const std::vector<std::string>& args,
                    const std::vector<std::string>& env) {
  return RunCommandIn(folder, BatchCommand(args), BatchSetup(env));
}

CommandRun RunBatchOnTerminal(const fs::path& folder, const std::vector<std::string>& args,
                              const std::vector<std::string>& env,
                              const std::function<bool()>& ready) {
  CommandSetup setup = BatchSetup(env);
  // TERM is also on the Unset list, so this relies on Set being applied after Unset.
  setup.Set.push_back("TERM=xterm");
  return RunCommandOnTerminal(folder, BatchCommand(args), setup, ready);
}

// Each area holds two rings, so the defaults give 5 * 2 * 24 = 240 points, the count the tests
// expect in the summary.
std::string SourceOfCell(int column, int row, int areas, int points) {
  std::ostringstream source;
  source << "; lakes of cell " << column << "/" << row << "\r\n";
  source << "lwmfileheader 513, 2, 0 ; version, layers\r\n";
  source << "lwmcellid        16, " << column << ", " << row << "\r\n\r\n";
  // The corners of the cell first, then the middle and on.
  const int kAreas[][2] = {{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 16}, {8, 24}, {24, 8}};
  for (int area = 0; area < areas; ++area) {
    // From the eighth area on the positions repeat, starting again at 0, 0.
    int xarea = kAreas[area % 7][0], yarea = kAreas[area % 7][1];
    source << "lwmdataareadrawpolygons 1, 0, 0, " << xarea << ", " << yarea << "\r\n";
    for (int lake = 0; lake < 2; ++lake) {
      source << "    lwmpoly2" << (lake ? "ex" : "") << " " << points << ", " << 1 - lake
             << ", 0, 0 ; lake " << area << "." << lake << "\r\n";
      for (int i = 0; i < points; ++i) {
        double angle = 6.283185307179586 * i / points;
        // The inner ring has radii of 40 to 50 and the outer one 70 to 80; column and row shift
        // the ripple, so neighbouring cells differ in shape.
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

void Put(const fs::path& path, const std::string& bytes) {
  WriteFileBytes(path, bytes);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line, but blank lines within the text count, and a "\r" stays at
  // the end of its line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code a missing folder throws nothing and gives an empty list, just as an empty
  // folder does.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    names.push_back(entry->path().filename().string());
  // Directory order is unspecified, so tests could not compare the list without sorting.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Whether `run` is a time of the batch's: "12" before " ms", "0:00" after "in ", or seconds
// "0.041" between two commas.
bool IsTime(const std::string& text, std::size_t at, const std::string& run) {
  const std::string after = text.substr(at + run.size(), 3);
  std::size_t point = run.find('.');
  if (run.find_first_of(".:") == std::string::npos) return after == " ms";
  if (run.find(':') != std::string::npos) return at >= 3 && text.compare(at - 3, 3, "in ") == 0;
  // Exactly three decimals are required. The second point is ruled out because a height span such
  // as "0..12" also has three characters after its first point.
  return point + 4 == run.size() && run.find('.', point + 1) == std::string::npos && at > 0 &&
         text[at - 1] == ',' && after.starts_with(",");
}

}  // namespace

std::string Timeless(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    // A run must start with a digit; a point or colon elsewhere is copied as it is. The cast keeps
    // isdigit defined for bytes above 127.
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                 (end > at && (text[end] == '.' || text[end] == ':'))))
      ++end;
    if (end == at) {
      out += text[at++];
      continue;
    }
    const std::string run = text.substr(at, end - at);
    if (!IsTime(text, at, run)) {
      out += run;
    } else {
      out += "T";
      // The unit goes with its number, so "12 ms" becomes "T", not "T ms".
      if (text.compare(end, 3, " ms") == 0) end += 3;
    }
    at = end;
  }
  return out;
}

}  // namespace batch_e2e
