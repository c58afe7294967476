#pragma once

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace batch {

/// Threads that run the tasks handed over to them, each on the next free thread, and keep what
/// each gave until it is asked for. A thread goes on with the next task by itself, without the
/// thread that hands them over; the threads hold every signal back, so that the batch's own
/// thread takes them all.
template <class Result>
class Workers {
 public:
  /// `count` threads; `ended` is called on a thread each time a task has ended.
  Workers(std::size_t count, std::function<void()> ended) : on_end_(std::move(ended)) {
    // The threads start with every signal held back, as they inherit that from here (these
    // calls cannot fail with a full set and a set of this thread's own).
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    for (std::size_t i = 0; i < count; ++i) threads_.emplace_back(&Workers::Work, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  /// Runs the tasks handed over to their end, then ends the threads.
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  /// Hands over `task`; the next free thread runs it.
  void Run(std::function<Result()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

  /// What the tasks that have ended since the last call gave, in the order they ended.
  std::vector<Result> Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Result> ended;
    ended.swap(results_);
    return ended;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
      if (waiting_.empty()) return;
      std::function<Result()> task = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      Result result = task();
      lock.lock();
      results_.push_back(std::move(result));
      if (on_end_) on_end_();
    }
  }

  std::function<void()> on_end_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<Result()>> waiting_;
  std::vector<Result> results_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace batch
