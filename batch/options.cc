/*
 * Builds the batch's command line with CLI11 and binds its options to the fields of the caller's
 * Options; the values arrive there only when the line is read later. BatchCommandLine creates the
 * app and passes it through a helper for each group of options. Validators and value readers turn
 * a bad value into a message at that time, so no file is opened here. The app keeps references
 * into Options, which therefore has to outlive it. One table of mode names serves both directions,
 * reading --mode and naming a Mode.
 */
#include "batch/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "companion/command_line.h"
#include "companion/tile_values.h"

namespace batch {

namespace {

// The names of the modes on the command line, in the order of Mode.
constexpr const char* kModeNames[] = {"heights", "no-heights", "from-temp"};

// The most conversions at once that -j takes; more only exhausts the system's processes.
// The longest time a check may be given, a week, and the most it may write, 1 TiB: the limits
// are there to end a checker that has gone wrong, not to hold back an honest one.
constexpr int kLongestCheck = 7 * 24 * 3600;
// Counted in MiB, the unit of --check-output, so 1048576 is the largest value taken. The same
// constant goes into the error text, which keeps the two in step.
constexpr int kMostCheckOutput = 1 << 20;

constexpr const char* kDescription =
    "Converts many scenery sources in one go, each by the converter orolift itself, so that\n"
    "every output is byte for byte what a run by hand gives. A SOURCE is an LWM2 file or a\n"
    "folder, which stands for all its *.LWM files (in any letter case; *.TMP files with\n"
    "--mode from-temp). Each source is first checked by orolift-check: the summary counts its\n"
    "findings, and a source that the converter could not convert is not converted.\n";

// What differs between the systems: the converter's built-in tile folder, the names of the
// environment's variables, and the status of an interrupt.
#ifdef _WIN32
#define OROLIFT_TILE_FOLDER "C:\\mapdata\\DEMs\\"
// A macro, not a function, because its result has to join the string literals beside it at compile
// time; `name` must itself be a literal. Here "OROLIFT_TILES" becomes "%OROLIFT_TILES%".
#define OROLIFT_VARIABLE(name) "%" name "%"
#define OROLIFT_INTERRUPTED                                                                   \
  "3221225786 (0xC000013A)\nwhen interrupted (Ctrl-C, Ctrl-Break, a closed console window), " \
  "after the summary\nso far.\n"
#else
#define OROLIFT_TILE_FOLDER "/mapdata/DEMs/"
#define OROLIFT_VARIABLE(name) "$" name
// The numbers are 128 plus the signal's number: 2 for SIGINT gives 130, 15 for SIGTERM gives 143
// and 1 for SIGHUP gives 129. The text continues a sentence of the footer and ends with a line
// break, so that what follows there starts a new line.
#define OROLIFT_INTERRUPTED                                                                      \
  "130,\n143 or 129 when interrupted (Ctrl-C, a kill, a closed terminal), after the summary so " \
  "far.\n"
#endif

constexpr const char* kFooter =
    "Without --tiles and --dem the converter reads its tiles from its built-in "
    "folder\n" OROLIFT_TILE_FOLDER
    ". LAKES.LWM gives LAKES.ASM, or without --overwrite the first free name of\n"
    "LAKES1.ASM to LAKES98.ASM; the summary goes to orolift-batch.csv beside the outputs.\n"
    "\n"
    "Exit status: 0 when every source converted, 1 when any failed (the others are converted),\n"
    "2 for a wrong command line or sources, tiles or an output folder that cannot be "
    "used; " OROLIFT_INTERRUPTED
    "A source that its check refuses counts as one that failed; --strict without the checker\n"
    "ends with 2.";

// A value that must not be empty: `what` says what it names ("a folder").
CLI::Validator NotEmpty(const std::string& what) {
  // CLI11 takes an empty result as approval and any other as the error message. `what` is captured
  // by value because the validator outlives this call. The empty description adds nothing to the
  // option's help.
  return CLI::Validator(
      [what](const std::string& value) { return value.empty() ? "needs " + what : std::string(); },
      "");
}

// A value of --dem: every argument up to the next option, which is no elevation data.
CLI::Validator ElevationData() {
  return CLI::Validator(
      [](const std::string& value) {
        // CLI11 gives --dem at least one argument even when that looks like an option: in `--dem
        // --out O A.LWM` the value is "--out", and the message ends with "before --out". A file
        // whose name starts with a dash has to be given with a path, such as ./-x.hgt.
        if (value.empty() || value[0] == '-')
          return "needs elevation data, files or folders that orolift-tiles reads, before " +
                 (value.empty() ? std::string("an empty argument") : value);
        return std::string();
      },
      "");
}

void AddHeights(CLI::App& app, Options& options) {
  const char* group = "Heights (--mode heights)";
  // The function runs only when the option is given, so TileFolder otherwise stays unset, which is
  // distinct from every folder name.
  app.add_option_function<std::string>(
         "--tiles", [&options](const std::string& folder) { options.TileFolder = folder; },
         "the converter reads the elevation tiles (N49E007.DEM) in DIR")
      ->type_name("DIR")
      ->check(NotEmpty("a folder"))
      ->group(group);
  // Bound to a vector, the option goes on taking arguments until the next option. A source that
  // directly follows the data would be taken as data too, unless "--" stands between them.
  app.add_option("--dem", options.DemInputs,
                 "the tiles the sources need and DIR lacks are made first from DATA\n"
                 "(every argument up to the next option: .hgt files, GeoTIFFs,\n"
                 "folders) by orolift-tiles, into --tiles DIR or a cache folder")
      ->type_name("DATA")
      ->check(ElevationData())
      ->group(group);
}

void AddTileMaking(CLI::App& app, TileMaking& making) {
  const char* group = "Tiles made with --dem (as orolift-tiles takes them)";
  // Each as orolift-tiles takes it, with its message.
  auto named = [](bool (*is)(std::string_view)) {
    // Turns a yes-or-no test of a name into a reader that gives a value: "cubic" comes back as its
    // own text, and a refused name as nothing, which makes it an error. The text is copied into a
    // string because a string_view does not own its characters.
    return [is](std::string_view text) -> std::optional<std::string> {
      if (!is(text)) return std::nullopt;
      return std::string(text);
    };
  };
  // OutsideHeight already reads the text into a number, so it is passed as it is; the two options
  // below keep the user's word and need `named` around their tests.
  companion::AddValueOption(app, group, "--outside", "HEIGHT", making.Outside,
                            companion::OutsideHeight, companion::kWrongOutside,
                            "the height of places outside every input, such as 0 for sea");
  companion::AddValueOption(app, group, "--voids", "fill|keep", making.Voids,
                            named(companion::IsVoidsName), companion::kWrongVoids,
                            "fill voids from the samples around them, or keep them as -32768");
  companion::AddValueOption(app, group, "--resampling", "METHOD", making.Resampling,
                            named(companion::IsResamplingName), companion::kWrongResampling,
                            "how the samples are taken: near, bilinear, cubic or average");
}

void AddConversion(CLI::App& app, Options& options) {
  const char* group = "Conversion";
  app.add_option_function<std::string>(
         "--mode",
         [&options](const std::string& mode) {
           // The IsMember check below runs before this function, so the name is always found. Its
           // position is the value of Mode: "from-temp" stands at 2, which is Mode::FromTemp.
           // Without the check an unknown name would give 3, which is no mode.
           auto named = std::find(std::begin(kModeNames), std::end(kModeNames), mode);
           options.Conversion = static_cast<Mode>(named - std::begin(kModeNames));
         },
         "the converter's menu answer for every source: heights from the\n"
         "tiles (default), no-heights: every height 0, or from-temp: LWM3\n"
         "temporary files scaled again")
      ->type_name("heights|no-heights|from-temp")
      ->check(CLI::IsMember(std::vector<std::string>(std::begin(kModeNames), std::end(kModeNames)))
                  .description(""))
      ->group(group);
  // `-j 0` is refused, so a 0 in Jobs can only mean that the option was not given.
  companion::AddValueOption(app, group, "-j,--jobs", "N", options.Jobs, companion::JobCount,
                            companion::WrongJobCount(),
                            "at most N conversions at once, 1 to " +
                                std::to_string(companion::kMostJobs) + " (default: the cores)");
  app.add_flag("--strict", options.Strict,
               "a source in which orolift-check finds anything is not converted,\n"
               "nor kept when some of its heights came from invented samples\n"
               "(voids filled, places set by --outside) of its tiles")
      ->group(group);
  // A whole number from 1 to `most`, as -j takes its count.
  auto whole = [](long most) {
    // `most` is captured by value, since the reader is kept by the app after this function has
    // returned.
    return [most](std::string_view text) -> std::optional<long> {
      long value = 0;
      auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // from_chars stops at the first character that is no digit, so the whole text counts only
      // when `at` reaches its end: "1.5" stops at the point and is refused. A number too large for
      // long comes back as an error, and a negative one is parsed but falls below 1.
      if (text.empty() || error != std::errc() || at != text.data() + text.size() || value < 1 ||
          value > most)
        return std::nullopt;
      return value;
    };
  };
  // The default in the help is taken from a fresh CheckLimits, so it follows that struct when its
  // values change.
  companion::AddValueOption(app, group, "--check-time", "SECONDS", options.CheckLimit.Seconds,
                            whole(kLongestCheck),
                            "is not a whole number from 1 to " + std::to_string(kLongestCheck),
                            "orolift-check is stopped after SECONDS on a source, and its\n"
                            "findings are not known (default: " +
                                std::to_string(CheckLimits().Seconds) + ")");
  companion::AddValueOption(app, group, "--check-output", "MIB", options.CheckLimit.Mebibytes,
                            whole(kMostCheckOutput),
                            "is not a whole number from 1 to " + std::to_string(kMostCheckOutput),
                            "orolift-check is stopped once it writes more than MIB MiB on a\n"
                            "source, and its findings are not known (default: " +
                                std::to_string(CheckLimits().Mebibytes) + ")");
}

void AddOutput(CLI::App& app, Options& options) {
  const char* group = "Output";
  // OutFolder starts as "." and an empty argument is refused, so reading the line cannot leave it
  // empty.
  app.add_option("--out", options.OutFolder,
                 "where the outputs and the summary go (default: the current one)")
      ->type_name("DIR")
      ->check(NotEmpty("a folder"))
      ->group(group);
  app.add_flag("--keep-temp", options.KeepTemp,
               "also keep the temporary file, heights in metres, as LAKES.TMP")
      ->group(group);
  app.add_flag("--overwrite", options.Overwrite,
               "an output replaces the file of its name once it is complete\n"
               "(otherwise it takes the next free name)")
      ->group(group);
}

// The option `name` that names the program `program`, where `what` says where it is found.
void AddProgram(CLI::App& app, const std::string& name, std::optional<std::string>& program,
                const std::string& what) {
  // Captured by reference, `program` is the field of Options itself and not the parameter of this
  // call, so the function stays valid as long as those Options live. A program that is not named
  // stays unset.
  app.add_option_function<std::string>(
         name, [&program](const std::string& named) { program = named; }, what)
      ->type_name("PROGRAM")
      ->check(NotEmpty("a program"))
      ->group("Programs");
}

}  // namespace

std::unique_ptr<CLI::App> BatchCommandLine(Options& options) {
  std::unique_ptr<CLI::App> app = companion::NewCommandLine("orolift-batch", kDescription, kFooter);
  // A name without dashes makes this the positional argument: what no option claims is gathered
  // here in its order. An empty type name keeps a type out of the help.
  app->add_option("SOURCE", options.Sources, "LWM2 files, or folders of them")
      ->type_name("")
      ->required();
  AddHeights(*app, options);
  AddTileMaking(*app, options.Making);
  AddConversion(*app, options);
  AddOutput(*app, options);
  AddProgram(*app, "--converter", options.Converter,
             "the converter (default: " OROLIFT_VARIABLE("OROLIFT_CONVERTER") ", else orolift\n"
             "beside orolift-batch, else on the PATH)");
  AddProgram(*app, "--tile-maker", options.TileMaker,
             "the tile maker (default: " OROLIFT_VARIABLE("OROLIFT_TILES") ", else orolift-tiles\n"
             "beside orolift-batch, else on the PATH)");
  AddProgram(*app, "--checker", options.Checker,
             "the checker (default: " OROLIFT_VARIABLE("OROLIFT_CHECK") ", else orolift-check\n"
             "beside orolift-batch, else on the PATH; without it the sources\n"
             "are converted unchecked)");
  return app;
}

const char* ModeName(Mode mode) {
  // The enumerator is the index, so a new Mode needs its name at the same position in kModeNames;
  // Mode::NoHeights is 1 and gives "no-heights".
  return kModeNames[static_cast<std::size_t>(mode)];
}

}  // namespace batch
