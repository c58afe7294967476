/*
 * Runs child programs on worker threads while the calling thread waits for events, passes
 * interrupts on and gathers the results. Tasks hand back a value or write to a slot of their own,
 * so the calling thread alone changes the jobs and reports progress. Conversions go from HandOver,
 * which feeds the workers, to Collect, which turns each end into a job's final state; checks and a
 * single command just wait until every end is in.
 */
#include "batch/running.h"

#include <algorithm>
#include <chrono>

#include "batch/signals.h"
#include "batch/source_cell.h"
#include "batch/source_check.h"
#include "batch/summary.h"
#include "batch/workers.h"

namespace batch {

namespace {

using Clock = std::chrono::steady_clock;

// How long the children have to end after an interrupt before they are killed.
constexpr auto kGraceAfterInterrupt = std::chrono::seconds(10);

// Passes the batch's interrupt on to its children. Ctrl-C at the terminal reaches them by
// itself; a kill of the batch alone reaches them from here. Each removes its own incomplete
// output; what has not ended after the grace is killed.
class Forwarding {
 public:
  // Has to be called again on each turn of a waiting loop, since nothing else here watches the
  // grace. The first call notes the time and sends the signal, later calls do nothing until more
  // than ten seconds have gone, and from then on each call kills.
  void Pass(Children& children, int signal_number) {
    if (!passed_) {
      passed_ = true;
      passed_at_ = Clock::now();
      children.Interrupt(signal_number);
    } else if (Clock::now() - passed_at_ > kGraceAfterInterrupt) {
      children.Kill();
    }
  }

 private:
  bool passed_ = false;
  Clock::time_point passed_at_;
};

// Runs the checker on the source of job `index`, whose answer `answer` scans, and stops it past
// the limits. Runs on a worker thread.
ChildEnd Check(const CheckSetup& setup, const Job& job, std::size_t index, CheckScan& answer,
               Children& children) {
  ChildEnd end;
  std::string folder = ".", path = job.From.Path;
  // The folder "." stands for a source checked where it lies; any other value is a scratch folder
  // made here, which has to be removed again on both ways out.
  if (!TakenAsItStands(path)) {
    folder = setup.Work + "/check" + std::to_string(index + 1);
    path = job.ConverterName;
    end.Error = MakeScratchFolder(folder, "");
    if (end.Error.empty()) end.Error = PutSource(job.From.Path, folder + "/" + path);
    if (!end.Error.empty()) {
      if (std::string left = RemoveScratchFolder(folder); !left.empty()) end.Error += "; " + left;
      return end;
    }
  }
  const std::uint64_t most = setup.Limits.Bytes();
  ChildCommand command{setup.Checker,
                       CheckerArguments(setup.Checker, path, setup.NoHeights),
                       folder,
                       "",
                       Capture::All,
                       [&answer, most](std::string_view piece) {
                         // The piece is taken before the test, so an answer of exactly `most`
                         // bytes still passes.
                         answer.Take(piece);
                         return answer.Bytes() <= most;
                       },
                       static_cast<double>(setup.Limits.Seconds)};
  command.EndAtInterrupt = true;  // it writes nothing
  end = children.Run(command);
  answer.Finish();
  if (folder != ".") {
    if (std::string left = RemoveScratchFolder(folder); !left.empty() && end.Error.empty())
      end.Error = left;
  }
  return end;
}

}  // namespace

void RunChecks(std::vector<Job>& jobs, const CheckSetup& setup, std::size_t most,
               companion::Progress& progress, Children& children) {
  std::vector<std::size_t> waiting;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].Now == State::Waiting) waiting.push_back(i);
  if (waiting.empty()) return;
  // Both have a slot for every job and are not resized while the workers run, so each task writes
  // to its own slot without a lock.
  std::vector<ChildEnd> ends(jobs.size());
  std::vector<CheckScan> answers(jobs.size(), CheckAnswer());
  {
    Workers<bool> checkers(std::min(most, waiting.size()), WakeUp);
    for (std::size_t i : waiting)
      checkers.Run([&, i] {
        // The task returns a result even when an interrupt skips the check: the loop below counts
        // one for each waiting job and would not end without it.
        if (!Interrupt()) ends[i] = Check(setup, jobs[i], i, answers[i], children);
        return true;
      });
    Forwarding forwarding;
    for (std::size_t ended = 0; ended < waiting.size(); ended += checkers.Ended().size()) {
      if (int signal_number = Interrupt()) forwarding.Pass(children, signal_number);
      WaitForEvents(250);
    }
  }
  if (Interrupt()) return;
  for (std::size_t i : waiting) {
    const ChildEnd& end = ends[i];
    SourceCheck& check = jobs[i].Check;
    if (end.Started) {
      check = ReadCheck(end, answers[i], setup.Limits);
    } else {
      check.Ran = true;
      check.Trouble = "orolift-check cannot be started: " + end.Error;
    }
    if (!check.Trouble.empty())
      progress.Line("orolift-batch: " + jobs[i].From.Named + ": " + check.Trouble +
                    "; its findings are not known");
  }
}

namespace {

// The conversions of a batch while they run: the jobs handed over to the workers, which each
// have their next conversion waiting so that they go on without the batch's thread.
class Conversions {
 public:
  Conversions(std::vector<Job>& jobs, const ConversionSetup& setup, std::size_t most,
              OutputFolder& folder, companion::Progress& progress, Children& children)
      : jobs_(jobs),
        setup_(setup),
        most_(most),
        folder_(folder),
        progress_(progress),
        children_(children),
        folders_(setup.Work, setup.Tiles),
        workers_(most, WakeUp) {}

