/*
 * Runs a batch of conversions from the options to the exit status. RunBatch first settles the
 * programs, sources and folders, where an obstacle ends the batch through Refuse; after that,
 * trouble with a source is kept in its job and the others go on. The plan's jobs pass through
 * reading, checking, tile making, tile checking, naming and converting, and each step leaves its
 * result in them for the next. An interrupt skips the checks, the tile making and the conversions
 * still ahead, but EndBatch still runs, so a stopped batch also gets its table and summary.
 */
#include "batch/batch.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/children.h"
#include "batch/conversion.h"
#include "batch/folders.h"
#include "batch/placing.h"
#include "batch/plan.h"
#include "batch/programs.h"
#include "batch/running.h"
#include "batch/signals.h"
#include "batch/source_cell.h"
#include "batch/sources.h"
#include "batch/summary.h"
#include "batch/tile_folders.h"
#include "batch/tile_making.h"
#include "batch/workers.h"
#include "companion/exit_status.h"
#include "companion/file_names.h"
#include "companion/problem.h"
#include "companion/processors.h"
#include "companion/progress.h"
#include "companion/whole_files.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "orolift-batch";
// The same word as kProgram but for another use: it is the stem of the summary's file name, while
// kProgram stands at the front of messages.
constexpr const char* kCsvStem = "orolift-batch";
// The longest tile folder that an answer of the converter holds: it reads 255 characters of a
// typed line, two of which may be quotes.
constexpr std::size_t kLongestAnswer = 253;

// Ends the batch before it starts, with what keeps it from starting.
[[noreturn]] void Refuse(const std::string& why) {
  // The wrong-usage status sets a batch that never started apart from one that ran with failed
  // jobs, for which EndBatch returns kFailed.
  companion::Fail(why, companion::kWrongUsage);
}

void Note(const std::string& what) {
  companion::Complain(kProgram, what);
}

bool ReadsTiles(const Options& options) {
  return options.Conversion == Mode::Heights;
}

// Tile sources alone are not enough: in a mode that reads no tiles this is false even with --dem,
// so the later steps need to ask only this question.
bool MakesTiles(const Options& options) {
  return ReadsTiles(options) && !options.DemInputs.empty();
}

// --- Settling what the batch works with, before it reads a source --------------------------

std::string FindConverter(const Options& options) {
  std::string tried;
  std::string found = FindProgram(options.Converter, "OROLIFT_CONVERTER", "orolift", tried);
  if (found.empty())
    Refuse("cannot find the converter orolift (looked at " + tried +
           "); name it with --converter PROGRAM");
  return found;
}

std::vector<Source> FindTheSources(const Options& options) {
  // The mode decides which files count as sources: FromTemp starts from .TMP files, the other
  // modes from .LWM files.
  FoundSources found =
      FindSources(options.Sources, options.Conversion == Mode::FromTemp ? ".TMP" : ".LWM");
  // The notes come out before the error is looked at, so a refused batch still shows what was
  // noticed during the search.
  for (const std::string& note : found.Notes) Note(note);
  if (!found.Error.empty()) Refuse(found.Error);
  // The list is a member of a local object, which a plain return would copy; the explicit move
  // avoids that.
  return std::move(found.List);
}

void NoteWhatIsLeftAside(const Options& options) {
  if (!ReadsTiles(options) && (options.TileFolder || !options.DemInputs.empty()))
    Note(std::string("--tiles and --dem are of no use with --mode ") +
         ModeName(options.Conversion) + ", which reads no tiles; they are left aside");
  const TileMaking& making = options.Making;
  if ((making.Outside || making.Voids || making.Resampling) && !MakesTiles(options))
    Note(
        "--outside, --voids and --resampling tell the tile maker how to make tiles, which it "
        "does only with --dem; they are left aside");
}

std::string FindTileMaker(const Options& options) {
  // An empty path means that no tile maker is needed; a missing one therefore stops only a batch
  // that has tiles to make.
  if (!MakesTiles(options)) return "";
  std::string tried;
  std::string found = FindProgram(options.TileMaker, "OROLIFT_TILES", "orolift-tiles", tried);
  if (found.empty())
    Refuse("--dem needs the tile maker orolift-tiles, which is not found (looked at " + tried +
           "); name it with --tile-maker PROGRAM");
  return found;
}

