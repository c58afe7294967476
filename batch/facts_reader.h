#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "batch/output_facts.h"

namespace batch {

/// Reads the facts of the outputs on a thread of its own, so that the batch goes on starting
/// and collecting conversions meanwhile: reading every output is the largest part of its own
/// work. The thread holds no signal: the batch's waiting loop takes them all.
class FactsReader {
 public:
  FactsReader() = default;
  ~FactsReader();
  FactsReader(const FactsReader&) = delete;
  FactsReader& operator=(const FactsReader&) = delete;

  /// Hands over the output `path` of the source numbered `index`.
  void Read(std::size_t index, std::string path);

  /// Waits until every output handed over is read; their facts by the number of their source,
  /// nothing for an output that could not be read.
  std::map<std::size_t, std::optional<OutputFacts>> Finish();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::size_t, std::string>> waiting_;
  std::map<std::size_t, std::optional<OutputFacts>> read_;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace batch
