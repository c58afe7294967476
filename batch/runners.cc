/*
 * Runs converter processes on a fixed set of threads. Run queues a conversion, a free thread takes
 * it up in Work, Convert starts the child and moves its output to the `ready` folder, and the
 * result goes to ended_, where Ended fetches it after the WakeUp. mutex_ guards the queue, the
 * results, the running process ids and the interrupt. The `ready` folder in the work folder must
 * exist beforehand, as nothing here makes it.
 */
#include "batch/runners.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "batch/processes.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// A fresh scratch folder `folder`, with the link to the tile folder `tiles` when there is one;
// "" or what went wrong.
std::string MakeFolder(const std::string& folder, const std::string& tiles) {
  std::error_code ignored;
  // A failed removal needs no test of its own: the folder is then still there and mkdir fails.
  fs::remove_all(folder, ignored);
  if (mkdir(folder.c_str(), 0700) != 0 ||
      (!tiles.empty() &&
       symlink(tiles.c_str(), (folder + "/" + std::string(kTileLink)).c_str()) != 0))
    return std::string("no scratch folder: ") + std::strerror(errno);
  return "";
}

}  // namespace

Runners::Runners(std::string converter, std::size_t count, std::string work, std::string tiles)
    : converter_(std::move(converter)), work_(std::move(work)), tiles_(std::move(tiles)) {
  // The threads start with every signal held back, as they inherit that from here.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  // threads_ is the last member, so everything that Work uses is already built when the first
  // thread starts.
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back(&Runners::Work, this, i);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Runners::~Runners() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  // Work returns only once the queue is empty, so conversions still waiting are run first or,
  // after an interrupt, ended without a start.
  for (std::thread& thread : threads_) thread.join();
}

void Runners::Run(Conversion conversion) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(conversion));
  }
  wake_.notify_one();
}

std::vector<RunEnd> Runners::Ended() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RunEnd> ended;
  ended.swap(ended_);
  return ended;
}

std::size_t Runners::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_.size();
}

void Runners::Interrupt(int signal_number) {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupt_ = signal_number;
  for (pid_t pid : running_) kill(pid, signal_number);
}

void Runners::Work(std::size_t number) {
  const std::string folder = work_ + "/" + std::to_string(number + 1);
  bool made = false;  // whether the folder holds nothing but what the next conversion replaces
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    Conversion conversion = std::move(waiting_.front());
    waiting_.pop_front();
    RunEnd end;
    end.Index = conversion.Index;
    if (interrupt_ == 0) {
      // Convert locks mutex_ itself, so the lock must be given up here; Run, Ended and Interrupt
      // also get through while the converter works.
      lock.unlock();
      if (!made) end.Error = MakeFolder(folder, tiles_);
      made = end.Error.empty();
      if (made) Convert(conversion, folder, end);
      // What a conversion that did not end well left goes with its folder.
      made = made && end.Outcome.Converted && end.Outcome.OutputName == "OUTPUT.ASM";
      lock.lock();
    }
    ended_.push_back(std::move(end));
    WakeUp();
  }
}

void Runners::Convert(const Conversion& conversion, const std::string& folder, RunEnd& end) {
  std::string link = folder + "/" + conversion.Name;
  if (symlink(conversion.Source.c_str(), link.c_str()) != 0) {
    end.Error = std::string("no scratch folder: ") + std::strerror(errno);
    return;
  }
  auto start = std::chrono::steady_clock::now();
  Child child = StartChild(converter_, {converter_}, folder, conversion.Answers, true, end.Error);
  if (child.Pid == 0) {
    unlink(link.c_str());
    return;
  }
  {
    // Interrupt and this block exclude each other: either Interrupt finds the process id in
    // running_, or interrupt_ is already set here and the signal is sent below.
    std::lock_guard<std::mutex> lock(mutex_);
    end.Started = true;
    running_.insert(child.Pid);
    // An interrupt that came while it started reaches it too.
    if (interrupt_ != 0) kill(child.Pid, interrupt_);
  }
  std::string console;
  WaitForConsole(child.Console, console);
  int status = 0;
  while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(child.Pid);
  }
  // A converter that exits with 3 gives 3; one ended by SIGTERM (15) gives 128 + 15 = 143.
  end.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  end.Outcome = ReadConsole(console, end.Status);
  unlink(link.c_str());
  if (!end.Outcome.Converted) return;
  // Out of the scratch folder at once, which is then free for the next conversion.
  std::string waiting = work_ + "/ready/" + std::to_string(conversion.Index + 1);
  // Index 4 gives ready/5.ASM and ready/5.TMP. Naming them by source keeps outputs that still wait
  // to be fetched from replacing each other, although the scratch folders use the same file names.
  if (rename((folder + "/" + end.Outcome.OutputName).c_str(), (waiting + ".ASM").c_str()) != 0 ||
      (conversion.KeepTemp &&
       rename((folder + "/TEMP1.TMP").c_str(), (waiting + ".TMP").c_str()) != 0)) {
    end.Outcome.Converted = false;
    end.Outcome.Message = "the converter named " + end.Outcome.OutputName +
                          ", which cannot be moved: " + std::strerror(errno);
    return;
  }
  end.Produced = waiting + ".ASM";
  if (conversion.KeepTemp) end.ProducedTemp = waiting + ".TMP";
}

}  // namespace batch