// The checker, or "" without it: the batch then converts its sources unchecked, but for one
// with --strict, which cannot keep its word without the checker.
std::string FindChecker(const Options& options) {
  std::string tried;
  std::string found = FindProgram(options.Checker, "OROLIFT_CHECK", "orolift-check", tried);
  if (found.empty() && options.Strict)
    Refuse("--strict needs the checker orolift-check, which is not found (looked at " + tried +
           "); name it with --checker PROGRAM");
  if (found.empty())
    Note("the checker orolift-check is not found (looked at " + tried +
         "); the sources are converted unchecked");
  return found;
}

// The folder of the tiles the converter reads, when it is not its built-in one.
struct TileFolder {
  std::string Path;    // absolute; "" for the converter's built-in folder
  std::string Shown;   // as the user named it, or the cache folder
  std::string Answer;  // what answers the converter's tile-folder prompt (TileAnswer)
};

// Chooses the folder in this order: the one named with --tiles, the cache folder when tiles are to
// be made, or none. In the last case all three texts stay empty, which stands for the converter's
// built-in folder.
TileFolder SettleTileFolder(const Options& options, MadeFolders& made) {
  TileFolder tiles;
  if (!ReadsTiles(options)) return tiles;
  if (options.TileFolder) {
    tiles.Shown = *options.TileFolder;
  } else if (MakesTiles(options)) {
    tiles.Shown = CacheFolder(options.DemInputs);
    if (tiles.Shown.empty())
      Refuse(
          "no cache folder for the tiles (neither XDG_CACHE_HOME nor HOME is set); name a "
          "tile folder with --tiles DIR");
  } else {
    return tiles;
  }
  // Only a folder that will receive tiles is made. One that is merely read must exist already, so
  // a mistyped --tiles is refused below instead of turning into a new, empty folder.
  if (MakesTiles(options)) {
    if (std::string why = made.Make(tiles.Shown); !why.empty())
      Refuse((options.TileFolder ? "--tiles " + tiles.Shown + ": the folder"
                                 : "the cache folder " + tiles.Shown) +
             " cannot be made: " + why);
  }
  // With an error code these queries do not throw; a folder that cannot be examined counts as no
  // folder and is refused like a missing one.
  std::error_code error;
  const fs::path shown = companion::PathOf(tiles.Shown);
  if (!fs::is_directory(shown, error))
    Refuse("--tiles " + tiles.Shown +
           (fs::exists(shown, error) ? ": is no folder" : ": no such folder"));
  tiles.Path = Absolute(tiles.Shown);
  std::optional<std::string> answer = TileAnswer(tiles.Path);
  if (!answer)
    Refuse("the tile folder " + tiles.Shown +
           " cannot be named to the converter: it reads names in its console's code page, "
           "which lacks a letter of the name, and the folder has no short name");
  // The limit applies to the answer, not to the path as the user wrote it, since the answer is
  // what the converter reads. One of 253 characters passes, one of 254 is refused.
  if (answer->size() > kLongestAnswer)
    Refuse("the tile folder " + tiles.Shown + " has a name too long for the converter's answer (" +
           std::to_string(answer->size()) + " characters; it reads " +
           std::to_string(kLongestAnswer) + ")");
  tiles.Answer = *answer;
  return tiles;
}

std::string SettleOutFolder(const Options& options, MadeFolders& made) {
  const std::string& out = options.OutFolder;
  std::error_code error;
  // A file that stands where the folder should be gets a message of its own before any attempt to
  // make the folder.
  if (fs::exists(companion::PathOf(out), error) && !fs::is_directory(companion::PathOf(out), error))
    Refuse("--out " + out + ": is no folder");
  if (std::string why = made.Make(out); !why.empty())
    Refuse("--out " + out + ": the folder cannot be made: " + why);
  return Absolute(out);
}