  void Run();

 private:
  void HandOver();
  void Collect(const ConversionEnd& end);
  void Fail(Job& job, const std::string& message);
  void Ended(const Job& job);

  std::vector<Job>& jobs_;
  const ConversionSetup& setup_;
  const std::size_t most_;
  OutputFolder& folder_;
  companion::Progress& progress_;
  Children& children_;
  ScratchFolders folders_;
  // Declared after `folders_`, which its tasks use, so that it is destroyed first.
  Workers<ConversionEnd> workers_;
  std::size_t next_ = 0;    // the next job to hand over
  std::size_t handed_ = 0;  // the jobs with the workers
};

void Conversions::Run() {
  Forwarding forwarding;
  for (;;) {
    HandOver();
    // An interrupt stops new hand-overs, but the loop goes on until the conversions with the
    // workers have come back and been collected.
    if (handed_ == 0 && (next_ >= jobs_.size() || Interrupt())) break;
    progress_.Update(Counted(jobs_, children_.Running()));
    WaitForEvents(progress_.Terminal() ? 200 : 1000);
    std::vector<ConversionEnd> ended = workers_.Ended();
    handed_ -= ended.size();
    HandOver();  // before the outputs are placed, so that the workers go on meanwhile
    for (const ConversionEnd& end : ended) Collect(end);
    if (int signal_number = Interrupt()) forwarding.Pass(children_, signal_number);
  }
  progress_.Update(Counted(jobs_, children_.Running()), true);
}

void Conversions::HandOver() {
  // Up to twice as many as run at once: with `most_` 4, eight are handed over, four of them in
  // reserve. Jobs that are not waiting are passed over without using up a place.
  while (!Interrupt() && handed_ < 2 * most_ && next_ < jobs_.size()) {
    Job& job = jobs_[next_];
    std::size_t index = next_++;
    if (job.Now != State::Waiting) continue;
    job.Now = State::Running;
    ++handed_;
    // The task gets copies of the job's fields, as the batch's thread goes on changing the jobs
    // meanwhile.
    workers_.Run([this, index, source = job.From.Path, name = job.ConverterName,
                  built_in = job.Cell.DefaultFolder] {
      return Convert(setup_, children_, folders_, index, source, name, built_in);
    });
  }
}

// Runs on the batch's thread only, so that the names in `folder_` need no lock. Jobs not started
// or interrupted are not reported, as only Fail and a placed output lead to Ended.
void Conversions::Collect(const ConversionEnd& end) {
  Job& job = jobs_[end.Index];
  job.Seconds = end.Child.Seconds;
  if (!end.Note.empty()) progress_.Line("orolift-batch: " + end.Note);
  if (!end.Child.Started) {
    if (end.Child.Error.empty())
      job.Now = State::NotStarted;  // an interrupt came first
    else
      Fail(job, end.Child.Error);
    return;
  }
  if (!end.Outcome.Converted) {
    // A status of 128 or more means an end by a signal, such as 130 for SIGINT (128 + 2); a lower
    // one counts as a failure even during an interrupt.
    if (Interrupt() && end.Child.Status >= 128)
      job.Now = State::Interrupted;
    else
      Fail(job, RestoreNames(end.Outcome.Message, job.ConverterName, job.From.FileName,
                             setup_.TilesShown, setup_.TileAnswer));
    return;
  }
  if (!end.Refused.empty()) {
    job.Facts = end.Facts;  // what was counted of it
    Fail(job, end.Refused);
    return;
  }
  // Placing may give the job another number and other names, so it comes before the job is
  // reported.
  if (std::string why = PlaceOutputs(job, end.Produced, end.ProducedTemp, folder_); !why.empty()) {
    Fail(job, why);
    return;
  }
  job.Now = State::Converted;
  job.Facts = end.Facts;
  Ended(job);
}

void Conversions::Fail(Job& job, const std::string& message) {
  job.Now = State::Failed;
  job.Message = message;
  Ended(job);
}

void Conversions::Ended(const Job& job) {
  progress_.Ended(EndedText(job), job.Now != State::Converted, Counted(jobs_, children_.Running()));
}

}  // namespace

// Counts afresh on each call. Jobs interrupted or not started show only in Total, so Done and
// Failed need not add up to it.
companion::Counts Counted(const std::vector<Job>& jobs, std::size_t running) {
  companion::Counts counts;
  counts.Total = jobs.size();
  for (const Job& job : jobs) {
    if (job.Now == State::Converted) ++counts.Done;
    if (job.Now == State::Failed) ++counts.Failed;
  }
  counts.Running = running;
  return counts;
}

// The task refers to the caller's `command`, so this returns only once the task's end has come in.
ChildEnd RunAlone(const ChildCommand& command, Children& children) {
  Workers<ChildEnd> worker(1, WakeUp);
  worker.Run([&] { return children.Run(command); });
  Forwarding forwarding;
  for (;;) {
    WaitForEvents(250);
    if (std::vector<ChildEnd> ended = worker.Ended(); !ended.empty()) return std::move(ended[0]);
    if (int signal_number = Interrupt()) forwarding.Pass(children, signal_number);
  }
}

void RunConversions(std::vector<Job>& jobs, const ConversionSetup& setup, std::size_t most,
                    OutputFolder& folder, companion::Progress& progress, Children& children) {
  Conversions conversions(jobs, setup, most, folder, progress, children);
  conversions.Run();
}

}  // namespace batch
