#include "batch/batch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/converter_dialogue.h"
#include "batch/facts_reader.h"
#include "batch/job.h"
#include "batch/output_names.h"
#include "batch/processes.h"
#include "batch/programs.h"
#include "batch/runners.h"
#include "batch/source_cell.h"
#include "batch/sources.h"
#include "batch/summary.h"
#include "batch/tile_folders.h"
#include "companion/progress.h"
#include "host/files.h"
#include "host/names.h"

namespace batch {

using companion::ClockText;
using companion::Counts;
using companion::Progress;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// What the console says of the source `job` when it has ended.
std::string EndedText(const Job& job) {
  std::string what = job.From.Named;
  if (job.State == Result::Converted) {
    what += ": " + job.Output;
    if (!job.Wanted.empty()) what += " (" + job.Wanted + " is taken)";
    what += ", " + SecondsText(job.Seconds);
  } else {
    what += " " + std::string(ResultWord(job.State));
    if (!job.Message.empty()) what += ": " + job.Message;
  }
  return what;
}

constexpr const char* kCsvStem = "orolift-batch";
// How long the conversions have to end after an interrupt before they are killed.
constexpr auto kGraceAfterInterrupt = std::chrono::seconds(10);

bool WriteWhole(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  bool complete = done == bytes.size();
  return close(fd) == 0 && complete;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// The batch as it runs: its options, folders and sources.
class Batch {
 public:
  Batch(const Options& options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), err_(err), progress_(out, IsTerminal(out)) {}

  int Run();

 private:
  static bool IsTerminal(std::FILE* file) {
    const char* term = std::getenv("TERM");
    return isatty(fileno(file)) && !(term && std::strcmp(term, "dumb") == 0);
  }

  // Says what keeps the batch from starting; the exit status of wrong usage.
  int Refuse(const std::string& why) {
    std::fflush(out_);
    std::fprintf(err_, "orolift-batch: %s\n", why.c_str());
    return kWrongUsage;
  }
  void Note(const std::string& what) {
    std::fflush(out_);
    std::fprintf(err_, "orolift-batch: %s\n", what.c_str());
  }

  int Prepare();
  bool PrepareJob(Job& job, std::size_t index);
  bool MakeTiles();
  bool RunTileMaker(const std::vector<std::string>& corners);
  bool Ready(Job& job);
  void ClaimName(Job& job);
  void Convert(std::size_t most);
  void StartMore(std::size_t most, std::size_t& next);
  void Start(Job& job);
  bool Collect(Job& job, RunEnd& end);
  void Complete(Job& job);
  bool Place(Job& job);
  void Fail(Job& job, const std::string& message);
  void ForwardInterrupt();
  int End();

  Counts Counted() const;

  const Options& options_;
  std::FILE* out_;
  std::FILE* err_;
  Progress progress_;
  bool heights_ = false;

  std::string converter_;
  std::string tile_maker_;
  std::string start_folder_;  // the current folder the batch was started in
  std::string out_folder_;    // absolute
  std::string work_;          // the batch's own folder in the output folder, absolute
  std::string tile_folder_;   // absolute, "" for the converter's built-in folder
  std::string tile_shown_;    // as the user named it, or the cache folder
  bool tiles_made_ = false;

  std::vector<Job> jobs_;
  NameBook names_;
  std::optional<TileCheck> tile_check_;
  FactsReader facts_;
  // While the conversions run: the threads that run them, each in a scratch folder of its own
  // which one conversion after the other uses, and how many conversions they hold.
  std::optional<Runners> runners_;
  std::size_t running_ = 0;
  pid_t tile_maker_pid_ = 0;  // while the tile maker runs
  bool forwarded_ = false;
  Clock::time_point forwarded_at_;
};

Counts Batch::Counted() const {
  Counts counts;
  counts.Total = jobs_.size();
  for (const Job& job : jobs_) {
    if (job.State == Result::Converted) ++counts.Done;
    if (job.State == Result::Failed) ++counts.Failed;
    if (job.State == Result::Running) ++counts.Running;
  }
  // Handed over but waiting for a thread is not running yet.
  if (runners_) counts.Running = runners_->Running();
  return counts;
}

void Batch::Fail(Job& job, const std::string& message) {
  job.State = Result::Failed;
  job.Message = message;
  progress_.Ended(EndedText(job), job.State != Result::Converted, Counted());
}

int Batch::Prepare() {
  heights_ = options_.Conversion == Mode::Heights;
  std::string tried;
  converter_ = FindProgram(options_.Converter, "OROLIFT_CONVERTER", "orolift", tried);
  if (converter_.empty())
    return Refuse("cannot find the converter orolift (looked at " + tried +
                  "); name it with --converter PROGRAM");

  FoundSources found =
      FindSources(options_.Sources, options_.Conversion == Mode::FromTemp ? ".TMP" : ".LWM");
  for (const std::string& note : found.Notes) Note(note);
  if (!found.Error.empty()) return Refuse(found.Error);

  bool tiles_named = options_.TileFolder || !options_.DemInputs.empty();
  if (!heights_ && tiles_named)
    Note(std::string("--tiles and --dem are of no use with --mode ") +
         ModeName(options_.Conversion) + ", which reads no tiles; they are left aside");
  if (heights_ && !options_.DemInputs.empty()) {
    tried.clear();
    tile_maker_ = FindProgram(options_.TileMaker, "OROLIFT_TILES", "orolift-tiles", tried);
    if (tile_maker_.empty())
      return Refuse("--dem needs the tile maker orolift-tiles, which is not found (looked at " +
                    tried + "); name it with --tile-maker PROGRAM");
  }
  std::error_code error;
  if (heights_ && options_.TileFolder) {
    tile_shown_ = *options_.TileFolder;
    if (!options_.DemInputs.empty()) fs::create_directories(tile_shown_, error);
    if (error)
      return Refuse("--tiles " + tile_shown_ + ": the folder cannot be made: " + error.message());
    if (!fs::is_directory(tile_shown_, error))
      return Refuse("--tiles " + tile_shown_ +
                    (fs::exists(tile_shown_, error) ? ": is no folder" : ": no such folder"));
  } else if (heights_ && !options_.DemInputs.empty()) {
    tile_shown_ = CacheFolder(options_.DemInputs);
    if (tile_shown_.empty())
      return Refuse(
          "no cache folder for the tiles (neither XDG_CACHE_HOME nor HOME is set); "
          "name a tile folder with --tiles DIR");
    fs::create_directories(tile_shown_, error);
    if (error)
      return Refuse("the cache folder " + tile_shown_ + " cannot be made: " + error.message());
  }
  if (!tile_shown_.empty()) tile_folder_ = Absolute(tile_shown_);

  start_folder_ = fs::current_path(error).string();
  if (fs::exists(options_.OutFolder, error) && !fs::is_directory(options_.OutFolder, error))
    return Refuse("--out " + options_.OutFolder + ": is no folder");
  fs::create_directories(options_.OutFolder, error);
  if (error)
    return Refuse("--out " + options_.OutFolder +
                  ": the folder cannot be made: " + error.message());
  out_folder_ = Absolute(options_.OutFolder);
  work_ = out_folder_ + "/.orolift-batch-" + std::to_string(getpid());
  if (mkdir(work_.c_str(), 0700) != 0)
    return Refuse("--out " + options_.OutFolder +
                  ": the folder cannot be written: " + std::strerror(errno));
  // The converter's code finds files by DOS-form names, which must not meet the characters of
  // the folders above: the batch works in its own folder and names everything from there.
  if (chdir(work_.c_str()) != 0) {
    int why = errno;
    fs::remove_all(work_, error);
    return Refuse("--out " + options_.OutFolder +
                  ": the folder cannot be used: " + std::strerror(why));
  }
  if (!tile_folder_.empty() && symlink(tile_folder_.c_str(), std::string(kTileLink).c_str()) != 0)
    return Refuse("the tile folder cannot be linked: " + std::string(std::strerror(errno)));
  if (mkdir("ready", 0700) != 0 ||
      (options_.Conversion != Mode::FromTemp && mkdir("sources", 0700) != 0))
    return Refuse("--out " + options_.OutFolder +
                  ": the folder cannot be written: " + std::strerror(errno));
  if (!names_.Read(out_folder_))
    return Refuse("--out " + options_.OutFolder + ": the folder cannot be read");

  for (Source& source : found.List) {
    Job job;
    job.From = std::move(source);
    jobs_.push_back(std::move(job));
  }
  return kAllConverted;
}

bool Batch::PrepareJob(Job& job, std::size_t index) {
  job.ConverterName = NameForConverter(job.From.FileName);
  // Not to wait for a writer of a named pipe, the open does not wait.
  int fd = open(job.From.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    Fail(job, std::string("cannot be read: ") + std::strerror(errno));
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  if (!S_ISREG(info.st_mode)) {
    Fail(job, "is no file to read");
    return false;
  }
  // The converter's own cell locator, on the source's path when that is a DOS-form name the
  // converter's code takes as it is, else on a link relative to the batch's folder. A failure
  // there is left to the converter, which reports it with its stage and line.
  if (options_.Conversion == Mode::FromTemp) return true;
  const std::string& path = job.From.Path;
  if (host::CheckNameCharacters(path) == 0 && path.find_first_of("\\:") == std::string::npos) {
    job.Cell = LocateSourceCell(path);
    return true;
  }
  std::string link = "sources/" + std::to_string(index + 1);
  if (symlink(path.c_str(), link.c_str()) != 0) {
    Fail(job, std::string("cannot be linked: ") + std::strerror(errno));
    return false;
  }
  job.Cell = LocateSourceCell(link);
  unlink(link.c_str());
  return true;
}

bool Batch::RunTileMaker(const std::vector<std::string>& corners) {
  std::vector<std::string> args = {tile_maker_};
  for (const std::string& input : options_.DemInputs) args.push_back(input);
  args.push_back("--out");
  args.push_back(tile_folder_);
  for (const std::string& corner : corners) {
    args.push_back("--tile");
    args.push_back(corner);
  }
  std::string list;
  for (const std::string& corner : corners) list += " " + corner;
  progress_.Line("making " + std::to_string(corners.size()) + " tile" +
                 (corners.size() == 1 ? "" : "s") + " in " + tile_shown_ +
                 " with orolift-tiles:" + list);
  std::fflush(out_);
  std::fflush(err_);
  std::string error;
  pid_t pid = StartChild(tile_maker_, args, start_folder_, "", false, error).Pid;
  if (pid == 0) {
    progress_.Line("the tile maker cannot be started: " + error);
    return false;
  }
  tile_maker_pid_ = pid;
  int status = -1;
  while (status < 0) {
    WaitForEvents(250);
    for (const Ended& ended : ReapChildren())
      if (ended.Pid == pid) status = ended.Status;
    if (Interrupt() && status < 0) ForwardInterrupt();
  }
  tile_maker_pid_ = 0;
  forwarded_ = false;  // the conversions, if any, get the interrupt of their own
  if (Interrupt()) return false;
  if (status != 0) progress_.Line("orolift-tiles ended with status " + std::to_string(status));
  return true;
}

bool Batch::MakeTiles() {
  // Every tile that some source needs and the folder lacks, once, for all the sources.
  std::set<std::string> wanted;
  for (const Job& job : jobs_) {
    if (job.State != Result::Waiting || !job.Cell.Read) continue;
    for (const std::string& tile : job.Cell.Tiles) {
      std::string corner = TileCorner(tile);
      std::string path;
      bool exists = false;
      host::Resolve(std::string(kTileLink) + "\\" + tile, path, exists);
      if (!corner.empty() && !exists) wanted.insert(corner);
    }
  }
  if (wanted.empty()) {
    progress_.Line("every tile the sources need is in " + tile_shown_ + " already");
    return true;
  }
  tiles_made_ = true;
  return RunTileMaker(std::vector<std::string>(wanted.begin(), wanted.end()));
}

void Batch::ClaimName(Job& job) {
  bool temp = options_.KeepTemp && options_.Conversion != Mode::FromTemp;
  std::string stem = Stem(job.From.FileName);
  std::optional<int> number =
      temp ? names_.Claim(stem, {".ASM", ".TMP"}) : names_.Claim(stem, {".ASM"});
  if (!number) {
    Fail(job, "no free output name: " + SeriesName(stem, 0, ".ASM") + " to " +
                  SeriesName(stem, kLastSeriesNumber, ".ASM") + " all exist");
    return;
  }
  job.Number = *number;
}

bool Batch::Ready(Job& job) {
  if (!job.Prepared) {
    job.Prepared = true;
    PrepareJob(job, static_cast<std::size_t>(&job - jobs_.data()));
  }
  if (job.Checked) return job.State == Result::Waiting;
  job.Checked = true;
  if (job.State == Result::Waiting && heights_ && job.Cell.Read) {
    if (!tile_check_)
      tile_check_.emplace(tile_folder_.empty() ? "" : std::string(kTileLink), tile_shown_,
                          tiles_made_);
    if (std::string wrong = tile_check_->Check(job.Cell); !wrong.empty()) Fail(job, wrong);
  }
  // The names are claimed in the order of the sources, whenever each gets ready.
  if (job.State == Result::Waiting) ClaimName(job);
  return job.State == Result::Waiting;
}

void Batch::Start(Job& job) {
  Conversion conversion;
  conversion.Index = static_cast<std::size_t>(&job - jobs_.data());
  conversion.Source = job.From.Path;
  conversion.Name = job.ConverterName;
  conversion.Answers = Answers(options_.Conversion, job.ConverterName, !tile_folder_.empty());
  conversion.KeepTemp = options_.KeepTemp && options_.Conversion != Mode::FromTemp;
  runners_->Run(std::move(conversion));
  job.State = Result::Running;
  ++running_;
}

bool Batch::Place(Job& job) {
  const std::string& produced = job.Produced;
  bool temp = options_.KeepTemp && options_.Conversion != Mode::FromTemp;
  std::string stem = Stem(job.From.FileName);
  std::optional<int> number = job.Number;
  while (number) {
    std::string output = SeriesName(stem, *number, ".ASM");
    std::string kept = SeriesName(stem, *number, ".TMP");
    int placed = PlaceWithoutReplacing(produced, out_folder_ + "/" + output);
    if (placed == 0 && temp) {
      placed = PlaceWithoutReplacing(job.ProducedTemp, out_folder_ + "/" + kept);
      // Both names or none: the output goes back to be placed under the next free name.
      if (placed != 0) rename((out_folder_ + "/" + output).c_str(), produced.c_str());
    }
    if (placed == 0) {
      job.Number = *number;
      job.Output = output;
      if (temp) job.Temp = kept;
      if (*number > 0) job.Wanted = SeriesName(stem, 0, ".ASM");
      return true;
    }
    if (placed != EEXIST) {
      Fail(job,
           "the output cannot be put into " + options_.OutFolder + ": " + std::strerror(placed));
      return false;
    }
    // Another program took the name since the batch started: the next free one.
    names_.Take(output);
    if (temp) names_.Take(kept);
    number = temp ? names_.Claim(stem, {".ASM", ".TMP"}, *number + 1)
                  : names_.Claim(stem, {".ASM"}, *number + 1);
  }
  Fail(job, "no free output name: " + SeriesName(stem, 0, ".ASM") + " to " +
                SeriesName(stem, kLastSeriesNumber, ".ASM") + " all exist");
  return false;
}

bool Batch::Collect(Job& job, RunEnd& end) {
  --running_;
  job.Seconds = end.Seconds;
  if (!end.Started) {
    if (end.Error.empty())
      job.State = Result::NotStarted;  // an interrupt came first
    else
      Fail(job, end.Error);
    return false;
  }
  if (end.Outcome.Converted) {
    job.Produced = end.Produced;
    job.ProducedTemp = end.ProducedTemp;
    return true;
  }
  if (Interrupt() && end.Status >= 128)
    job.State = Result::Interrupted;
  else
    Fail(job, RestoreNames(end.Outcome.Message, job.ConverterName, job.From.FileName, tile_shown_));
  return false;
}

void Batch::Complete(Job& job) {
  if (Place(job)) {
    job.State = Result::Converted;
    progress_.Ended(EndedText(job), job.State != Result::Converted, Counted());
    // Its points and heights are read while the batch goes on.
    facts_.Read(static_cast<std::size_t>(&job - jobs_.data()), out_folder_ + "/" + job.Output);
  } else {
    unlink(job.Produced.c_str());
    if (!job.ProducedTemp.empty()) unlink(job.ProducedTemp.c_str());
  }
  job.Produced.clear();
  job.ProducedTemp.clear();
}

void Batch::ForwardInterrupt() {
  int signal_number = Interrupt();
  if (forwarded_) {
    if (Clock::now() - forwarded_at_ <= kGraceAfterInterrupt) return;
    signal_number = SIGKILL;  // what has not ended by now is ended
  }
  // Ctrl-C at the terminal reaches the conversions by itself; a kill of the batch alone
  // reaches them from here. Each removes its own incomplete output.
  if (tile_maker_pid_ != 0) kill(tile_maker_pid_, signal_number);
  if (runners_) runners_->Interrupt(signal_number);
  if (!forwarded_) forwarded_at_ = Clock::now();
  forwarded_ = true;
}

void Batch::StartMore(std::size_t most, std::size_t& next) {
  // Each thread has its next conversion waiting, so that it goes on without the batch's thread.
  while (!Interrupt() && running_ < 2 * most && next < jobs_.size()) {
    Job& job = jobs_[next++];
    if (Ready(job)) Start(job);
  }
}

void Batch::Convert(std::size_t most) {
  runners_.emplace(converter_, most, work_, tile_folder_);
  std::size_t next = 0;
  std::vector<std::size_t> ready;
  for (;;) {
    StartMore(most, next);
    if (running_ == 0 && (next >= jobs_.size() || Interrupt())) break;
    progress_.Update(Counted());
    WaitForEvents(progress_.Terminal() ? 200 : 1000);
    ready.clear();
    for (RunEnd& end : runners_->Ended())
      if (Collect(jobs_[end.Index], end)) ready.push_back(end.Index);
    StartMore(most, next);
    for (std::size_t index : ready) Complete(jobs_[index]);
    if (Interrupt()) ForwardInterrupt();
  }
  runners_.reset();
  progress_.Update(Counted(), true);
}

int Batch::End() {
  for (Job& job : jobs_) {
    if (job.State == Result::Waiting) job.State = Result::NotStarted;
    if (job.State == Result::Running) job.State = Result::Interrupted;
  }
  for (auto& [index, facts] : facts_.Finish()) {
    if (!facts) continue;
    jobs_[index].Points = facts->Points;
    jobs_[index].Lowest = facts->Lowest;
    jobs_[index].Highest = facts->Highest;
  }
  progress_.End();
  Counts counts = Counted();
  std::fputs(("\n" + SummaryTable(jobs_) + "\n").c_str(), out_);

  std::string line =
      std::to_string(counts.Done) + " converted, " + std::to_string(counts.Failed) + " failed";
  std::size_t left = counts.Total - counts.Done - counts.Failed;
  if (left > 0) line += ", " + std::to_string(left) + " not converted";
  line += ", of " + std::to_string(counts.Total) + " in " + ClockText(progress_.Elapsed());
  if (Interrupt()) line = "interrupted: " + line;
  std::optional<int> number = names_.Claim(kCsvStem, {".csv"});
  std::string csv = number ? SeriesName(kCsvStem, *number, ".csv") : "";
  std::string written = work_ + "/summary.csv";
  if (!csv.empty() && WriteWhole(written, SummaryCsv(jobs_)) &&
      PlaceWithoutReplacing(written, out_folder_ + "/" + csv) == 0) {
    std::string shown =
        options_.OutFolder == "." ? csv : (fs::path(options_.OutFolder) / csv).string();
    line += "; the summary is in " + shown;
  } else {
    line += "; the summary could not be written into " + options_.OutFolder;
  }
  std::fputs((line + "\n").c_str(), out_);
  std::fflush(out_);

  std::error_code ignored;
  if (!start_folder_.empty()) fs::current_path(start_folder_, ignored);
  fs::remove_all(work_, ignored);
  if (int signal_number = Interrupt()) {
    // Ended by the signal, as the caller of the batch expects (a shell loop stops on it).
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return 128 + signal_number;
  }
  return counts.Failed > 0 ? kSomeFailed : kAllConverted;
}

int Batch::Run() {
  if (int refused = Prepare(); refused != kAllConverted) {
    if (!work_.empty()) {
      std::error_code ignored;
      fs::current_path(start_folder_, ignored);
      fs::remove_all(work_, ignored);
    }
    return refused;
  }
  std::size_t most = options_.Jobs > 0 ? static_cast<std::size_t>(options_.Jobs)
                                       : static_cast<std::size_t>(CoreCount());
  most = std::min(most, jobs_.size());
  std::string heights = !heights_             ? std::string("mode ") + ModeName(options_.Conversion)
                        : tile_shown_.empty() ? "tiles in the converter's folder"
                                              : "tiles in " + tile_shown_;
  progress_.Line("orolift-batch: " + std::to_string(jobs_.size()) + " source" +
                 (jobs_.size() == 1 ? "" : "s") + ", " + heights + ", " + std::to_string(most) +
                 " at once, into " + options_.OutFolder);
  // Each source gets ready just before its conversion starts, while others run; but the tiles
  // to make, once for all, need every source's cell first.
  if (heights_ && !tile_maker_.empty()) {
    for (std::size_t i = 0; i < jobs_.size() && !Interrupt(); ++i) {
      jobs_[i].Prepared = true;
      PrepareJob(jobs_[i], i);
    }
    if (!Interrupt()) MakeTiles();
  }
  if (!Interrupt()) Convert(most);
  return End();
}

}  // namespace

int RunBatch(const Options& options, std::FILE* out, std::FILE* err) {
  Batch batch(options, out, err);
  return batch.Run();
}

}  // namespace batch