NameBook ReadNames(const Options& options, const std::string& out) {
  NameBook names;
  // With --overwrite the files there do not count: an output replaces the file of its name.
  if (!options.Overwrite && !names.Read(out))
    Refuse("--out " + options.OutFolder + ": the folder cannot be read");
  return names;
}

// --- The plan ---------------------------------------------------------------------------------

// The jobs of `sources`, each read on one of `threads` workers, side by side. An interrupt
// leaves the rest unread and waiting, and the batch ends before it converts any.
std::vector<Job> PlanJobs(const std::vector<Source>& sources, const Options& options,
                          std::size_t threads) {
  // The vector has its full size before the workers start and never grows, so each task writes its
  // own element without a lock, and the results keep the order of the sources whichever read ends
  // first.
  std::vector<SourceRead> reads(sources.size());
  {
    Workers<bool> readers(threads, WakeUp);
    const bool locate = options.Conversion != Mode::FromTemp;
    // The index is captured by value because the loop moves on while a task waits for its worker.
    // What is captured by reference outlives the workers.
    for (std::size_t i = 0; i < sources.size(); ++i)
      readers.Run([&, i] {
        // After an interrupt a task still runs and returns, only without reading, so it is counted
        // as ended and the loop below can reach its total.
        if (!Interrupt()) reads[i] = ReadSource(sources[i].Path, locate);
        return true;
      });
    // Waits first, then adds the reads that have ended since the last look. With three sources, of
    // which two end and then one, `read` goes 0, 2, 3 and the loop stops.
    for (std::size_t read = 0; read < sources.size(); read += readers.Ended().size())
      WaitForEvents(250);
  }
  std::vector<Job> jobs;
  for (std::size_t i = 0; i < sources.size(); ++i) jobs.push_back(PlanJob(sources[i], reads[i]));
  return jobs;
}

std::string StartLine(const Options& options, const TileFolder& tiles, std::size_t sources,
                      std::size_t most) {
  // With one source, no tile folder and the output folder "out" the line reads "orolift-batch: 1
  // source, tiles in the converter's folder, 1 at once, into out".
  std::string heights = !ReadsTiles(options)  ? std::string("mode ") + ModeName(options.Conversion)
                        : tiles.Shown.empty() ? "tiles in the converter's folder"
                                              : "tiles in " + tiles.Shown;
  return std::string(kProgram) + ": " + std::to_string(sources) + " source" +
         (sources == 1 ? "" : "s") + ", " + heights + ", " + std::to_string(most) +
         " at once, into " + options.OutFolder;
}

// The plan as far as it goes before the tiles are made: the jobs, each source checked by
// `checker` (unless it is ""; a source's link for it goes into the batch's folder `work`), and the
// tiles to make for those that are not refused.
Plan MakePlan(const std::vector<Source>& sources, const Options& options, const TileFolder& tiles,
              std::size_t threads, const std::string& checker, const std::string& work,
              companion::Progress& progress, Children& children) {
  Plan plan;
  plan.Jobs = PlanJobs(sources, options, threads);
  const bool no_heights = options.Conversion == Mode::NoHeights;
  // Without a checker, or after an interrupt, no job is refused here and the jobs stay as PlanJobs
  // left them.
  if (!checker.empty() && !Interrupt()) {
    RunChecks(plan.Jobs, {checker, work, no_heights, options.CheckLimit}, threads, progress,
              children);
    RefuseChecked(plan.Jobs, options.Strict, no_heights);
  }
  // This must follow RefuseChecked, or tiles would be made for sources that are not going to be
  // converted. The folder's path is set whenever MakesTiles holds, because SettleTileFolder then
  // settled one.
  if (MakesTiles(options))
    plan.TilesToMake = TilesToMake(plan.Jobs, [&](const std::string& tile) {
      return !FindInFolder(tiles.Path, tile).empty();
    });
  return plan;
}

