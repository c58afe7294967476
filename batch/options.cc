#include "batch/options.h"

#include <charconv>
#include <string_view>

namespace batch {

namespace {

// The most conversions at once that -j takes; more only exhausts the system's processes.
constexpr int kMostJobs = 4096;

// Options that take one value, given as "--name VALUE" or "--name=VALUE".
bool TakesValue(std::string_view name) {
  return name == "--tiles" || name == "--out" || name == "--mode" || name == "-j" ||
         name == "--jobs" || name == "--converter" || name == "--tile-maker";
}

// Takes one option with its value into `options`; returns what is wrong, or "".
std::string Take(std::string_view name, const std::string& value, Options& options) {
  if (name == "--tiles") {
    if (value.empty()) return "--tiles needs a folder";
    options.TileFolder = value;
  } else if (name == "--out") {
    if (value.empty()) return "--out needs a folder";
    options.OutFolder = value;
  } else if (name == "--mode") {
    if (value == "heights")
      options.Conversion = Mode::Heights;
    else if (value == "no-heights")
      options.Conversion = Mode::NoHeights;
    else if (value == "from-temp")
      options.Conversion = Mode::FromTemp;
    else
      return "--mode " + value + ": not one of heights, no-heights, from-temp";
  } else if (name == "-j" || name == "--jobs") {
    int jobs = 0;
    const char* end = value.data() + value.size();
    auto [at, error] = std::from_chars(value.data(), end, jobs);
    if (value.empty() || error != std::errc() || at != end || jobs < 1 || jobs > kMostJobs)
      return std::string(name) + " " + value + ": not a number of conversions from 1 to " +
             std::to_string(kMostJobs);
    options.Jobs = jobs;
  } else if (name == "--converter") {
    if (value.empty()) return "--converter needs a program";
    options.Converter = value;
  } else if (name == "--tile-maker") {
    if (value.empty()) return "--tile-maker needs a program";
    options.TileMaker = value;
  }
  return "";
}

bool IsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& options = parsed.Values;
  bool only_sources = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_sources || !IsOption(arg)) {
      options.Sources.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_sources = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
      continue;
    }
    if (arg == "--version") {
      options.Version = true;
      continue;
    }
    if (arg == "--keep-temp") {
      options.KeepTemp = true;
      continue;
    }
    if (arg == "--dem") {
      // Every argument up to the next option is elevation data.
      std::size_t first = i + 1;
      while (i + 1 < args.size() && !IsOption(args[i + 1])) options.DemInputs.push_back(args[++i]);
      if (i + 1 == first) {
        parsed.Error = "--dem needs elevation data: files or folders that orolift-tiles reads";
        return parsed;
      }
      continue;
    }
    std::string name = arg, value;
    bool has_value = false;
    if (std::size_t equals = arg.find('='); equals != std::string::npos && arg[1] == '-') {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    } else if (arg.size() > 2 && arg[1] == 'j') {
      name = "-j";  // -j8
      value = arg.substr(2);
      has_value = true;
    }
    if (name == "--dem" && has_value) {
      if (value.empty()) {
        parsed.Error = "--dem needs elevation data: files or folders that orolift-tiles reads";
        return parsed;
      }
      options.DemInputs.push_back(value);
      continue;
    }
    if (!TakesValue(name)) {
      parsed.Error = "unknown option " + name;
      return parsed;
    }
    if (!has_value) {
      if (i + 1 >= args.size()) {
        parsed.Error = name + " needs a value";
        return parsed;
      }
      value = args[++i];
    }
    parsed.Error = Take(name, value, options);
    if (!parsed.Error.empty()) return parsed;
  }
  if (options.Help || options.Version) return parsed;
  if (options.Sources.empty()) parsed.Error = "no sources: name the LWM files or their folders";
  return parsed;
}

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::Heights:
      return "heights";
    case Mode::NoHeights:
      return "no-heights";
    case Mode::FromTemp:
      return "from-temp";
  }
  return "heights";
}

std::string HelpText() {
  return R"(Usage: orolift-batch [OPTIONS] SOURCE...

Converts many scenery sources in one go, each by the converter orolift itself, so that every
output is byte for byte what a run by hand gives. A SOURCE is an LWM2 file or a folder, which
stands for all its *.LWM files (in any letter case; *.TMP files with --mode from-temp).

Heights (--mode heights):
  --tiles DIR         the converter reads the elevation tiles (N49E007.DEM) in DIR
  --dem DATA...       the tiles the sources need are made first from the elevation data
                      DATA (every argument up to the next option: .hgt files, GeoTIFFs,
                      folders, anything orolift-tiles reads), once each, into --tiles DIR or
                      a cache folder of their own; tiles there already are kept
                      with neither: the converter's built-in folder /mapdata/DEMs/
Conversion:
  --mode heights|no-heights|from-temp
                      the converter's menu answer for every source: heights from the tiles
                      (default), every height 0, or LWM3 temporary files scaled again
  -j N, --jobs N      at most N conversions at once (default: the number of cores)
Output:
  --out DIR           where the outputs go (default: the current folder); LAKES.LWM gives
                      LAKES.ASM, or the first free name of LAKES1.ASM to LAKES98.ASM, as an
                      existing file is never replaced; the summary goes to
                      orolift-batch.csv there (or the first free orolift-batchN.csv)
  --keep-temp         also keep the temporary file with heights in metres, as LAKES.TMP
Programs:
  --converter PROGRAM   the converter (default: $OROLIFT_CONVERTER, or orolift beside
                        orolift-batch, or on the PATH)
  --tile-maker PROGRAM  the tile maker (default: $OROLIFT_TILES, or orolift-tiles beside
                        orolift-batch, or on the PATH)
  --help, --version

Exit status: 0 when every source converted, 1 when any failed (the others are converted),
2 for a wrong command line or sources, tiles or an output folder that cannot be used; 130,
143 or 129 when interrupted (Ctrl-C, a kill, a closed terminal), after the summary so far.
)";
}

}  // namespace batch
