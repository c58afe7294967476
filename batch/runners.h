#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch/converter_dialogue.h"

namespace batch {

/// One conversion to run: the converter on the source `Source`, given to it as `Name`, with
/// `Answers` piped.
struct Conversion {
  std::size_t Index = 0;  ///< the number of its source
  std::string Source;     ///< its absolute path
  std::string Name;
  std::string Answers;
  bool KeepTemp = false;  ///< whether its TEMP1.TMP is wanted too
};

/// How a conversion ended.
struct RunEnd {
  std::size_t Index = 0;
  bool Started = false;  ///< false when it could not be started, or an interrupt came first
  std::string Error;     ///< why it could not be started
  int Status = 0;        ///< the converter's exit status, or 128 and the signal that ended it
  ConverterOutcome Outcome;
  /// When converted: its output and (with KeepTemp) its TEMP1.TMP, out of the scratch folder.
  std::string Produced, ProducedTemp;
  double Seconds = 0;
};

/// Threads that each run one conversion after the other, each in a scratch folder of its own:
/// link the source in, start the converter, read its console, wait for its end, and move what
/// it wrote out of the folder for the next one. Starting a program holds up the thread that
/// starts it until the program runs, and every hand-over between threads waits for a free core:
/// with a thread for every conversion that runs at once, which goes on with the next
/// conversion by itself, the conversions start side by side and follow each other at once. The
/// threads hold no signal: the batch's waiting loop takes them all, and each end wakes it.
class Runners {
 public:
  /// `count` threads that run `converter`; their scratch folders lie in `work` and, when
  /// `tiles` is not "", hold a link to that tile folder (kTileLink).
  Runners(std::string converter, std::size_t count, std::string work, std::string tiles);
  ~Runners();
  Runners(const Runners&) = delete;
  Runners& operator=(const Runners&) = delete;

  /// Hands over a conversion; the next free thread runs it.
  void Run(Conversion conversion);

  /// The conversions that have ended since the last call.
  std::vector<RunEnd> Ended();

  /// How many conversions run now.
  std::size_t Running() const;

  /// Sends `signal_number` to every conversion running and to every one that starts from now
  /// on; the ones not yet started are not started.
  void Interrupt(int signal_number);

 private:
  void Work(std::size_t number);
  void Convert(const Conversion& conversion, const std::string& folder, RunEnd& end);

  std::string converter_, work_, tiles_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Conversion> waiting_;
  std::vector<RunEnd> ended_;
  std::set<pid_t> running_;
  int interrupt_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace batch