// Has the tile maker make the tiles `corners`, once for all the sources. Returns why it did not
// make some, or nothing when it was asked for none.
std::optional<TileReasons> MakeTiles(const std::vector<std::string>& corners,
                                     const Options& options, const std::string& tile_maker,
                                     const TileFolder& tiles, companion::Progress& progress,
                                     Children& children) {
  if (corners.empty()) {
    progress.Line("every tile the sources need is in " + tiles.Shown + " already");
    return std::nullopt;
  }
  std::string list;
  for (const std::string& corner : corners) list += " " + corner;
  progress.Line("making " + std::to_string(corners.size()) + " tile" +
                (corners.size() == 1 ? "" : "s") + " in " + tiles.Shown +
                " with orolift-tiles:" + list);
  // The error output is captured because it is used twice: shown to the user, and read by
  // ReadTileReasons for why tiles are lacking.
  ChildEnd end = RunAlone({tile_maker, TileMakerArguments(tile_maker, options, tiles.Path, corners),
                           ".", "", Capture::Errors},
                          children);
  // Flushing first puts what is still buffered for stdout ahead of the tile maker's words on a
  // shared terminal.
  std::fflush(stdout);
  std::fputs(end.Console.c_str(), stderr);  // the tile maker's own words, as it wrote them
  if (!end.Started) {
    progress.Line("the tile maker cannot be started: " + end.Error);
    // A tile maker that does not start does not end the batch: the general reason goes on to the
    // tile check, which looks at each job's cell.
    return TileReasons{{}, "the tile maker cannot be started"};
  }
  if (end.Status != 0)
    progress.Line("orolift-tiles ended with status " + std::to_string(end.Status));
  return ReadTileReasons(end.Console, end.Status);
}

// Shows the jobs that failed before any conversion, in their order.
void ShowPlannedFailures(const std::vector<Job>& jobs, companion::Progress& progress) {
  // The counts build up as the lines are shown: with 8 jobs of which the third and the fifth
  // failed, the lines carry 1 and then 2 failures of 8. Jobs that are still to run are counted in
  // the total only.
  companion::Counts counts;
  counts.Total = jobs.size();
  for (const Job& job : jobs) {
    if (job.Now != State::Failed) continue;
    ++counts.Failed;
    progress.Ended(EndedText(job), true, counts);
  }
}

// --- The end ----------------------------------------------------------------------------------

// Writes the summary's comma-separated values beside the outputs; what the last line says.
std::string WriteSummary(const std::vector<Job>& jobs, OutputFolder& folder,
                         const std::string& work) {
  // When overwriting, the number is fixed at 0, so a later batch replaces the earlier summary.
  // Otherwise the name book gives a number whose name is free, or none. Each trouble in this
  // function becomes text for the last line and leaves the exit status alone.
  std::optional<int> number = folder.Overwrite ? 0 : folder.Names.Claim(kCsvStem, {".csv"});
  if (!number)
    return "; the summary could not be written into " + folder.Shown + ": " + NoFreeName(kCsvStem);
  const std::string name = SeriesName(kCsvStem, *number, ".csv");
  // The file is written in full in the work folder and only then placed under its final name, so a
  // failed write leaves no partial summary among the outputs.
  const std::string written = work + "/summary.csv";
  std::string error;
  if (!companion::WriteWholeFile(companion::PathOf(written), SummaryCsv(jobs), error))
    return "; the summary could not be written into " + folder.Shown + ": " + error;
  const std::string target = folder.Path + "/" + name;
  int placed =
      folder.Overwrite ? PlaceReplacing(written, target) : PlaceWithoutReplacing(written, target);
  if (placed != 0)
    return "; the summary could not be written into " + folder.Shown + ": " + std::strerror(placed);
  // In the current folder the bare name is shown, without "./" in front of it.
  return "; the summary is in " +
         (folder.Shown == "." ? name : companion::NameOf(companion::PathOf(folder.Shown) / name));
}

