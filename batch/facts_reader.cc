/*
 * Reads output facts on one background thread. Read queues a path and wakes the thread, Work
 * stores each result under its source's number, and Finish lets the queue drain, joins the thread
 * and hands the results over. The mutex guards the queue, the results and the finishing flag.
 */
#include "batch/facts_reader.h"

#include <signal.h>

namespace batch {

FactsReader::~FactsReader() {
  Finish();
}

void FactsReader::Read(std::size_t index, std::string path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.emplace_back(index, std::move(path));
  }
  if (!thread_.joinable()) {
    // The thread starts with every signal held back, as it inherits that from here.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread(&FactsReader::Work, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  wake_.notify_one();
}

void FactsReader::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return finishing_ || !waiting_.empty(); });
    // An empty queue gets past the wait only once finishing_ is set, so outputs queued before
    // Finish are still read.
    if (waiting_.empty()) return;
    auto [index, path] = std::move(waiting_.front());
    waiting_.pop_front();
    // The file is read unlocked, so that Read can queue more without waiting for it.
    lock.unlock();
    OutputFacts facts;
    bool read = ReadOutputFacts(path, facts);
    lock.lock();
    read_[index] = read ? std::optional<OutputFacts>(facts) : std::nullopt;
  }
}

std::map<std::size_t, std::optional<OutputFacts>> FactsReader::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return std::move(read_);
}

}  // namespace batch