int EndBatch(std::vector<Job>& jobs, OutputFolder& folder, const std::string& work,
             companion::Progress& progress, std::FILE* out) {
  // This has to come before the counting and both summaries, which would otherwise still show jobs
  // as waiting though nothing will start them.
  for (Job& job : jobs)
    if (job.Now == State::Waiting) job.Now = State::NotStarted;
  // The progress display writes to the same stream as the table, so it is ended first.
  progress.End();
  companion::Counts counts = Counted(jobs, 0);
  std::fputs(("\n" + SummaryTable(jobs) + "\n").c_str(), out);
  std::string line =
      std::to_string(counts.Done) + " converted, " + std::to_string(counts.Failed) + " failed";
  // The rest are jobs neither done nor failed: of 10 jobs with 6 done and 1 failed, the line says
  // "3 not converted".
  if (std::size_t left = counts.Total - counts.Done - counts.Failed; left > 0)
    line += ", " + std::to_string(left) + " not converted";
  line +=
      ", of " + std::to_string(counts.Total) + " in " + companion::ClockText(progress.Elapsed());
  if (Interrupt()) line = "interrupted: " + line;
  line += InventedSources(jobs);
  line += WriteSummary(jobs, folder, work);
  std::fputs((line + "\n").c_str(), out);
  std::fflush(out);
  // Only failed jobs decide the status. Jobs left over after an interrupt do not change it.
  return counts.Failed > 0 ? companion::kFailed : companion::kSucceeded;
}

}  // namespace

int RunBatch(const Options& options, std::FILE* out) {
  // Programs and sources come before the folders, so a missing one ends the batch before a tile or
  // output folder is made.
  const std::string converter = FindConverter(options);
  const std::vector<Source> sources = FindTheSources(options);
  NoteWhatIsLeftAside(options);
  const std::string tile_maker = FindTileMaker(options);
  const std::string checker = FindChecker(options);
  MadeFolders made;
  const TileFolder tiles = SettleTileFolder(options, made);
  // The absolute path is for the work, the user's own spelling for messages. The name book starts
  // empty and is filled below.
  OutputFolder folder{SettleOutFolder(options, made), options.OutFolder, {}, options.Overwrite};
  WorkFolder work(folder.Path, options.OutFolder);
  folder.Names = ReadNames(options, folder.Path);

  // One number limits the reading, checking and converting alike. Without a job count it is the
  // number of processors, and it never exceeds the sources: 8 processors and 3 sources give 3.
  std::size_t most = options.Jobs > 0 ? static_cast<std::size_t>(options.Jobs)
                                      : static_cast<std::size_t>(companion::ProcessorCount());
  most = std::min(most, sources.size());
  companion::Progress progress(out, companion::IsTerminal(out));
  progress.Line(StartLine(options, tiles, sources.size(), most));

  Children children;
  Plan plan = MakePlan(sources, options, tiles, most, checker, work.Path(), progress, children);
  std::optional<TileReasons> reasons;
  if (MakesTiles(options) && !Interrupt())
    reasons = MakeTiles(plan.TilesToMake, options, tile_maker, tiles, progress, children);
  // Comes after the tile making so that newly made tiles are found, and runs without --dem too.
  // `reasons` is empty when no tiles were asked for.
  if (ReadsTiles(options) && !Interrupt()) {
    TileCheck check(tiles.Path, tiles.Shown, reasons);
    CheckTiles(plan.Jobs, [&](const SourceCell& cell) { return check.Check(cell); });
  }
  // In the FromTemp mode the .TMP files are the sources themselves, so the option has no effect
  // there.
  const bool keep_temp = options.KeepTemp && options.Conversion != Mode::FromTemp;
  // The names are settled here for the whole plan, before conversions run side by side.
  NameOutputs(plan.Jobs, folder.Names, keep_temp);
  ShowPlannedFailures(plan.Jobs, progress);

  ConversionSetup setup{converter,    work.Path(),        tiles.Path, tiles.Shown,
                        tiles.Answer, options.Conversion, keep_temp,  options.Strict};
  // An interrupt skips only the conversions; EndBatch then marks the waiting jobs as not started
  // and reports as usual.
  if (!Interrupt()) RunConversions(plan.Jobs, setup, most, folder, progress, children);
  return EndBatch(plan.Jobs, folder, work.Path(), progress, out);
}

}  // namespace batch
